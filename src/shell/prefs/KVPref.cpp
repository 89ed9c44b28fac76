/*
 * Shows the session's settings in a dialog of six pages and stores them again on OK. The
 * constructor builds the pages, puts them in the layout, connects the controls with WireControls
 * and then loads the values with Fill. Controls are found by object name through Control, and two
 * tables tie names to InitOptions fields for both loading and storing. Launcher values are edited
 * in member copies, since one pair of controls serves the media types in turn. StoreValues moves
 * the values into the store, and Ok then saves it.
 */
#include "shell/prefs/KVPref.h"

#include "app/Session.h"
#include "common/DisplayName.h"
#include "platform/desktop/MessageStyle.h"
#include "shell/prefs/MouseTest.h"
#include "shell/prefs/PreferencesPages.h"
#include "shell/prefs/PreferencesSave.h"
#include "shell/prefs/TwoRowTabs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <dirent.h>

namespace kv::shell {

using settings::InitOptions;

// Fill and StoreValues both walk this table, so a new row is loaded and stored without further
// code. Its name must belong to a QCheckBox on one of the pages, and the count 26 stands in the
// header too. A single flag is on only at 1: a stored 2 in hoverTips opens unchecked, and OK
// writes 0.
const std::array<InitCheckBox, 26> kInitCheckBoxes = {{
    {"ChkEffects", &InitOptions::flagA, 1},
    {"ChkAP", &InitOptions::flagB, 1},
    {"ChkMV", &InitOptions::flagD, 1},
    {"ChkSound", &InitOptions::programSounds, 1},
    {"ChkAnimation(0)", &InitOptions::animationView, 0},
    {"ChkAnimation(1)", &InitOptions::animationView, 1},
    {"ChkImage(0)", &InitOptions::imageView, 0},
    {"ChkImage(1)", &InitOptions::imageView, 1},
    {"ChkImage(2)", &InitOptions::imageView, 2},
    {"ChkVideo(0)", &InitOptions::videoView, 0},
    {"ChkVideo(1)", &InitOptions::videoView, 1},
    {"ChkVideo(2)", &InitOptions::videoView, 2},
    {"ChkAudio(0)", &InitOptions::soundView, 0},
    {"ChkAudio(1)", &InitOptions::soundView, 1},
    {"ChkAnim(0)", &InitOptions::animLoadIntoMemory, 1},
    {"ChkAnim(1)", &InitOptions::animColourCycling, 1},
    {"ChkAnim(2)", &InitOptions::animUseAllColours, 1},
    {"ChkTooltips", &InitOptions::hoverTips, 1},
    // Still images number their full-screen sizes the other way round from videos.
    {"ChkImageFS(0)", &InitOptions::fullScreenStillSize, 2},
    {"ChkImageFS(1)", &InitOptions::fullScreenStillSize, 1},
    {"ChkVideoFS(0)", &InitOptions::fullScreenVideoSize, 1},
    {"ChkVideoFS(1)", &InitOptions::fullScreenVideoSize, 2},
    {"ChkCover(0)", &InitOptions::fullScreenBackground, 0},
    {"ChkCover(1)", &InitOptions::fullScreenBackground, 1},
    {"ChkCover(2)", &InitOptions::fullScreenBackground, 2},
    {"ChkAPLoop", &InitOptions::continuousAutoPlay, 1},
}};

namespace {

struct SliderField {
    const char* objectName;
    int InitOptions::*field;
    int zeroOpensAt; // a stored 0 is not a usable duration
};

// The first three letters of a name are swapped for Pan to find the label that shows the value:
// SldImage goes with PanImage.
const std::array<SliderField, 5> kSliders = {{
    {"SldImage", &InitOptions::imageSeconds, 2},
    {"SldAvi", &InitOptions::videoPlays, 1},
    {"SldFlc", &InitOptions::animationPlays, 1},
    {"SldMid", &InitOptions::midiPlays, 1},
    {"SldWav", &InitOptions::wavePlays, 1},
}};

// Only SldImage is measured in seconds, the other four count loops, and 1 alone takes the
// singular: 5 gives 5 Seconds or 5 Loops.
QString SliderText(const QString& slider, int value) {
    if (slider == QLatin1String("SldImage")) {
        return value == 1 ? QStringLiteral("1 Second") : QString("%1 Seconds").arg(value);
    }
    return value == 1 ? QStringLiteral("1 Loop") : QString("%1 Loops").arg(value);
}

// Indexed by the checked id of ChkCoverGroup in ShowCover, so the ids must stay 0 to 2 in this
// order.
const QString kCoverModes[3] = {QStringLiteral("centered (1:1)"), QStringLiteral("as wallpaper"),
                                QStringLiteral("stretched to fit")};

} // namespace

// Searches all descendants of the dialog, so it works only once the pages are inside it. Callers
// use the result without a null test, so name and type must match a control the pages really
// create.
template <typename T> T* KVPref::Control(const QString& name) const {
    T* control = findChild<T*>(name);
    Q_ASSERT_X(control, "KVPref", qPrintable(name));
    return control;
}

KVPref::KVPref(app::Session& session, QWidget* parent)
    : QDialog(parent), session_(session), tabs_(new TwoRowTabs), pages_(new QStackedWidget) {
    setObjectName("KVPref");
    setWindowTitle(session_.app.AppTitle + " Preferences");
    tabs_->setObjectName("TabPages");
    pages_->setObjectName("Pages");
    pages_->setFrameShape(QFrame::StyledPanel);
    // The order here is the page number that the tabs report, so it must match the order of the
    // tabs. pages_ takes ownership of each page.
    for (QWidget* page :
         {BuildGeneralPage(), BuildViewerPage(), BuildMousePage(), BuildAutoPlayPage(),
          BuildProgramPage(), BuildLauncherPage(session_.mediaTypes)}) {
        pages_->addWidget(page);
    }
    connect(tabs_, &TwoRowTabs::currentPageChanged, pages_, &QStackedWidget::setCurrentIndex);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("CmdOK");
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("CmdCancel");
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName("CmdHelp");
    help->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &KVPref::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    const auto showHelp = [this] { session_.services.help->ShowTopic(kPreferencesHelpContext); };
    connect(help, &QPushButton::clicked, this, showHelp);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, showHelp);
    // The pages in turn, from the keyboard.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this,
            [this] { tabs_->SetCurrentPage((tabs_->Rows().current + 1) % kPreferencesPages); });
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(previous, &QShortcut::activated, this, [this] {
        // Adding the page count before subtracting keeps the number from going negative: from page
        // 0 of six, 0 + 6 - 1 gives 5. Going forward, 5 + 1 wraps to 0.
        tabs_->SetCurrentPage((tabs_->Rows().current + kPreferencesPages - 1) % kPreferencesPages);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // Adding to the layout makes the dialog the parent of tabs_ and pages_, which were created
    // without one. findChild sees the pages' controls only after that, so WireControls and Fill
    // must follow.
    layout->addWidget(tabs_);
    layout->addWidget(pages_, 1);
    layout->addSpacing(10);
    layout->addWidget(buttons);

    // The connections come before the values, so that Fill already drives the handlers, such as
    // the one that draws the cover when TxtCover gets text.
    WireControls();
    Fill();
}

void KVPref::WireControls() {
    for (const char* name : {"ChkImageFS", "ChkVideoFS"}) {
        // At most one stretch of a kind: none is (1:1).
        QCheckBox* first = Control<QCheckBox>(QString("%1(0)").arg(name));
        QCheckBox* second = Control<QCheckBox>(QString("%1(1)").arg(name));
        // Unchecking the other box sends its own toggled(false), which the handler there ignores,
        // so the two do not call each other in a loop.
        connect(first, &QCheckBox::toggled, second, [second](bool on) {
            if (on) {
                second->setChecked(false);
            }
        });
        connect(second, &QCheckBox::toggled, first, [first](bool on) {
            if (on) {
                first->setChecked(false);
            }
        });
    }
    for (const SliderField& slider : kSliders) {
        const QString name = slider.objectName;
        QLabel* panel = Control<QLabel>("Pan" + name.mid(3));
        connect(Control<QSlider>(name), &QSlider::valueChanged, panel,
                [panel, name](int value) { panel->setText(SliderText(name, value)); });
    }
    QCheckBox* confirm = Control<QCheckBox>("ChkConfirm");
    // clicked comes from the user and not from setCheckState, so Fill does not count as touching
    // the box.
    connect(confirm, &QCheckBox::clicked, this, [this, confirm] {
        // A mixed state, as read, is kept only while the box is left alone.
        confirmTouched_ = true;
        confirm->setTristate(false);
    });

    const std::pair<const char*, const char*> programFields[] = {
        {"CmdBrowseEditor", "TxtEditor"}, {"CmdBrowseOnLine", "TxtOnLine"},
        {"CmdBrowseAudio", "TxtAudio"},   {"CmdBrowse", "TxtPath"},
        {"CmdBrowseAssoc", "TxtAssoc"},
    };
    for (const auto& [button, field] : programFields) {
        const QString target = field;
        connect(Control<QPushButton>(button), &QPushButton::clicked, this,
                [this, target] { Browse(target, BrowseKind::Program); });
    }
    connect(Control<QPushButton>("CmdBrowseCover"), &QPushButton::clicked, this,
            [this] { Browse("TxtCover", BrowseKind::Background); });
    connect(Control<QLineEdit>("TxtCover"), &QLineEdit::textChanged, this, &KVPref::ShowCover);
    connect(Control<QButtonGroup>("ChkCoverGroup"), &QButtonGroup::idClicked, this,
            &KVPref::ShowCover);
    connect(Control<QPushButton>("CmdClearCover"), &QPushButton::clicked, this,
            [this] { Control<QLineEdit>("TxtCover")->clear(); });

    QListWidget* list = Control<QListWidget>("List1");
    connect(list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item) {
            Control<QLineEdit>("TxtFN")->setText(item->text());
            Control<QLineEdit>("TxtPath")->setText(item->data(Qt::UserRole).toString());
        }
    });
    connect(Control<QPushButton>("CmdAdd"), &QPushButton::clicked, this, &KVPref::AddProgram);
    connect(Control<QPushButton>("CmdDelete"), &QPushButton::clicked, this, &KVPref::DeleteProgram);

    QComboBox* types = Control<QComboBox>("Combo1");
    connect(types, &QComboBox::currentIndexChanged, this, [this, types](int index) {
        // The combo box has already moved on, but launcherShown_ still names the type whose values
        // are in the controls. They must be kept before ShowLauncherType overwrites them.
        KeepLauncherType();
        ShowLauncherType(session_.mediaTypes.LauncherPosition(types->itemData(index).toInt()));
    });
    connect(Control<QPushButton>("CmdDefault"), &QPushButton::clicked, this, [this] {
        // Only the controls change here; launcherPrograms_ and launcherDigits_ follow when the
        // type changes or OK is pressed.
        Control<QLineEdit>("TxtAssoc")->clear();
        Control<QCheckBox>("ChkAssoc")->setChecked(false);
    });

    QListWidget* test = Control<QListWidget>("File1");
    connect(test, &QListWidget::itemDoubleClicked, this, [this] { MouseTest(1); });
    // Mouse presses reach the list's viewport, not the list itself, so the filter is set there.
    test->viewport()->installEventFilter(this);
}

