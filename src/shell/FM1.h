#pragma once

#include "files/SoundPlayer.h"
#include "info/CurrentPlayer.h"
#include "info/FileAttributes.h"
#include "info/FileInfo.h"
#include "info/InfoLines.h"
#include "info/InfoPanel.h"
#include "platform/fs/MountTableWatcher.h"
#include "shell/FileListModel.h"
#include "shell/MainWindowGeometry.h"
#include "shell/MediaPlayer.h"
#include "shell/Selection.h"
#include "shell/TimerSteps.h"
#include "shell/commands/ColourOptions.h"
#include "shell/commands/CommandRoutes.h"
#include "shell/commands/MenuTree.h"
#include "shell/commands/MouseRules.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kv::app {
class Session;
}

namespace kv::shell {

class MainToolbar;

// The program's own effect sounds, beside the message kinds 16, 32, 48 and 64.
enum EffectSound { kSoundGo = 1, kSoundStop = 2, kSoundComplete = 3 };

// The main window: browser, information panel and preview player in one. It owns the
// controls and wires them to the plain functions beside it.
class FM1 : public QMainWindow {
    Q_OBJECT
public:
    explicit FM1(app::Session& session);
    ~FM1() override;

    // The load handler: first settings read, media filter list, start directory, caption.
    // Returns 0, or the file error number that kept it from loading (neither the start
    // directory nor the Windows directory could be opened).
    int Form_Load();
    // The parts of the second settings read that fill this window's controls.
    void ApplyLoadedSettings();

    // Browser.
    void ChangeDrive(int index);
    // Where the drive list comes from; it is refilled whenever the source reports a change.
    void SetVolumeSource(std::unique_ptr<fs::VolumeSource> source);
    // A volume was mounted or unmounted.
    void DrivesChanged();
    // Opens `directory` in Dir1 and File1; on a folder error the user may retry, or give up
    // (false), which leaves the browser where it was.
    bool ChangeDirectory(const QByteArray& directory);
    // ChangeDirectory, and when the user gives up the browser goes back to WindowsDir.
    void ChangeDirectoryOrWindowsDir(const QByteArray& directory);
    void FilterChanged(int position);
    void RefreshFileList();
    void UpdateSelection(int list);
    void ClearListSelection(int list);
    void UpdateMainCaption();
    void ShowDirectoryTotals();
    // The drive and folder lists take their pictures from the desktop's icon theme, whose first
    // search costs a start several milliseconds: they get them once the window is on the screen.
    void ShowThemeIcons();
    // True when the window was asked to close before its start was done; the start closes it
    // then, so that nothing is saved before the settings were read.
    bool CloseAskedDuringStart() const { return closeAfterStart_; }
    void SelectSingleFile(bool fromCommandLine, const QByteArray& name);
    // Files given on a command line (this run's, or forwarded by a second start): the first
    // one's folder opens in Dir1 and File1 with its row current and in view; every file of
    // that folder in the list becomes the selection, as clicks with Ctrl make it, and the first
    // one is shown.
    void SelectCommandLineFiles(const QList<QByteArray>& files);
    // The View Files "Hidden" switch: hidden files in File1 and dot folders in Dir1.
    void SetHiddenShown(bool shown);
    bool HiddenShown() const { return hiddenShown_; }
    void PaintActiveListFrames();
    // Sounds of the message kinds (16, 32, 48, 64) and the program's own effect sounds.
    void PlaySound(int kind);
    // The sounds of the message kinds, heard while the sounds are switched on: for the boxes
    // of the commands.
    const files::SoundPlayer& MessageSoundPlayer() const { return messageSounds_; }
    static void SetTopMost(QWidget* window, bool onTop);
    void Flash(QWidget* control, int ticks);

    // The information panel.
    bool ShowFileInfo(bool fromViewer);
    void RefreshFileInfo();
    void ClearFileInfo();
    void HideTabLabels12();
    void ShowTabLabels012();
    void ShowTabLabels01Hide2();
    // The file errors of the browser's own steps.
    int FileErrorMessage(int code);

    // Layouts and tabs.
    void ToggleExpandedLayout();
    void SelectTab(int page);
    bool ExpandedLayout() const { return expandedLayout_; }
    int LayoutClientHeight() const { return sizes_.HeightOf(expandedLayout_); }
    // Gives the window the size the user last gave the current layout; the smallest size is
    // the layout's starting size.
    void ApplyLayoutHeight();
    // The sizes the user gave the window, kept for each layout.
    const MainWindowSizes& Sizes() const { return sizes_; }

