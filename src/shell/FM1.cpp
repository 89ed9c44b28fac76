/*
 * Runs the main window of a media file browser: choosing a drive, folder or filter refills the
 * file list, and choosing a file hands it to the player and the information panel. ChangeDirectory
 * sets session_.currentDir, from which the lists and caption are rebuilt; selections from the
 * three lists meet in UpdateSelection, which fills session_.selection. The updating_ flag keeps
 * refills from being taken for user selections. The constructor builds the controls, Form_Load
 * then reads the settings and media types, and ApplyLoadedSettings needs both. LayOutControls
 * places the controls for the compact or the expanded layout, and each layout has its own
 * remembered height.
 */
#include "shell/FM1.h"

#include "app/Session.h"
#include "common/DisplayName.h"
#include "common/PathBytes.h"
#include "common/PathText.h"
#include "files/FileErrors.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/WindowEffect.h"
#include "platform/fs/ErrorCodes.h"
#include "platform/fs/Volumes.h"
#include "shell/DirectoryList.h"
#include "shell/DriveListUpdate.h"
#include "shell/MainWindowGeometry.h"
#include "shell/NameOrder.h"
#include "shell/ScreenPlacement.h"
#include "shell/buttons/MainToolbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace kv::shell {

namespace {

// PaintActiveListFrames gives this colour to the frames of the lists that are not active, so the
// highlighted frame shows which list the selection belongs to.
const QColor kInactiveFrame(192, 192, 192);
// The style's picture an entry of Drive1 or Dir1 shows.
constexpr int kThemePictureRole = Qt::UserRole + 1;

using common::DisplayPath;
using common::WithSlash;

// The path an entry of the search results or the batch list stands for: its stored bytes,
// or its text when it was filled with text only.
QByteArray EntryPath(const QListWidgetItem& item) {
    // The stored bytes come first because a file name need not survive the way into text and back
    // unchanged. An empty byte array that was stored still counts as stored; the text is used when
    // the role holds nothing at all.
    const QVariant stored = item.data(Qt::UserRole);
    return stored.isValid() ? stored.toByteArray() : QFile::encodeName(item.text());
}

// The length of a regular file, or the file error that keeps it from being one: the error
// number comes from the one errno table, so a file in a folder that cannot be read is
// "Permission denied".
fs::Result<qint64> RegularFileLength(const QByteArray& path) {
    // stat follows symbolic links, so a link to a regular file passes with the length of its
    // target, and a dangling link gives an error.
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        return {0, fs::FileErrorOf(errno, path.toStdString())};
    }
    // A folder, device or pipe can be looked up without an error but has no length to play, so it
    // gets a fixed error code, since errno says nothing here.
    if (!S_ISREG(st.st_mode)) {
        return {0, fs::FileError{fs::kFileAccessError}};
    }
    return {static_cast<qint64>(st.st_size), {}};
}

// The row of `name` in the file list, or -1.
int RowOfName(const std::vector<fs::FileEntry>& entries, const QByteArray& name) {
    // The comparison is exact, byte for byte and with upper and lower case distinct, and it runs
    // in list order, so the result can be used directly as a row of fileModel_.
    const std::string wanted = name.toStdString();
    for (std::size_t row = 0; row < entries.size(); ++row) {
        if (entries[row].name == wanted) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

// A file that cannot be looked up counts as 0 bytes, so one vanished entry of the search results
// or the batch list does not spoil the sum of the others. Unlike RegularFileLength, this reports
// no error and does not look at the file type.
qint64 FileLength(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 ? static_cast<qint64>(st.st_size) : 0;
}

// Every control's geometry comes from LayOutControls.
void Place(QWidget& control, QWidget* parent, const char* name) {
    control.setParent(parent);
    control.setObjectName(name);
}

// Options items come with their routes; one not built yet is left alone.
void EnableOptionItem(const std::map<int, QAction*>& items, int index) {
    if (const auto found = items.find(index); found != items.end() && found->second) {
        found->second->setEnabled(true);
    }
}

// Setting the palette colour alone would show nothing, because a child widget does not paint its
// own background by default; autoFillBackground makes it do so with the Window colour.
void PaintFrame(QFrame& frame, const QColor& colour) {
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, colour);
    frame.setPalette(palette);
    frame.setAutoFillBackground(true);
}

} // namespace

// The filter text is added after the path has been shortened, so a long folder path never costs
// the caption its filter part.
QString MainCaption(const QString& appTitle, const QByteArray& currentDir,
                    const QString& filterText) {
    return appTitle + " - " + common::ShortenPath(DisplayPath(WithSlash(currentDir))) + filterText;
}

// The order matters: the volume source must exist before a drive list can be filled, and the
// controls must exist before the toolbar, whose tips watch the viewports of the lists and which is
// handed Timer4.
FM1::FM1(app::Session& session) : session_(session), client_(new QWidget(this)) {
    setObjectName("FM1");
    volumeSource_ = std::make_unique<fs::MountTableWatcher>();
    connect(volumeSource_.get(), &fs::VolumeSource::changed, this, &FM1::DrivesChanged);
    setCentralWidget(client_);
    client_->setObjectName("FM1Client");
    // The layout follows the client area and not the window, because the menu bar and the toolbar
    // take their share of the window's height first. eventFilter picks up the resize.
    client_->installEventFilter(this);
    BuildControls();
    BuildMenus();
    Toolbar = new MainToolbar(session_.options.shareDir + "/pictures", *this, Timer4);
    addToolBar(Qt::TopToolBarArea, Toolbar);
    for (QWidget* list :
         {Dir1.viewport(), File1.viewport(), lstFoundFiles.viewport(), LstBatch.viewport()}) {
        Toolbar->Tips->WatchList(*list);
    }
    ConnectToolbar();
}

// Size hints are used because the real heights are not settled until the window has been laid out,
// while PlaceAtStart needs them earlier. Without a toolbar the menu bar counts alone.
int FM1::HeightAboveClient() const {
    return menuBar()->sizeHint().height() + (Toolbar ? Toolbar->sizeHint().height() : 0);
}

FM1::~FM1() {
    for (QTimer& timer : timers) {
        timer.stop();
    }
    // The menus still send events while the base class takes them down; the hook reads this
    // window's members.
    delete menuHelpKeys_;
    menuHelpKeys_ = nullptr;
}