void KVPref::Fill() {
    const settings::Store& store = session_.settings;
    const InitOptions& init = store.init;
    for (const InitCheckBox& box : kInitCheckBoxes) {
        Control<QCheckBox>(box.objectName)->setChecked(init.*box.field == box.value);
    }
    for (const SliderField& slider : kSliders) {
        const int stored = init.*slider.field;
        QSlider* control = Control<QSlider>(slider.objectName);
        // A stored 0 in imageSeconds opens the slider at 2, and OK then stores 2 even if nobody
        // moved it.
        control->setValue(stored == 0 ? slider.zeroOpensAt : stored);
        // valueChanged is not sent when the slider already stands at the value, so the label is
        // set here as well. The number is read back from the control because QSlider limits it to
        // its range.
        Control<QLabel>("Pan" + QString(slider.objectName).mid(3))
            ->setText(SliderText(slider.objectName, control->value()));
    }

    const settings::WindowsIniValues& windows = store.windowsIni;
    // Three settings share one box: all three on gives checked, none gives unchecked, and one or
    // two give the mixed state. The third state is allowed only in the mixed case, so a box that
    // opens checked or unchecked cannot be clicked into it.
    const int confirmOn =
        (windows.ConfirmDelete != 0) + (windows.ConfirmSubDel != 0) + (windows.ConfirmReplace != 0);
    QCheckBox* confirm = Control<QCheckBox>("ChkConfirm");
    confirm->setTristate(confirmOn == 1 || confirmOn == 2);
    confirm->setCheckState(confirmOn == 3   ? Qt::Checked
                           : confirmOn == 0 ? Qt::Unchecked
                                            : Qt::PartiallyChecked);
    // With the system's sounds off the program's own stay silent, whatever is stored.
    QCheckBox* sound = Control<QCheckBox>("ChkSound");
    sound->setEnabled(windows.soundsOn);
    sound->setToolTip(windows.soundsOn ? QString()
                                       : QStringLiteral("The system's sounds are turned off."));
    Control<QCheckBox>("ChkConfirmCopy")->setChecked(store.ConfirmCopy == 1);
    Control<QCheckBox>("ChkMoveToTrash")->setChecked(store.MoveToTrash == 1);
    // Only a stored 1 selects OptMouse(1); another number opens as OptMouse(0), and OK stores it
    // as 0.
    Control<QRadioButton>(QString("OptMouse(%1)").arg(store.DoubleClick == 1 ? 1 : 0))
        ->setChecked(true);

    Control<QLineEdit>("TxtEditor")->setText(store.TextEd);
    Control<QLineEdit>("TxtOnLine")->setText(store.OnLineBsr);
    Control<QLineEdit>("TxtAudio")->setText(store.AudioCtl);
    Control<QLineEdit>("TxtCover")->setText(store.FullScreenBitmap);
    // setText sends no textChanged when the text stays empty, so the empty preview needs this
    // call. The cover boxes must be set by now, because setChecked sends no idClicked and the mode
    // would otherwise be stale.
    ShowCover();

    QListWidget* list = Control<QListWidget>("List1");
    for (const settings::UserProgram& program : store.programs) {
        auto* item = new QListWidgetItem(program.caption, list);
        item->setData(Qt::UserRole, program.path);
    }

    // ShowLauncherType reads these copies, so both are filled before it is called. Edits stay in
    // them until StoreValues, which is what lets Cancel drop them.
    launcherDigits_ = settings::ParseLauncherInit(store.launcherInit);
    launcherPrograms_ = store.launcherPrograms;
    QComboBox* types = Control<QComboBox>("Combo1");
    ShowLauncherType(session_.mediaTypes.LauncherPosition(types->currentData().toInt()));

    FillMouseTestList();
}