    // Where the subsystems that arrive later plug in.
    std::function<void(int list, int row)> button2Action;
    std::function<void()> resetSearch;
    std::function<bool()> batchRunActive;
    // The show's transport (0 play/pause, 1 stop, 2 first, 3 previous, 4 next, 5 last) over the
    // active list; empty until the show is wired.
    std::function<void(int action)> autoPlayCommand;
    // A selection in the batch list holds an entry whose file is gone: true when the user was
    // asked about it, and the selection is then not shown.
    std::function<bool()> missingBatchEntry;
    // A running show is asked first about a change of its list's selection; true when it took
    // the change. Run before the current file is launched, so that a show pauses.
    std::function<bool(int list)> showTakesSelection;
    std::function<void()> beforeLaunch;
    // "Print Image" of the picture shown, and the palette item (`mnuO(11)`) chosen; empty
    // until the image window's part is wired.
    std::function<void()> printImage;
    std::function<void()> togglePalette;
    // Run when the window is closed by the user or the program.
    std::function<void()> onUnload;

    // Controls, named as the program names them. Containers come first: members are destroyed
    // in reverse order, so every control goes before the frame that holds it.
    std::array<QFrame, 4> PanTab;
    QFrame FilePan;
    QFrame Pan1stFF;
    QFrame Panel3D3;
    QComboBox Drive1;
    QListWidget Dir1;
    QListView File1;
    QComboBox Combo1; // media filter list
    QComboBox Combo2; // type list of batch files
    QListWidget lstFoundFiles;
    QListWidget LstBatch;
    QLabel FileSelected;
    QLabel DriveSize;
    QLabel Label1;
    QPushButton CmdLaunch;
    QFrame PanPreview; // the 174 x 148 preview area
    // The audio remote control (play/remote drives them): the volume slider beside the preview
    // area, and the stream button in PanEx1(3) with Label10, shown for a video with several
    // audio streams.
    QSlider Sld_Volume;
    QLabel Label10;
    QFrame PanEx1_3;
    QPushButton CmdAudStream;
    std::array<QLabel, 4> PanTablbl;
    QPushButton CmdSearch;
    QLabel FileFound;
    std::array<QLabel, 2> Label2;
    QLineEdit SearchSpec;
    std::array<QLabel, 3> ImgAnim;
    // The button bars `BButton` and `BButton2`, the view panel and their hover tips.
    MainToolbar* Toolbar = nullptr;
    info::InfoPanel InfoPanel1; // Text1, Label8, Check3D1, PanIcon and the settings area

    // The owner of the open element; without one nothing opens and the information panel
    // treats every file as information only.
    void SetPlayer(MediaPlayer* player) { player_ = player; }
    MediaPlayer* Player() const { return player_; }
    info::CurrentPlayer CurrentPlayerValue() const;
    void CloseMedia();
    QByteArray CurrentMediaFile;
    info::InfoLines InfoLines;
    info::InfoRoutines infoRoutines;
    info::AttributeContext attributes;
    // The Options menu's items that exist, by index (a submenu by its menu action).
    std::map<int, QAction*> mnuO;
    QAction* mnuExpand = nullptr;
    QAction* mnuOV1 = nullptr; // View Files, Hidden
    QMenu* mnuOptions = nullptr;

