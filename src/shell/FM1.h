#pragma once

#include <QComboBox>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>

namespace kv::app {
class Session;
}

namespace kv::shell {

// The main window: browser, information panel and preview player in one. This class owns the
// controls; the decisions it shows are plain functions beside it.
class FM1 : public QMainWindow {
    Q_OBJECT
public:
    explicit FM1(app::Session& session);

    // The load handler: first settings read, media filter list, start directory, caption.
    void Form_Load();
    // The parts of the second settings read that fill this window's controls.
    void ApplyLoadedSettings();
    // Makes one file the whole selection and shows it in the caption.
    void SelectSingleFile(const QString& path);
    void UpdateMainCaption();
    // The client-area height of the layout in use (291 compact, 442 expanded).
    int LayoutClientHeight() const { return expandedLayout_ ? 442 : 291; }
    void ApplyLayoutHeight();

    // Run when the window is closed by the user or the program.
    std::function<void()> onUnload;

    QComboBox Combo1; // media filter list
    QComboBox Combo2; // type list of batch files
    std::array<QTimer, 5> timers;
    QTimer& Timer1 = timers[0];
    QTimer& Timer2 = timers[1];
    QTimer& Timer3 = timers[2];
    QTimer& Timer4 = timers[3];
    QTimer& Timer5 = timers[4];

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    app::Session& session_;
    QWidget* client_;
    bool expandedLayout_ = false;
    bool unloaded_ = false;
};

// "Kestrelvista 95 - " + the shortened directory text + the filter text.
QString MainCaption(const QString& appTitle, const QString& currentDir, const QString& filterText);

} // namespace kv::shell