void KVPref::FillMouseTestList() {
    QListWidget* test = Control<QListWidget>("File1");
    // The files of the browser's folder, to try the mouse on; names shown as they read.
    if (DIR* folder =
            ::opendir(session_.currentDir.isEmpty() ? "." : session_.currentDir.constData())) {
        QStringList names;
        while (const dirent* entry = ::readdir(folder)) {
            // The leading dot test also drops the entries for the folder itself and its parent.
            // The limit applies before the sort: of 2000 files, the first 500 that readdir returns
            // are listed, in sorted order.
            if (entry->d_name[0] != '.' && entry->d_type != DT_DIR && names.size() < 500) {
                names << common::DisplayPath(QByteArrayView(entry->d_name));
            }
        }
        ::closedir(folder);
        names.sort(Qt::CaseInsensitive);
        test->addItems(names);
    }
    if (test->count() == 0) {
        test->addItem(QStringLiteral("SAMPLE.BMP"));
    }
    test->setCurrentRow(0);
}

void KVPref::ShowCover() {
    const QString path = Control<QLineEdit>("TxtCover")->text().trimmed();
    QLabel* image = Control<QLabel>("ImgCover");
    QLabel* shown = Control<QLabel>("LblCover");
    int mode = Control<QButtonGroup>("ChkCoverGroup")->checkedId();
    mode = mode < 0 ? 0 : mode;
    if (path.isEmpty()) {
        image->setPixmap({});
        image->setText(QStringLiteral("(none)"));
        shown->setText(QStringLiteral("No background picture chosen."));
        Control<QPushButton>("CmdClearCover")->setEnabled(false);
        return;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid()) {
        // When the size is known before decoding, the picture is read at preview size: 1600 by
        // 1200 in a label of 200 by 100 comes in as 133 by 100. With an unknown size it is read in
        // full.
        reader.setScaledSize(full.scaled(image->contentsRect().size(), Qt::KeepAspectRatio));
    }
    const QImage picture = reader.read();
    if (picture.isNull()) {
        image->setPixmap({});
        image->setText(QStringLiteral("?"));
    } else {
        image->setPixmap(QPixmap::fromImage(picture));
    }
    shown->setText(QString("%1, %2").arg(QFileInfo(path).fileName(), kCoverModes[mode]));
    shown->setToolTip(path);
    Control<QPushButton>("CmdClearCover")->setEnabled(true);
}