// Gives the controls their parents first, then lays them out, and connects the signals last, so
// that building the window does not set off the handlers. LayOutControls must come after the
// parents are set, since a geometry is relative to the parent.
void FM1::BuildControls() {
    QWidget* c = client_;
    Place(Drive1, c, "Drive1");
    Place(Dir1, c, "Dir1");
    Place(FilePan, c, "FilePan");
    File1.setParent(&FilePan);
    File1.setObjectName("File1");
    File1.setModel(&fileModel_);
    File1.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view measures one item and takes its size for all, and it lays out 500 items at a time,
    // so a folder with thousands of files does not hold up the window. This holds only while the
    // items share one size.
    File1.setUniformItemSizes(true);
    File1.setLayoutMode(QListView::Batched);
    File1.setBatchSize(500);
    Place(Combo1, c, "Combo1");
    Place(Combo2, c, "Combo2");
    Combo2.hide();
    Place(PanPreview, c, "PanPreview");
    PanPreview.setFrameShape(QFrame::Panel);
    PanPreview.setFrameShadow(QFrame::Sunken);
    Place(Sld_Volume, c, "Sld_Volume");
    Place(Label10, c, "Label10");
    Label10.setText("Audio:");
    Label10.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(PanEx1_3, c, "PanEx1(3)");
    Place(CmdAudStream, &PanEx1_3, "CmdAudStream");
    CmdAudStream.setText("Stream");
    CmdAudStream.setFocusPolicy(Qt::NoFocus);
    Label10.hide();
    PanEx1_3.hide();
    Place(CmdLaunch, c, "CmdLaunch");
    CmdLaunch.setText("&Launch");
    CmdLaunch.setEnabled(false);
    // LayOutControls leaves these images alone. Timer2 changes only their left edge, so the top of
    // 190 and the size of 12 by 12 set here stay in force.
    for (std::size_t i = 0; i < ImgAnim.size(); ++i) {
        Place(ImgAnim[i], c, QString("ImgAnim(%1)").arg(i).toLatin1().constData());
        ImgAnim[i].setGeometry(72, 190, 12, 12);
        ImgAnim[i].hide();
    }
    for (QLabel* status : {&FileSelected, &DriveSize}) {
        status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    Place(FileSelected, c, "FileSelected");
    Place(DriveSize, c, "DriveSize");
    Place(Label1, c, "Label1");

    static const char* kTabCaptions[4] = {"File Search", "File Information", "File Attributes",
                                          "Batch List"};
    for (int i = 0; i < 4; ++i) {
        auto& label = PanTablbl[static_cast<std::size_t>(i)];
        Place(label, c, QString("PanTablbl(%1)").arg(i).toLatin1().constData());
        label.setText(kTabCaptions[i]);
        label.setAlignment(Qt::AlignCenter);
        label.setFrameStyle(QFrame::Panel | QFrame::Raised);
        // A label has no click signal; eventFilter turns a mouse press on it into a change of
        // page.
        label.installEventFilter(this);
        auto& page = PanTab[static_cast<std::size_t>(i)];
        Place(page, c, QString("PanTab(%1)").arg(i).toLatin1().constData());
        page.setFrameShape(QFrame::StyledPanel);
        page.hide();
    }
    QFrame& search = PanTab[0];
    Place(Pan1stFF, &search, "Pan1stFF");
    lstFoundFiles.setParent(&Pan1stFF);
    lstFoundFiles.setObjectName("lstFoundFiles");
    lstFoundFiles.setSelectionMode(QAbstractItemView::ExtendedSelection);
    Place(SearchSpec, &search, "SearchSpec");
    Place(CmdSearch, &search, "CmdSearch");
    CmdSearch.setText("&Search");
    // The search belongs to the expanded layout: ToggleExpandedLayout switches this button on when
    // it opens that layout and off when it closes it.
    CmdSearch.setEnabled(false);
    Place(FileFound, &search, "FileFound");
    Place(Label2[0], &search, "Label2(0)");
    Place(Label2[1], &search, "Label2(1)");
    QFrame& batch = PanTab[3];
    Place(Panel3D3, &batch, "Panel3D3");
    LstBatch.setParent(&Panel3D3);
    LstBatch.setObjectName("LstBatch");
    LstBatch.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The information page holds the panel; the attributes page its boxes; the settings area
    // stands beside the preview.
    InfoPanel1.setParent(&PanTab[1]);
    InfoPanel1.setObjectName("InfoPanel1");
    InfoPanel1.AttributesPage->setParent(&PanTab[2]);
    InfoPanel1.AttributesPage->show();
    InfoPanel1.SettingsArea->setParent(c);
    InfoPanel1.SettingsArea->show();
    // The animation's speed, loop and duration controls have no room in the settings row: they
    // stand over the preview, which an animation never uses (it plays in its own window).
    InfoPanel1.AnimFrame->setParent(c);
    LayOutControls();
    // When the panel is emptied while the information or attributes page is showing, the view
    // falls back to the information page; the search and batch pages stay as they are. The two
    // labels go in either case, since there is no file left for them to describe.
    InfoPanel1.onCleared = [this] {
        if (VisibleTab() == 1 || VisibleTab() == 2) {
            SelectTab(1);
        }
        HideTabLabels12();
    };
    SelectTab(1);
    HideTabLabels12();
    PaintActiveListFrames();

    // Intervals in milliseconds, for Timer1 to Timer5 in that order. Setting them starts nothing:
    // ApplyLoadedSettings starts Timer4 when hover tips are on, and Flash starts Timer5.
    const int intervals[5] = {500, 400, 125, 1000, 50};
    for (int i = 0; i < 5; ++i) {
        timers[static_cast<std::size_t>(i)].setObjectName(QString("Timer%1").arg(i + 1));
        timers[static_cast<std::size_t>(i)].setInterval(intervals[i]);
    }
    connect(&Timer1, &QTimer::timeout, this, [this] { ++ticks_; });
    connect(&Timer2, &QTimer::timeout, this, [this] {
        // The arrows come from the desktop's icon theme, whose first search costs a start.
        if (ImgAnim[0].pixmap().isNull()) {
            const QPixmap arrow = style()->standardPixmap(QStyle::SP_ArrowRight).scaled(12, 12);
            for (QLabel& image : ImgAnim) {
                image.setPixmap(arrow);
            }
        }
        // The position of the animation lives in animationStep_: each tick passes the step in and
        // stores the one that comes back, so stopping and restarting the timer goes on from the
        // same place.
        const AnimationFrame frame = AnimationTick(animationStep_);
        animationStep_ = frame.nextStep;
        ImgAnim[0].move(frame.firstLeft, ImgAnim[0].y());
        ImgAnim[1].move(frame.secondLeft, ImgAnim[1].y());
        ImgAnim[2].setVisible(frame.thirdVisible);
    });
    // Timer3 follows a playing movie or animation; the player connects to it.
    // Timer4 ticks the hover tips; the toolbar connects to it.
    connect(&Timer5, &QTimer::timeout, this, [this] {
        // The style is set before the end is tested, so the last tick still decides how the
        // control looks once the flashing is over. flashing_ is then dropped, and Flash has no old
        // control to reset next time.
        flash_ = FlashTick(flash_);
        if (flashing_) {
            flashing_->setStyleSheet(flash_.swapped ? "color: rgb(64,64,64); background: white;"
                                                    : QString());
        }
        if (flash_.ticksLeft == 0) {
            Timer5.stop();
            flashing_ = nullptr;
        }
    });

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // FillDriveList and SelectCurrentDrive can move the entry without starting another change of
    // drive. The same holds for Combo1 below.
    connect(&Drive1, &QComboBox::activated, this, &FM1::ChangeDrive);
    connect(&Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        ChangeDirectoryOrWindowsDir(item->data(Qt::UserRole).toByteArray());
    });
    connect(&Combo1, &QComboBox::activated, this, &FM1::FilterChanged);
    // The selection model belongs to the model set further up. Another setModel call on File1
    // would bring a new selection model, and this connection would have to be made again.
    connect(File1.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!updating_) {
            UpdateSelection(kFileList);
        }
    });
    connect(&lstFoundFiles, &QListWidget::itemSelectionChanged, this, [this] {
        if (!updating_) {
            UpdateSelection(kFoundFiles);
        }
    });
    connect(&LstBatch, &QListWidget::itemSelectionChanged, this, [this] {
        if (!updating_) {
            UpdateSelection(kBatchList);
        }
    });
    for (QWidget* list : {File1.viewport(), lstFoundFiles.viewport(), LstBatch.viewport()}) {
        list->installEventFilter(this);
    }
}