    // Commands, menus and keys (shell/commands). The dispatcher of the command codes 0-11; a
    // command whose action is absent or disabled does nothing.
    void FileCommand(int code);
    // One action per command code, shared by the menu items and the buttons of that code;
    // null while the command has no route. The toolbar modes enable and disable them.
    std::array<QAction*, kCommandCount> CommandAction{};
    void SetToolbarMode(int mode);
    int ToolbarModeShown() const { return toolbarMode_; }
    // While an element plays the menus and the launch button are out of reach.
    void SetMenusWhilePlaying(bool playing);
    bool MenusWhilePlaying() const { return menusWhilePlaying_; }
    // On, a selection shows the file in its player; off, only its information.
    void SetViewScreen(bool on);
    bool ViewScreenOn() const { return viewScreen_; }
    // The double-click choice: 0 launches the file, 1 plays or previews it.
    void SetMouseOption(int option) { mouseOption_ = option; }
    int MouseOption() const { return mouseOption_; }
    void LaunchCurrentFile();
    // The keys a viewer window passes on: the viewer closes and the command runs here.
    void ForwardViewerKeys(int key, Qt::KeyboardModifiers modifiers = {});
    void ChooseColourOption(ColourGroup group, int index);
    ColourChoices ColourChoicesShown() const;
    // The View Files "System" switch.
    void SetSystemShown(bool shown);
    bool SystemShown() const { return systemShown_; }
    // The information page in front, filled for the current file.
    void ShowInformationPage();
    // The Program menu from the settings' user programs.
    void RebuildProgramMenu();
    // The view screen, the colour menus' marks and the Program menu as the settings read.
    void ApplyStartCommandStates();
    // The bars follow the command actions; the view panel and the tips reach the commands.
    void ConnectToolbar();
    // Gives command `code` its route (null takes it away); its item and action appear.
    void SetCommandRoute(int code, std::function<void()> route);
    // The menus built again from the table, after `routes` changed.
    void RebuildMenus();
    // Run first by every command: the hover tip goes.
    std::function<void()> clearTip;
    CommandRoutes routes;
    MenuTree menus;
    std::array<QTimer, 5> timers;
    QTimer& Timer1 = timers[0];
    QTimer& Timer2 = timers[1];
    QTimer& Timer3 = timers[2];
    QTimer& Timer4 = timers[3];
    QTimer& Timer5 = timers[4];

    FileListModel& FileModel() { return fileModel_; }
    int TickCount() const { return ticks_; }
    int VisibleTab() const;
    // The pattern of File1, and of the two hidden lists the search uses.
    QString File1Pattern;
    QString File2Pattern;
    QString File3Pattern;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void BuildMenuItems();
    void ConnectMenuItem(QAction* item, const MenuRow& row);
    void RunListAction(ListAction action, const QByteArray& path);
    void OpenAndPlay(const QByteArray& path);
    void LaunchFile(const QByteArray& path);
    void ShowColourChecks(const ColourChoices& choices);
    void ConnectListKeysAndMouse();
    void LayOutControls();
    // The stored size and position, brought within the screens.
    void PlaceAtStart();
    void KeepClientSize();
    // The menu bar and the toolbar above the client area.
    int HeightAboveClient() const;
    void StoreSizes();
    // The style's picture `picture` (a QStyle::StandardPixmap), or none before ShowThemeIcons.
    QIcon ThemeIcon(int picture) const;
    void FillDriveList();
    void FillDriveList(std::vector<fs::Volume> volumes);
    // Drive1 shows the volume of the open folder.
    void SelectCurrentDrive();
    void FillDirectoryList();
    void SyncAttributeContext();
    QByteArray WindowsDirPath() const;
    // With several files selected, `file` (at `row` of File1) is the one described.
    void ShowFirstOfSelection(int row, const QByteArray& file);

    // Plays the sound of a message kind when sounds are on.
    class MessageSounds final : public files::SoundPlayer {
    public:
        explicit MessageSounds(FM1& window) : window_(window) {}
        void PlaySound(int kind) const override;

    private:
        FM1& window_;
    };

    app::Session& session_;
    MediaPlayer* player_ = nullptr;
    QWidget* client_;
    MessageSounds messageSounds_{*this};
    FileListModel fileModel_;
    std::unique_ptr<fs::VolumeSource> volumeSource_;
    std::vector<fs::Volume> shownVolumes_;
    bool expandedLayout_ = false;
    bool hiddenShown_ = false;
    bool themeIcons_ = false;
    bool systemShown_ = false;
    bool viewScreen_ = true;
    bool menusWhilePlaying_ = false;
    bool launchHiddenWhilePlaying_ = false;
    bool expandDisabledWhilePlaying_ = false;
    bool programDisabledWhilePlaying_ = false;
    int mouseOption_ = 0;
    int toolbarMode_ = 1;
    QObject* menuHelpKeys_ = nullptr;
    int clickedRow_ = -1; // the row under the mouse at the last button-2 press
    MainWindowSizes sizes_;
    bool applyingLayout_ = false;
    bool layoutChangedWhileMaximized_ = false;
    bool restoringLayout_ = false;
    bool unloaded_ = false;
    // A close asked for while the start still builds the window and has not read the settings.
    bool closeAfterStart_ = false;
    bool updating_ = false;
    int ticks_ = 0;
    int animationStep_ = 0;
    QWidget* flashing_ = nullptr;
    FlashState flash_;
};

// "Kestrelvista 95 - " + the shortened directory text + the filter text.
QString MainCaption(const QString& appTitle, const QByteArray& currentDir,
                    const QString& filterText);

} // namespace kv::shell