// An empty result stands for both a cancelled dialog and a refused name, so Browse has one test to
// make; in the second case the user has already been told.
QString KVPref::KeepableChoice(const QString& chosen) {
    if (chosen.isEmpty()) {
        return {};
    }
    // A name that does not read as text comes back from the dialog changed and names nothing.
    if (!QFileInfo::exists(chosen)) {
        session_.services.prompter->MessageBox(
            QString("%1\nThis name cannot be kept in the settings file: it does not read as "
                    "text.  Rename the file, or choose another one.")
                .arg(chosen),
            platform::kExclamation, session_.app.AppTitle);
        return {};
    }
    return chosen;
}

void KVPref::Browse(const QString& field, BrowseKind kind) {
    QLineEdit* edit = Control<QLineEdit>(field);
    const QString chosen = KeepableChoice(browse(this, kind, edit->text().trimmed()));
    if (chosen.isEmpty()) {
        return;
    }
    edit->setText(chosen);
    // A name the user has typed is kept; only an empty one is filled, so that /usr/bin/viewer
    // gives viewer.
    if (field == QLatin1String("TxtPath") && Control<QLineEdit>("TxtFN")->text().isEmpty()) {
        Control<QLineEdit>("TxtFN")->setText(QFileInfo(chosen).fileName());
    }
    if (field == QLatin1String("TxtAssoc")) {
        Control<QCheckBox>("ChkAssoc")->setChecked(true);
    }
}

