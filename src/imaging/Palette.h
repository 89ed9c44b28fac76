#pragma once

#include "imaging/PaletteTables.h"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenuBar;
class QPlainTextEdit;

namespace kv::image {
class ImageMan;
}

namespace kv::imaging {

// The palette window: the 16 × 16 swatch grid `Picture1` of the shown picture's palette (or
// "Palette > 256" for a picture of more colours), and, expanded, the listing `Text1` of its
// 256 entries. Its place is kept from one opening to the next while the program runs.
class Palette final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCollapsedWidth = 148;
    static constexpr int kExpandedWidth = 293;

    explicit Palette(QWidget* parent = nullptr);

    // The picture shown now (null when none).
    std::function<const image::ImageMan*()> source;
    // The keys the window does not keep go to the main window.
    std::function<void(int key, Qt::KeyboardModifiers modifiers)> forwardKeys;

    // Draws the shown picture's palette and shows the window.
    void ShowPaletteWindow();
    // Draws it again when the window is up.
    void RefreshPaletteWindow();
    // Expand, or Close while expanded.
    void ToggleExpand();
    bool Expanded() const { return expanded_; }
    // The grid on the clipboard.
    void CopyGrid();
    const PaletteTables& Tables() const { return tables_; }

    QMenuBar* Menus = nullptr;
    QAction* mnuClip = nullptr;
    QAction* mnuExpand = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* lblOverflow = nullptr;
    QLabel* lblHeading = nullptr;
    QPlainTextEdit* Text1 = nullptr;

signals:
    // The window was closed (Esc or the window manager's close).
    void Closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOut();

    PaletteTables tables_;
    bool expanded_ = false;
    std::optional<QPoint> lastPosition_;
};

} // namespace kv::imaging