// Without a player the information panel is told InfoOnly, so a file can still be described.
info::CurrentPlayer FM1::CurrentPlayerValue() const {
    return player_ ? player_->Current() : info::CurrentPlayer::InfoOnly;
}

void FM1::CloseMedia() {
    if (player_) {
        player_->CloseMedia();
    }
}

// Serves three kinds of watched widget: the client area for resizing, the list viewports for the
// mouse button, and the page labels for clicks. Returning true swallows the event; a resize
// returns false so that the client area still handles it itself.
bool FM1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        LayOutControls();
        KeepClientSize();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == File1.viewport() || watched == lstFoundFiles.viewport() ||
            watched == LstBatch.viewport()) {
            // A left press only leaves its button number here and travels on to the view, whose
            // selection signal then calls UpdateSelection. The number must be set before that, as
            // UpdateSelection decides by it.
            session_.selection.ClickButton = mouse->button() == Qt::RightButton ? 2 : 1;
            if (mouse->button() == Qt::RightButton) {
                const int list = watched == File1.viewport()           ? kFileList
                                 : watched == lstFoundFiles.viewport() ? kFoundFiles
                                                                       : kBatchList;
                const QListView& view = list == kFileList     ? File1
                                        : list == kFoundFiles ? lstFoundFiles
                                                              : LstBatch;
                // The right press is swallowed, so the view's selection stays as it was and no
                // signal comes; UpdateSelection is therefore called directly. A press below the
                // last item gives row -1, which is passed on to button2Action.
                clickedRow_ = view.indexAt(mouse->position().toPoint()).row();
                UpdateSelection(list);
                return true;
            }
        }
        for (int i = 0; i < 4; ++i) {
            auto& label = PanTablbl[static_cast<std::size_t>(i)];
            if (watched == &label && label.isVisible() && label.isEnabled()) {
                // The information and attributes pages are empty until a file has been described,
                // so the current file is described first. ShowFileInfo(false) picks no page
                // itself, which leaves the choice to SelectTab below.
                if ((i == 1 || i == 2) && !InfoPanel1.InfoShown &&
                    !session_.selection.CurrentFile.isEmpty()) {
                    ShowFileInfo(false);
                }
                SelectTab(i);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Asks LayOutMainWindow for all rectangles at once and hands them out. It changes no state of its
// own, so it can run again at any time, on each resize as well as after a change of layout.
void FM1::LayOutControls() {
    const MainWindowRects r = LayOutMainWindow(client_->size(), expandedLayout_);
    Drive1.setGeometry(r.Drive1);
    Dir1.setGeometry(r.Dir1);
    FilePan.setGeometry(r.FilePan);
    File1.setGeometry(r.File1);
    Combo1.setGeometry(r.Combo1);
    Combo2.setGeometry(r.Combo2);
    PanPreview.setGeometry(r.PanPreview);
    CmdLaunch.setGeometry(r.CmdLaunch);
    Sld_Volume.setGeometry(r.Sld_Volume);
    Label10.setGeometry(r.Label10);
    PanEx1_3.setGeometry(r.PanEx1_3);
    // The button fills its panel, and its position counts from the panel's corner, not from the
    // client area; hence 0, 0.
    CmdAudStream.setGeometry(0, 0, r.PanEx1_3.width(), r.PanEx1_3.height());
    InfoPanel1.SettingsArea->setGeometry(r.SettingsArea);
    InfoPanel1.AnimFrame->setGeometry(r.PanPreview);
    // The animation controls share the rectangle of the preview and have the same parent, so they
    // must be raised to lie on top of it.
    InfoPanel1.AnimFrame->raise();
    FileSelected.setGeometry(r.FileSelected);
    DriveSize.setGeometry(r.DriveSize);
    Label1.setGeometry(r.Label1);
    for (std::size_t i = 0; i < PanTab.size(); ++i) {
        PanTablbl[i].setGeometry(r.PanTablbl[i]);
        PanTab[i].setGeometry(r.page);
    }
    Pan1stFF.setGeometry(r.Pan1stFF);
    lstFoundFiles.setGeometry(r.lstFoundFiles);
    SearchSpec.setGeometry(r.SearchSpec);
    CmdSearch.setGeometry(r.CmdSearch);
    FileFound.setGeometry(r.FileFound);
    Label2[0].setGeometry(r.Label2First);
    Label2[1].setGeometry(r.Label2Second);
    Panel3D3.setGeometry(r.Panel3D3);
    LstBatch.setGeometry(r.LstBatch);
    InfoPanel1.setGeometry(r.InfoPanel1);
    // The attributes page has the same rectangle as the information panel because each sits at the
    // same place inside its own tab page.
    InfoPanel1.AttributesPage->setGeometry(r.InfoPanel1);
}

// Sets the window to the size remembered for the current layout. The layout sizes measure the
// client area, while setMinimumSize and resize act on the window's contents with menu bar and
// toolbar, so their height is added to both.
void FM1::ApplyLayoutHeight() {
    const int menu = HeightAboveClient();
    const QSize start = StartClientSize(expandedLayout_);
    // Both size calls can send resize events to the client area at once. The flag stops
    // KeepClientSize from storing those sizes as if the user had chosen them.
    applyingLayout_ = true;
    setMinimumSize(start.width(), start.height() + menu);
    // A maximised window keeps the screen; the layout then only rearranges its controls.
    if (!isMaximized() && !isFullScreen()) {
        resize(sizes_.width, sizes_.HeightOf(expandedLayout_) + menu);
    } else {
        layoutChangedWhileMaximized_ = true;
    }
    applyingLayout_ = false;
    // A maximised window keeps its size, so no resize event would come to rearrange the controls
    // for the new layout.
    LayOutControls();
}

// Remembers a size only when it comes from the user: changes made by ApplyLayoutHeight, by the
// return from a maximised window, before the window is shown, or in any state but the normal one
// are passed over. The height goes to the layout in force, so the two layouts do not overwrite
// each other.
void FM1::KeepClientSize() {
    if (applyingLayout_ || restoringLayout_ || !isVisible() || windowState() != Qt::WindowNoState) {
        return;
    }
    sizes_ = RememberClientSize(sizes_, expandedLayout_, client_->size());
    StoreSizes();
}

void FM1::StoreSizes() {
    session_.settings.windowSize = {sizes_.width, sizes_.compactHeight, sizes_.expandedHeight,
                                    isMaximized()};
}

// Must run after the settings are loaded. The stored corner picks the screen; if it lies on none,
// as after a monitor was removed, the primary screen counts instead, and with no screen at all the
// room is 0 by 0.
void FM1::PlaceAtStart() {
    const auto& settings = session_.settings;
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back(screen->availableGeometry());
    }
    const QPoint stored(settings.init.windowLeft, settings.init.windowTop);
    const QScreen* screen = QGuiApplication::screenAt(stored);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    // The frame the window manager adds around the client area and the menu bar.
    const auto* metrics = session_.services.screen.get();
    const int frame = metrics ? metrics->FrameWidth() : 0;
    // With a frame of 4, a caption of 20 and 50 for menu bar and toolbar, the border is 8 wide and
    // 50 + 8 + 20 = 78 high. This is taken off the screen's free area to find the room for the
    // client area.
    const QSize border(2 * frame,
                       HeightAboveClient() + 2 * frame + (metrics ? metrics->CaptionHeight() : 0));
    const auto& kept = settings.windowSize;
    const MainWindowSizes wanted{kept.width, kept.compactHeight, kept.expandedHeight,
                                 kept.maximized};
    const QSize room = screen ? screen->availableGeometry().size() - border : QSize(0, 0);
    sizes_ = ClampSizes(wanted, room);
    ApplyLayoutHeight();
    move(BringOntoScreens(QRect(stored, size() + border), screens));
    // Maximising comes last, after the normal size and place are set, so that the window has them
    // to return to. Done earlier, it would make ApplyLayoutHeight skip the resize.
    if (sizes_.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    StoreSizes();
}

// Returns 0, or the error code when not even the Windows directory can be listed; in that case the
// lists stay unfilled and the window is not placed. The settings come first because the start
// directory and the window's place are read from them.
int FM1::Form_Load() {
    auto& settings = session_.settings;
    settings.LoadMainSettings(session_.app.WindowsDir);
    session_.mediaTypes.BuildMediaTypeTable();

    Combo1.clear();
    // A single entry stands in until ApplyLoadedSettings adds the media types; UpdateMainCaption
    // reads its number 0 as the filter row.
    Combo1.addItem(kAllMultiMediaElements, 0);
    Combo1.setCurrentIndex(0);
    File2Pattern.clear();

    // A start directory that is gone or cannot be read is silently replaced by the Windows
    // directory.
    const QByteArray start = WithSlash(common::CleanPath(QFile::encodeName(settings.lp)));
    session_.currentDir = start;
    // The check goes straight to the listing and not through ChangeDirectory, which would show an
    // error message and ask the user.
    if (!fs::ListSubdirectories(start.toStdString(), false).ok()) {
        session_.currentDir = WithSlash(common::CleanPath(WindowsDirPath()));
        const auto windows = fs::ListSubdirectories(session_.currentDir.toStdString(), false);
        if (!windows.ok()) {
            return windows.error.code;
        }
    }
    FillDriveList();
    FillDirectoryList();

    UpdateMainCaption();
    PlaceAtStart();
    return 0;
}

// Needs the media type table that Form_Load built. File1Pattern is set before RefreshFileList,
// which lists the files by it; the three patterns are the same ones FilterChanged sets for row 0.
void FM1::ApplyLoadedSettings() {
    const auto& table = session_.mediaTypes;
    File1Pattern = table.FilterPattern(0);
    File2Pattern = table.Pattern(-1);
    File3Pattern = table.Pattern(-2);
    RefreshFileList();
    ShowDirectoryTotals();
    Combo2.clear();
    Combo2.addItem("(Default)", 0);
    for (int i = 1; i < table.MediaTypeCount(); ++i) {
        Combo2.addItem(table.ShortCode(i), i);
    }
    Combo1.clear();
    // Each entry carries its media type number as data, with 0 for all types. The handlers read
    // this number and not the position in the box.
    Combo1.addItem(kAllMultiMediaElements, 0);
    for (int i = 1; i <= table.MediaTypeCount(); ++i) {
        Combo1.addItem(table.Caption(i), i);
    }
    Combo1.setCurrentIndex(0);
    ApplyStartCommandStates();
    SetMouseOption(session_.settings.DoubleClick);
    if (session_.settings.init.hoverTips == 1) {
        Timer4.start();
    }
}

// Gives an empty icon until ShowThemeIcons has run, so lists filled before that do not have to
// search the icon theme.
QIcon FM1::ThemeIcon(int picture) const {
    return themeIcons_ ? style()->standardIcon(static_cast<QStyle::StandardPixmap>(picture))
                       : QIcon();
}

// Works once; later calls return at the start. Entries filled earlier get their pictures now from
// the number kept under kThemePictureRole, and entries filled later get them from ThemeIcon
// straight away.
void FM1::ShowThemeIcons() {
    if (themeIcons_) {
        return;
    }
    themeIcons_ = true;
    for (int i = 0; i < Drive1.count(); ++i) {
        Drive1.setItemIcon(i, ThemeIcon(Drive1.itemData(i, kThemePictureRole).toInt()));
    }
    for (int i = 0; i < Dir1.count(); ++i) {
        QListWidgetItem* item = Dir1.item(i);
        item->setIcon(ThemeIcon(item->data(kThemePictureRole).toInt()));
    }
}

void FM1::FillDriveList() {
    FillDriveList(volumeSource_->Volumes());
}

// Adds one entry for each volume in the order given and keeps that same vector in shownVolumes_,
// so entry i of Drive1 always matches shownVolumes_[i]. SelectCurrentDrive and DrivesChanged
// depend on this.
void FM1::FillDriveList(std::vector<fs::Volume> volumes) {
    Drive1.clear();
    const fs::Volume current = fs::VolumeOf(session_.currentDir.toStdString(), volumes);
    for (const auto& volume : volumes) {
        const QByteArray path = QByteArray::fromStdString(volume.drive);
        const QString drive = DisplayPath(path);
        const QString label = DisplayPath(volume.label);
        // A small removable disk shows as a floppy, any other drive as a disk.
        const bool floppy = volume.removable && volume.totalBytes < 3'000'000;
        const int picture = floppy             ? QStyle::SP_DriveFDIcon
                            : volume.removable ? QStyle::SP_DriveCDIcon
                                               : QStyle::SP_DriveHDIcon;
        Drive1.addItem(ThemeIcon(picture), label.isEmpty() ? drive : drive + "  [" + label + "]",
                       path);
        Drive1.setItemData(Drive1.count() - 1, picture, kThemePictureRole);
        if (volume.drive == current.drive) {
            Drive1.setCurrentIndex(Drive1.count() - 1);
        }
    }
    shownVolumes_ = std::move(volumes);
}

// Moves the entry of Drive1 without reading the volumes again. If no shown volume holds the
// current directory, the entry stays where it was.
void FM1::SelectCurrentDrive() {
    const fs::Volume current = fs::VolumeOf(session_.currentDir.toStdString(), shownVolumes_);
    for (int i = 0; i < static_cast<int>(shownVolumes_.size()) && i < Drive1.count(); ++i) {
        if (shownVolumes_[static_cast<std::size_t>(i)].drive == current.drive) {
            Drive1.setCurrentIndex(i);
            return;
        }
    }
}

// Destroying the old source ends its connection too, so just the new one has to be connected. The
// direct call of DrivesChanged brings the list in line at once, without waiting for the first
// change.
void FM1::SetVolumeSource(std::unique_ptr<fs::VolumeSource> source) {
    volumeSource_ = std::move(source);
    connect(volumeSource_.get(), &fs::VolumeSource::changed, this, &FM1::DrivesChanged);
    DrivesChanged();
}

// Compares the volumes on show with those present now, and refills the box when the comparison
// asks for it or when the current drive has gone.
void FM1::DrivesChanged() {
    auto now = volumeSource_->Volumes();
    const std::string current =
        fs::VolumeOf(session_.currentDir.toStdString(), shownVolumes_).drive;
    const DriveListUpdate update = CompareDriveLists(shownVolumes_, now, current);
    if (update.currentDriveGone) {
        // The volume under the browser went away: back to the Windows directory.
        shownVolumes_ = now;
        CloseMedia();
        ChangeDirectory(WindowsDirPath());
    }
    if (update.refill || update.currentDriveGone) {
        FillDriveList(std::move(now));
    }
}

// Builds the lines from the volume's root down to the current directory and its subdirectories.
// Each entry keeps its path as bytes, which is what an activated entry hands to
// ChangeDirectoryOrWindowsDir; the text serves only for display.
void FM1::FillDirectoryList() {
    const std::string dir = session_.currentDir.toStdString();
    const fs::Volume volume = fs::VolumeOf(dir);
    auto listed = fs::ListSubdirectories(dir, hiddenShown_);
    SortByNameOrder(listed.value);
    std::vector<QByteArray> subdirectories;
    subdirectories.reserve(listed.value.size());
    for (const auto& name : listed.value) {
        subdirectories.push_back(QByteArray::fromStdString(name));
    }
    const auto lines =
        DirectoryLines(QByteArray::fromStdString(volume.drive.empty() ? "/" : volume.drive),
                       session_.currentDir, subdirectories);
    updating_ = true;
    Dir1.clear();
    const QIcon open = ThemeIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = ThemeIcon(QStyle::SP_DirClosedIcon);
    for (const auto& line : lines) {
        auto* item =
            new QListWidgetItem(line.open ? open : closed,
                                QString(line.depth * 2, ' ') + DisplayPath(line.name), &Dir1);
        item->setData(Qt::UserRole, line.path);
        item->setData(kThemePictureRole,
                      line.open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
    }
    Dir1.setCurrentRow(CurrentDirectoryLine(lines));
    updating_ = false;
}

// Returns the user's answer. The callers that loop take 0 as "try again" and any other value as
// giving up.
int FM1::FileErrorMessage(int code) {
    return files::FileErrorMessage(code, *session_.services.prompter, messageSounds_);
}

// The sound setting is checked here and not in FM1::PlaySound, so it silences the sounds of
// message boxes while direct calls of PlaySound are still heard.
void FM1::MessageSounds::PlaySound(int kind) const {
    if (window_.session_.settings.windowsIni.soundsOn) {
        window_.PlaySound(kind);
    }
}

// These are copies of the selection, not a view of it, so this must run again before the
// attributes are used after a change. ShowFileInfo does so each time.
void FM1::SyncAttributeContext() {
    attributes.SelectedNames = session_.selection.SelectedNames;
    attributes.ActiveList = session_.selection.ActiveList;
    attributes.FileListPath = common::WithoutSlash(session_.currentDir);
    attributes.CurrentMediaFile = CurrentMediaFile;
    attributes.prompter = session_.services.prompter.get();
    attributes.sounds = &messageSounds_;
}

// Brings the window to the front and describes the current file, opening the expanded layout if
// needed. With fromViewer set it also turns to the information page; otherwise the visible page is
// kept. It always returns true.
bool FM1::ShowFileInfo(bool fromViewer) {
    show();
    raise();
    QApplication::processEvents();
    // An empty selection leaves the last media file in place, so its description can be renewed.
    // This must come before SyncAttributeContext, which copies CurrentMediaFile.
    if (!session_.selection.CurrentFile.isEmpty() &&
        CurrentMediaFile != session_.selection.CurrentFile) {
        CurrentMediaFile = session_.selection.CurrentFile;
    }
    SyncAttributeContext();
    info::ShowFileInfo(InfoPanel1, CurrentPlayerValue(), attributes, InfoLines, infoRoutines);
    if (!expandedLayout_) {
        ToggleExpandedLayout();
    }
    if (fromViewer) {
        SelectTab(1);
    }
    ShowTabLabels012();
    return true;
}

// Renews the description only where it can be seen. Without the check, ShowFileInfo would open the
// expanded layout or pull the user away from the search or batch page.
void FM1::RefreshFileInfo() {
    if (expandedLayout_ && (VisibleTab() == 1 || VisibleTab() == 2)) {
        ShowFileInfo(true);
    }
}

void FM1::ClearFileInfo() {
    InfoPanel1.ClearFileInfo();
}

void FM1::HideTabLabels12() {
    PanTablbl[1].hide();
    PanTablbl[2].hide();
}

void FM1::ShowTabLabels012() {
    for (int i = 0; i < 3; ++i) {
        PanTablbl[static_cast<std::size_t>(i)].show();
    }
}

void FM1::ShowTabLabels01Hide2() {
    PanTablbl[0].show();
    PanTablbl[1].show();
    PanTablbl[2].hide();
}

// When the chosen drive cannot be read, the box already shows it although the browser is
// elsewhere; filling the list again puts the entry back on the drive of the current directory.
void FM1::ChangeDrive(int index) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CloseMedia();
    const QByteArray drive = Drive1.itemData(index).toByteArray();
    if (!ChangeDirectory(drive)) {
        ChangeDirectory(WindowsDirPath());
        FillDriveList();
    }
    QApplication::restoreOverrideCursor();
}

void FM1::ChangeDirectoryOrWindowsDir(const QByteArray& directory) {
    if (!ChangeDirectory(directory)) {
        ChangeDirectory(WindowsDirPath());
        FillDriveList();
    }
}

QByteArray FM1::WindowsDirPath() const {
    return QFile::encodeName(session_.app.WindowsDir);
}

// Lists the target before anything is changed, so a failure leaves the current directory, the
// lists and the player as they were and returns false. The user can repeat the attempt as often as
// wanted, for instance after putting in a disk.
bool FM1::ChangeDirectory(const QByteArray& directory) {
    const QByteArray target = WithSlash(common::CleanPath(directory));
    for (;;) {
        const auto listed = fs::ListSubdirectories(target.toStdString(), false);
        if (listed.ok()) {
            break;
        }
        if (FileErrorMessage(listed.error.code) != 0) {
            return false;
        }
    }
    CloseMedia();
    // currentDir must be set before the calls below, since each of them reads it. It always ends
    // in a slash, which lets UpdateSelection join file names to it directly.
    session_.currentDir = target;
    SelectCurrentDrive();
    FillDirectoryList();
    RefreshFileList();
    UpdateMainCaption();
    ShowDirectoryTotals();
    return true;
}

// Lists the current directory by File1Pattern and puts the names in order. The selection is
// dropped first, because its row numbers belong to the old entries, and updating_ keeps the change
// of entries from reaching UpdateSelection.
void FM1::RefreshFileList() {
    updating_ = true;
    ClearListSelection(kFileList);
    auto listed =
        fs::ListFiles(session_.currentDir.toStdString(),
                      ListingPatterns(File1Pattern).toStdString(), hiddenShown_, systemShown_);
    SortByNameOrder(listed.value);
    fileModel_.SetEntries(std::move(listed.value));
    updating_ = false;
    // The error is shown last, when the list already holds its new entries and updating_ is off
    // again. The answer is not used, so there is no second attempt here.
    if (listed.error) {
        FileErrorMessage(listed.error.code);
    }
}

// Does nothing during a batch run. Row 0 spreads its types over File2Pattern and File3Pattern; any
// other row puts its one pattern in both File1Pattern and File2Pattern and empties File3Pattern.
void FM1::FilterChanged(int position) {
    if (batchRunActive && batchRunActive()) {
        return;
    }
    CloseMedia();
    const auto& table = session_.mediaTypes;
    const int row = Combo1.itemData(position).toInt();
    File1Pattern = table.FilterPattern(row);
    if (row == 0) {
        File2Pattern = table.Pattern(-1);
        File3Pattern = table.Pattern(-2);
    } else {
        File2Pattern = table.FilterPattern(row);
        File3Pattern.clear();
    }
    RefreshFileList();
    UpdateMainCaption();
    ShowDirectoryTotals();
    // The batch type list belongs to the batch file row only.
    Combo2.setVisible(row == 3);
}

void FM1::UpdateMainCaption() {
    const int row = Combo1.currentIndex() < 0 ? 0 : Combo1.currentData().toInt();
    setWindowTitle(MainCaption(session_.app.AppTitle, session_.currentDir,
                               session_.mediaTypes.FilterCaption(row)));
}

// Replaces the summary of a selection with the totals of the whole folder, so it is called after
// the file list has been filled. Label1 is emptied because it shows the index of a single chosen
// file.
void FM1::ShowDirectoryTotals() {
    FileSelected.setText(DirectoryTotals(fileModel_.rowCount(), fileModel_.TotalBytes()));
    const fs::Volume volume = fs::VolumeOf(session_.currentDir.toStdString());
    const auto space = fs::SpaceOf(session_.currentDir.toStdString());
    const QString drive = DisplayPath(volume.drive.empty() ? std::string("/") : volume.drive);
    DriveSize.setText(DriveSpaceLine(drive, space.value.freeBytes, space.value.totalBytes));
    Label1.clear();
}

void FM1::ClearListSelection(int list) {
    // The old value is put back and not simply false: RefreshFileList calls this with updating_
    // already on and still has to exchange the entries under its protection.
    const bool wasUpdating = updating_;
    updating_ = true;
    switch (list) {
    case kFileList:
        File1.clearSelection();
        break;
    case kFoundFiles:
        lstFoundFiles.clearSelection();
        break;
    case kBatchList:
        LstBatch.clearSelection();
        break;
    default:
        break;
    }
    updating_ = wasUpdating;
    // Clearing the widget sends no update while updating_ is on, so the session's selection has to
    // be emptied here as well.
    session_.selection.Clear();
}

void FM1::PaintActiveListFrames() {
    const QColor highlight = session_.services.screen ? session_.services.screen->Highlight()
                                                      : palette().color(QPalette::Highlight);
    const int active = session_.selection.ActiveList;
    PaintFrame(FilePan, active == kFileList ? highlight : kInactiveFrame);
    PaintFrame(Pan1stFF, active == kFoundFiles ? highlight : kInactiveFrame);
    PaintFrame(Panel3D3, active == kBatchList ? highlight : kInactiveFrame);
}

// All three lists end here. It makes the list active, lets showTakesSelection or a right click end
// the matter early, then collects names, rows and bytes; exactly one chosen file goes on to the
// player and the information panel.
void FM1::UpdateSelection(int list) {
    Selection& selection = session_.selection;
    // One list at a time holds a selection, so the list that was active is cleared before the new
    // one takes over and the frames are repainted.
    if (list != selection.ActiveList) {
        ClearListSelection(selection.ActiveList);
        selection.ActiveList = list;
        PaintActiveListFrames();
    }
    if (showTakesSelection && showTakesSelection(list)) {
        return;
    }
    if (selection.ClickButton == 2) {
        // The button number goes back to 1 at once; otherwise the next change of selection from
        // the keyboard would be taken for another right click.
        selection.ClickButton = 1;
        if (button2Action) {
            button2Action(list, clickedRow_);
        }
        return;
    }
    selection.Clear();
    if (list == kFileList) {
        QModelIndexList rows = File1.selectionModel()->selectedRows();
        std::vector<int> indices;
        indices.reserve(static_cast<std::size_t>(rows.size()));
        for (const QModelIndex& index : rows) {
            indices.push_back(index.row());
        }
        // The view gives the rows in the order they were selected. Sorting brings them into list
        // order, so rows chosen as 7, 2, 5 become 2, 5, 7 and the names follow in that order.
        std::sort(indices.begin(), indices.end());
        selection.SelectedNames.reserve(static_cast<qsizetype>(indices.size()));
        for (int row : indices) {
            const auto& entry = fileModel_.Entry(row);
            selection.SelectedNames.push_back(session_.currentDir +
                                              QByteArray::fromStdString(entry.name));
            selection.SelectedBytes += static_cast<qint64>(entry.size);
        }
        selection.SelectedIndices = std::move(indices);
    } else {
        // These entries hold only a path, so each length is asked from the disk. Walking the rows
        // from the top gives list order without sorting.
        QListWidget& widget = list == kFoundFiles ? lstFoundFiles : LstBatch;
        for (int row = 0; row < widget.count(); ++row) {
            if (widget.item(row)->isSelected()) {
                const QByteArray name = EntryPath(*widget.item(row));
                selection.SelectedNames.push_back(name);
                selection.SelectedIndices.push_back(row);
                selection.SelectedBytes += FileLength(name);
            }
        }
        if (list == kBatchList && missingBatchEntry && missingBatchEntry()) {
            return;
        }
    }
    selection.SelectedCount = static_cast<int>(selection.SelectedNames.size());
    DriveSize.setText(SelectionSummary(selection.SelectedCount, selection.SelectedBytes));
    if (selection.SelectedCount != 1) {
        Label1.clear();
        selection.CurrentFile.clear();
        return;
    }
    const QByteArray name = selection.SelectedNames.front();
    selection.CurrentFile = name;
    Label1.setText(IndexText(selection.SelectedIndices.front()));
    setWindowTitle(session_.app.AppTitle + " - " + common::ShortenPath(DisplayPath(name)));
    // Choosing the file shown last does not open it again, and during a batch run nothing is
    // opened at all.
    if (!(batchRunActive && batchRunActive()) && name != selection.LastShownFile) {
        // A file that is gone, or that its player refused, changes nothing more. With the
        // view screen off the file is only described.
        if (!viewScreen_) {
            CloseMedia();
            SetToolbarMode(4);
        } else if (player_ && !player_->ShowMediaFile(name)) {
            return;
        }
        // Noted only after the player has accepted the file, so a refused file is tried again the
        // next time it is chosen.
        selection.LastShownFile = name;
        EnableOptionItem(mnuO, 4);
        ShowFileInfo(false);
    }
    CmdLaunch.setEnabled(true);
}

// Shows one file without going through a list, so the selection is filled by hand with index 0.
// With fromCommandLine set the name argument is ignored; an empty command line gives an empty
// path, which ends in the error branch.
void FM1::SelectSingleFile(bool fromCommandLine, const QByteArray& name) {
    Selection& selection = session_.selection;
    const QByteArray file = fromCommandLine ? session_.options.commandLineFiles.value(0) : name;
    for (;;) {
        selection.Clear();
        const fs::Result<qint64> length = RegularFileLength(file);
        if (!length.ok()) {
            const int code = length.error.code;
            const int answer = FileErrorMessage(code);
            if (answer == 0) {
                continue;
            }
            // For these three codes the browser moves to the Windows directory. For any other code
            // it stays where it is, closes the media and reads the file list again.
            if (code == 61 || code == 71 || code == 76) {
                ChangeDirectory(WindowsDirPath());
            } else {
                CloseMedia();
                UpdateMainCaption();
                RefreshFileList();
            }
            return;
        }
        selection.SelectedCount = 1;
        selection.SelectedNames = {file};
        selection.SelectedIndices = {0};
        selection.SelectedBytes = length.value;
        selection.CurrentFile = file;
        break;
    }
    DriveSize.setText(SelectionSummary(1, selection.SelectedBytes));
    Label1.setText(IndexText(0));
    setWindowTitle(session_.app.AppTitle + " - " + common::ShortenPath(DisplayPath(file)));
    show();
    // Lets the window paint itself before the player starts to open the file.
    QApplication::processEvents();
    if (!(batchRunActive && batchRunActive()) && file != selection.LastShownFile) {
        if (player_ && !player_->ShowMediaFile(file)) {
            return;
        }
        selection.LastShownFile = file;
        EnableOptionItem(mnuO, 4);
        if (!ShowFileInfo(false)) {
            return;
        }
    }
    CmdLaunch.setEnabled(true);
    EnableOptionItem(mnuO, 4);
}

// The first path decides: a folder is opened, and a file opens its folder with the file selected.
// Other files join the selection only if they are in that same folder's list: with /a/x, /b/y and
// /a/z, the files x and z are selected and y is left out.
void FM1::SelectCommandLineFiles(const QList<QByteArray>& files) {
    if (files.isEmpty()) {
        return;
    }
    const QByteArray path = common::CleanPath(files.front());
    // A folder given to the program (a file manager's "open with") opens in the browser.
    if (struct stat st{}; ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        ChangeDirectory(path);
        return;
    }
    const QByteArray folder = common::DirectoryOf(path);
    // The file is checked before the folder is changed, so an unreadable file does not move the
    // browser. A successful ChangeDirectory has refilled fileModel_, which the row search below
    // relies on.
    if (RegularFileLength(path).ok() && ChangeDirectory(folder)) {
        const int row = RowOfName(fileModel_.Entries(), common::FileNameOf(path));
        if (row >= 0) {
            QItemSelection rows;
            for (const QByteArray& file : files) {
                const QByteArray other = common::CleanPath(file);
                const int otherRow =
                    common::DirectoryOf(other) == folder
                        ? RowOfName(fileModel_.Entries(), common::FileNameOf(other))
                        : -1;
                if (otherRow >= 0) {
                    rows.select(fileModel_.index(otherRow), fileModel_.index(otherRow));
                }
            }
            const QModelIndex index = fileModel_.index(row);
            // A right click left over from earlier would send the coming selection to
            // button2Action instead of showing the file.
            session_.selection.ClickButton = 1;
            File1.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            // All rows are selected in one call, so UpdateSelection sees the full selection and
            // not one file after another. The current index was moved with NoUpdate for the same
            // reason.
            File1.selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
            File1.scrollTo(index);
            // UpdateSelection has already shown a single file, but for several it clears the
            // current file and shows none, so the first one is set here.
            if (session_.selection.SelectedCount > 1) {
                ShowFirstOfSelection(row, path);
            }
            return;
        }
    }
    // Not in the list (another filter, a hidden file) or not readable: the first file alone.
    SelectSingleFile(false, path);
}

// Makes one file current while the others stay selected. It fills the caption and the information
// panel but does not call the player itself.
void FM1::ShowFirstOfSelection(int row, const QByteArray& file) {
    Selection& selection = session_.selection;
    selection.CurrentFile = file;
    Label1.setText(IndexText(row));
    setWindowTitle(session_.app.AppTitle + " - " + common::ShortenPath(DisplayPath(file)));
    if (!(batchRunActive && batchRunActive()) && file != selection.LastShownFile) {
        selection.LastShownFile = file;
        EnableOptionItem(mnuO, 4);
        ShowFileInfo(false);
    }
    CmdLaunch.setEnabled(true);
}

// Both lists depend on the flag, so both are read again. Reading the file list also drops the
// selection, which is why the caption and the totals are renewed afterwards.
void FM1::SetHiddenShown(bool shown) {
    hiddenShown_ = shown;
    mnuOV1->setChecked(shown);
    FillDirectoryList();
    RefreshFileList();
    UpdateMainCaption();
    ShowDirectoryTotals();
}

// Message kinds play the sounds named in the Windows settings; the three effect kinds play fixed
// files from the home directory. Any other kind is silent.
void FM1::PlaySound(int kind) {
    const auto& ini = session_.settings.windowsIni;
    auto& sounds = *session_.services.sounds;
    const QString home = session_.settings.HomeDir() + "/";
    switch (kind) {
    case platform::kCritical:
        sounds.PlayWave(ini.soundHand, false);
        break;
    case platform::kQuestion:
        sounds.PlayWave(ini.soundQuestion, false);
        break;
    case platform::kExclamation:
        sounds.PlayWave(ini.soundExclamation, false);
        break;
    case platform::kInformation:
        sounds.PlayWave(ini.soundAsterisk, false);
        break;
    case kSoundGo:
    case kSoundStop:
    case kSoundComplete: {
        const QString file = home + (kind == kSoundGo     ? "GO.WAV"
                                     : kind == kSoundStop ? "STOP.WAV"
                                                          : "COMPLETE.WAV");
        // A missing effect sound is silent.
        if (QFileInfo(file).isFile()) {
            sounds.PlayWave(file, true);
        }
        break;
    }
    default:
        break;
    }
}

void FM1::SetTopMost(QWidget* window, bool onTop) {
    // Qt hides a window when its flags change, so the visibility is read beforehand and a visible
    // window is shown again. One that was hidden stays hidden.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) {
        window->show();
    }
}

// One control flashes at a time. A new one first gives the old one its normal style back, which
// would otherwise stay in swapped colours; a second call for the same control starts the count
// afresh.
void FM1::Flash(QWidget* control, int ticks) {
    if (flashing_ && flashing_ != control) {
        flashing_->setStyleSheet(QString());
    }
    flashing_ = control;
    flash_ = {ticks, false};
    Timer5.start();
}

int FM1::VisibleTab() const {
    for (int i = 0; i < 4; ++i) {
        // isVisibleTo asks whether the page would show if the client area did, so the answer is
        // right even before the window is shown or while it is minimised.
        if (PanTab[static_cast<std::size_t>(i)].isVisibleTo(client_)) {
            return i;
        }
    }
    return -1;
}

void FM1::ToggleExpandedLayout() {
    if (!expandedLayout_) {
        Label2[0].setText("0");
        CmdSearch.setEnabled(true);
        FileFound.setText("          file(s) found");
        // The flag changes before ApplyLayoutHeight, which takes the minimum size, the remembered
        // height and the rectangles from it.
        expandedLayout_ = true;
        ApplyLayoutHeight();
        if (VisibleTab() < 0) {
            SelectTab(0);
        }
        // The search field starts with the pattern of the chosen filter, fully selected, so typing
        // replaces it. On the other pages the focus is left alone.
        if (VisibleTab() == 0) {
            const int row = Combo1.currentIndex() < 0 ? 0 : Combo1.currentData().toInt();
            SearchSpec.setText(session_.mediaTypes.FilterPattern(row));
            SearchSpec.setFocus();
            SearchSpec.selectAll();
        }
        QApplication::processEvents();
    } else {
        expandedLayout_ = false;
        ApplyLayoutHeight();
        QApplication::processEvents();
        CmdSearch.setEnabled(false);
        if (resetSearch) {
            resetSearch();
        }
    }
}

// Shows the given page and hides the other three; a number that matches none hides them all.
// Whether the labels themselves are visible is not touched here.
void FM1::SelectTab(int page) {
    for (int i = 0; i < 4; ++i) {
        auto& label = PanTablbl[static_cast<std::size_t>(i)];
        QFont font = label.font();
        font.setBold(i == page);
        label.setFont(font);
        // White captions stand on the dark strip; the chosen page's caption is bold black.
        label.setStyleSheet(i == page ? "color: black; background: rgb(192,192,192);"
                                      : "color: white; background: rgb(96,96,96);");
        PanTab[static_cast<std::size_t>(i)].setVisible(i == page);
    }
}

void FM1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        // Restored after a layout switch while maximised: the window manager gives back the
        // size of the other layout, so the current layout's own size follows.
        const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        if (layoutChangedWhileMaximized_ && windowState() == Qt::WindowNoState &&
            (old & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            layoutChangedWhileMaximized_ = false;
            restoringLayout_ = true;
            // The resize waits for the next turn of the event loop, when the change of state has
            // been dealt with. Until then restoringLayout_ keeps the other layout's size from
            // being remembered for this one.
            QTimer::singleShot(0, this, [this] {
                restoringLayout_ = false;
                ApplyLayoutHeight();
            });
        }
        // Runs on each change of state, so the stored maximised flag follows the window even when
        // no size is remembered.
        StoreSizes();
    }
    QMainWindow::changeEvent(event);
}

void FM1::closeEvent(QCloseEvent* event) {
    // A close during loading is refused but noted in closeAfterStart_, because the start is still
    // working with the window.
    if (session_.app.Loading) {
        closeAfterStart_ = true;
        event->ignore();
        return;
    }
    // A window can be asked to close more than once; the flag, set before the call, makes onUnload
    // run a single time.
    if (!unloaded_) {
        unloaded_ = true;
        if (onUnload) {
            onUnload();
        }
    }
    event->accept();
}

} // namespace kv::shell