void KVPref::AddProgram() {
    const QString name = Control<QLineEdit>("TxtFN")->text().trimmed();
    const QString path = Control<QLineEdit>("TxtPath")->text().trimmed();
    if (name.isEmpty() || path.isEmpty()) {
        session_.services.sounds->Beep();
        Control<QLineEdit>(name.isEmpty() ? "TxtFN" : "TxtPath")->setFocus();
        return;
    }
    if (name.contains(settings::kProgramSeparator)) {
        session_.services.prompter->MessageBox(
            QString("A program name cannot hold the character %1.")
                .arg(settings::kProgramSeparator),
            platform::kExclamation, session_.app.AppTitle);
        return;
    }
    QListWidget* list = Control<QListWidget>("List1");
    // The same name again changes that program's path.
    const auto same = list->findItems(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    QListWidgetItem* item = same.isEmpty() ? new QListWidgetItem(name, list) : same.first();
    // The path goes in before the row becomes current, because the currentItemChanged handler
    // copies it from the item into TxtPath.
    item->setData(Qt::UserRole, path);
    list->setCurrentItem(item);
}

void KVPref::DeleteProgram() {
    QListWidget* list = Control<QListWidget>("List1");
    QListWidgetItem* item = list->currentItem();
    if (!item) {
        session_.services.sounds->Beep();
        return;
    }
    // Deleting the item takes it out of the list, and a row that becomes current in its place
    // fills the two fields through the handler. That is why they are cleared afterwards.
    delete item;
    Control<QLineEdit>("TxtFN")->clear();
    Control<QLineEdit>("TxtPath")->clear();
}

// The position indexes both launcher arrays; launcherShown_ remembers it so that KeepLauncherType
// puts the edits back in the same place.
void KVPref::ShowLauncherType(int position) {
    launcherShown_ = position;
    const auto index = static_cast<std::size_t>(position);
    const QString& value = launcherPrograms_[index];
    Control<QLineEdit>("TxtAssoc")
        ->setText(settings::LauncherProgramSet(value) ? settings::SplitProgramValue(value).path
                                                      : QString());
    Control<QCheckBox>("ChkAssoc")->setChecked(launcherDigits_[index] == 1);
}

void KVPref::KeepLauncherType() {
    // Position 0 means that no type has been shown yet, as before Fill, so the controls hold
    // nothing to keep.
    if (launcherShown_ <= 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(launcherShown_);
    launcherDigits_[index] = Control<QCheckBox>("ChkAssoc")->isChecked() ? 1 : 0;
    // The field shows only the path part of the stored value, so the old value is handed over
    // together with the new text.
    launcherPrograms_[index] =
        LauncherProgramValue(launcherPrograms_[index], Control<QLineEdit>("TxtAssoc")->text());
}

bool KVPref::eventFilter(QObject* watched, QEvent* event) {
    QListWidget* test = Control<QListWidget>("File1");
    if (watched == test->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            if (QListWidgetItem* item = test->itemAt(mouse->position().toPoint())) {
                test->setCurrentItem(item);
                MouseTest(2);
            }
            // A right press is used up here even between the rows, so the list does not act on it
            // as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void KVPref::MouseTest(int button) {
    const bool plays = Control<QRadioButton>("OptMouse(1)")->isChecked();
    session_.services.prompter->MessageBox(MouseTestText(plays, button), platform::kInformation,
                                           kMouseTestTitle);
}

void KVPref::StoreValues() {
    settings::Store& store = session_.settings;
    // 1. The check boxes and sliders. Each field starts at 0, so a choice with no box checked
    //    is 0 too.
    for (const InitCheckBox& box : kInitCheckBoxes) {
        // Clearing needs a loop of its own, because boxes share fields. With ChkImageFS(0)
        // checked, fullScreenStillSize becomes 2; clearing inside the next loop would let the
        // unchecked ChkImageFS(1) reset it to 0.
        store.init.*box.field = 0;
    }
    for (const InitCheckBox& box : kInitCheckBoxes) {
        if (Control<QCheckBox>(box.objectName)->isChecked()) {
            store.init.*box.field = box.value;
        }
    }
    for (const SliderField& slider : kSliders) {
        store.init.*slider.field = Control<QSlider>(slider.objectName)->value();
    }
    store.ConfirmCopy = Control<QCheckBox>("ChkConfirmCopy")->isChecked() ? 1 : 0;
    store.MoveToTrash = Control<QCheckBox>("ChkMoveToTrash")->isChecked() ? 1 : 0;
    store.DoubleClick = Control<QRadioButton>("OptMouse(1)")->isChecked() ? 1 : 0;

    // 2. The program list.
    store.programs.clear();
    QListWidget* list = Control<QListWidget>("List1");
    for (int row = 0; row < list->count(); ++row) {
        store.programs.push_back(
            {list->item(row)->text(), list->item(row)->data(Qt::UserRole).toString()});
    }

    // 3. The launcher, with the type on show.
    KeepLauncherType();
    store.launcherInit = settings::BuildLauncherInit(launcherDigits_);
    store.launcherPrograms = launcherPrograms_;

    // 4. The programs of the main window and the background picture.
    store.TextEd = Control<QLineEdit>("TxtEditor")->text().trimmed();
    store.AudioCtl = Control<QLineEdit>("TxtAudio")->text().trimmed();
    store.OnLineBsr = Control<QLineEdit>("TxtOnLine")->text().trimmed();
    store.FullScreenBitmap = Control<QLineEdit>("TxtCover")->text().trimmed();

    // 5. The confirmations shared with the file manager's settings.
    QCheckBox* confirm = Control<QCheckBox>("ChkConfirm");
    // A mixed box that nobody clicked leaves the three settings as they were, say 1, 0 and 1.
    // Otherwise all three get the same value.
    if (confirm->checkState() != Qt::PartiallyChecked || confirmTouched_) {
        const int on = confirm->isChecked() ? 1 : 0;
        store.windowsIni.ConfirmDelete = on;
        store.windowsIni.ConfirmSubDel = on;
        store.windowsIni.ConfirmReplace = on;
    }
}

void KVPref::Ok() {
    StoreValues();
    // The list is built before the loop starts, so both saves have run by the first message, and
    // an incomplete first save does not hold back the second.
    for (const settings::SaveReport& report :
         {session_.settings.SavePreferences(), session_.settings.SaveWinFileSettings()}) {
        if (!report.Complete()) {
            session_.services.prompter->MessageBox(PreferencesSaveMessage(report),
                                                   platform::kExclamation, session_.app.AppTitle);
        }
    }
    wrote_ = true;
    accept();
}

} // namespace kv::shell
