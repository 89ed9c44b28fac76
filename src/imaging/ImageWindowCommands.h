#pragma once

#include "imaging/ImageWindowRules.h"

#include <QAction>
#include <QObject>
#include <QPoint>
#include <functional>
#include <map>

class QMenu;
class QMenuBar;

namespace kv::play {
class frmIM;
}

namespace kv::imaging {

// What the image window's menus ask of the rest of the program.
struct ImageWindowHooks {
    // A show runs: the menus are off while it does.
    std::function<bool()> autoPlayActive;
    // A Yes/No question with its sound; true for Yes. Without it the answer is No.
    std::function<bool(const QString& text, const QString& title)> askYesNo;
    // The single-picture Save As; while empty the item is absent.
    std::function<void()> saveAs;
    std::function<void()> print;
    // The palette item was checked (true) or unchecked (false) here.
    std::function<void(bool on)> palette;
    // Whether the palette window is up (the item's check mark follows it).
    std::function<bool()> paletteShown;
    // The picture changed: the palette window, when up, draws it again.
    std::function<void()> refreshPalette;
    std::function<void()> showInfo;
    // The information panel's picture lines, with whether the shown copy was edited.
    std::function<void(bool edited)> showSummary;
    std::function<void()> showMainWindow;
    std::function<void(int context)> help;
    // The process-wide colour choices (the main window's menus show the same ones).
    std::function<ImageColourChoices()> choices;
    std::function<void(const ImageColourChoices&)> setChoices;
};

// The image window's menus and what they do to the shown copy of the picture: colours,
// geometry, zoom, scaling, pages, copying, the region dragged with the mouse, and the items
// that reach printing, the palette window and the main window. The file is never changed.
class ImageWindowCommands final : public QObject {
    Q_OBJECT
public:
    ImageWindowCommands(play::frmIM& window, ImageWindowHooks hooks);

    // The menu item named as the program names it ("mnuRC(4)", "mnuView0(6)", ...).
    QAction* Item(const QString& name) const;
    // Whether a colour operation changed the shown copy since it was loaded.
    bool ImageEdited() const { return edited_; }
    // Sets the Save As hook: the item is present only while it is set.
    void SetSaveAs(std::function<void()> saveAs);
    // The palette item's check mark, from the palette window.
    void SetPaletteChecked(bool on);

    // The commands, as the menu items run them.
    void ChooseColour(ImageColourGroup group, int index);
    void Mirror(int value);
    void Rotate(int degrees);
    void Invert();
    void ActualView();
    void ZoomIn(int item);
    void ZoomOut(int item);
    void AutoScale(int mode);
    void StepPage(int delta);
    void Restore();
    void Copy();

private:
    void BuildMenus();
    QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption);
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, int help);
    void AddColourMenu(QMenu* edit, const char* name, const QString& caption, int help,
                       ImageColourGroup group, const QStringList& captions, const char* prefix);
    void Opened();
    void ShowChecks();
    void ApplyChoices();
    // Loads the file again and applies the colour choices; the geometry and inversion go.
    void Reload();
    void FitWindow();
    void ZoomRule();
    void Summary();
    void DragStarted(QPoint point, Qt::MouseButton button);
    void DragMoved(QPoint point);
    void DragEnded(QPoint point, Qt::MouseButton button);

    play::frmIM& window_;
    ImageWindowHooks hooks_;
    std::map<QString, QAction*> items_;
    bool edited_ = false;
    bool drawn_ = false;
    bool inverted_ = false;
    bool dragging_ = false;
    QPoint dragStart_;
};

} // namespace kv::imaging
