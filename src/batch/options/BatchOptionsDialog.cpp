/*
 * Shows the options dialog for batch renaming and converting, and a reduced form of it for saving
 * one image. Building the dialog creates the widgets for both modes, hides what the mode does not
 * need, connects the signals, then loads the stored options and opens a target folder. The entries
 * or the image are handed over after construction. OK collects the widgets into a BatchOptions and
 * starts either the batch run or the single save. The entry points at the end refuse to start
 * while the session's busy flag is set.
 */
#include "batch/options/BatchOptionsDialog.h"

#include "batch/run/BatchName.h"
#include "batch/run/BatchRun.h"
#include "batch/run/Counter.h"
#include "batch/run/ImageConversion.h"
#include "batch/run/RenameJournal.h"
#include "common/DisplayName.h"
#include "common/PathBytes.h"
#include "common/PathText.h"
#include "files/FileErrors.h"
#include "files/copy/DialogUi.h"
#include "files/copy/TargetFolders.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/help/ContextHelp.h"
#include "platform/desktop/help/HelpContexts.h"
#include "platform/fs/ErrorCodes.h"
#include "platform/fs/Listing.h"
#include "platform/fs/Volumes.h"
#include "platform/image/ImageMan.h"
#include "platform/image/ImageSaver.h"
#include "settings/Store.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>
#include <sys/stat.h>

namespace kv::batch {

namespace {

namespace style = platform;

// The longest counter text for each place, matching the two parts of an 8.3 name;
// CounterPlaceChanged applies them to both counter fields.
constexpr int kNameCounterLength = 8;
constexpr int kExtensionCounterLength = 3;

// Builds the indexed object names: "OptTIF" and 2 give "OptTIF(2)".
QString Name(const char* base, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

template <class T> T* Named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// stat follows symbolic links, so a link to a folder counts as one. An empty path or a failing
// stat gives false.
bool IsFolder(const QByteArray& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Falls back to "/" when the volume has no drive path. ChangeTarget uses the result both as the
// top of the folder tree and as the key into the drive box.
QByteArray RootOf(const QByteArray& folder) {
    const fs::Volume volume = fs::VolumeOf(folder.toStdString());
    return QByteArray::fromStdString(volume.drive.empty() ? "/" : volume.drive);
}

// The busy flag held for one run or save, whichever way it ends.
class BusyScope {
public:
    // A null flag is allowed and makes the scope do nothing. The destructor writes false instead
    // of the earlier value, so scopes must not be nested: test RefusedWhileBusy before creating
    // one.
    explicit BusyScope(bool* busy) : busy_(busy) {
        if (busy_) {
            *busy_ = true;
        }
    }
    ~BusyScope() {
        if (busy_) {
            *busy_ = false;
        }
    }
    // A copy would clear the flag at its own end while the first scope is still running.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool* busy_;
};

// Only tests the flag and beeps; it does not take it. A caller that goes on to change files
// creates a BusyScope afterwards. A null flag counts as not busy.
bool RefusedWhileBusy(BatchContext& context) {
    if (context.busy && *context.busy) {
        if (context.beeper) {
            context.beeper->Beep();
        }
        return true;
    }
    return false;
}

// Uses sounds and prompter without a test, so the context must have both set before any path that
// can report an error.
void ShowError(BatchContext& context, const QString& text, const QString& title) {
    context.sounds->PlaySound(files::kStopSound);
    context.prompter->MessageBox(text, style::kOkOnly + style::kCritical, title);
}

// Translates a saver error into a file error code, so that SaveSingleImage can use the common file
// error message and its retry answer. Codes without a counterpart here are reported as an access
// error.
int FileErrorOfImageError(image::ImageErrorCode code) {
    switch (code) {
    case image::ImageErrorCode::BadTarget:
        return fs::kBadFileName;
    case image::ImageErrorCode::FileNotFound:
        return fs::kFileNotFound;
    default:
        return fs::kFileAccessError;
    }
}

} // namespace

QString StartCaption(bool hexadecimal) {
    return hexadecimal ? QStringLiteral("Start from (Hex):")
                       : QStringLiteral("Start from (Decimal):");
}

// This is the caption of the direction check box itself, so it changes with the tick: hexadecimal
// and decreasing give "Decrement by (Hex):".
QString StepCaption(bool hexadecimal, bool decreasing) {
    return (decreasing ? QStringLiteral("Decrement by ") : QStringLiteral("Increment by ")) +
           (hexadecimal ? QStringLiteral("(Hex):") : QStringLiteral("(Dec):"));
}

// Keeps the right end, where the low digits are: "01234" becomes "234", and a text of three
// characters or fewer stays as it is.
QString CounterTextForExtension(const QString& text) {
    return text.size() > kExtensionCounterLength ? text.right(kExtensionCounterLength) : text;
}

// Build comes last because it reads mode_ and context_.
frmSave::frmSave(Mode mode, BatchContext& context, QWidget* parent)
    : QDialog(parent), mode_(mode), context_(context) {
    setObjectName(QStringLiteral("frmSave"));
    setWindowTitle(QStringLiteral("Save As Options"));
    setModal(true);
    Build();
}

// The order matters: widgets first, then layouts, then connections, and only then the stored
// values. Loading therefore already fires the toggled handlers, and each control they touch must
// exist by then.
void frmSave::Build() {
    const bool batch = mode_ == Mode::kBatch;

    // The target folder.
    auto* targetFrame = new QGroupBox(QStringLiteral("Destination"), this);
    path_ = Named(new QLabel(targetFrame), QStringLiteral("lblPath"));
    // Plain text, so that a folder name containing markup characters is shown literally.
    path_->setTextFormat(Qt::PlainText);
    drives_ = Named(new QComboBox(targetFrame), QStringLiteral("Drive1"));
    folders_ = Named(new QListWidget(targetFrame), QStringLiteral("Dir1"));
    folders_->setMinimumHeight(150);
    files_ = Named(new QListWidget(targetFrame), QStringLiteral("File1"));
    // The list only shows which files of the chosen format are already in the target folder;
    // nothing can be picked from it.
    files_->setSelectionMode(QAbstractItemView::NoSelection);
    auto* create = Named(new QPushButton(QStringLiteral("C&reate Directory"), targetFrame),
                         QStringLiteral("CmdCD"));
    auto* mainDir = Named(new QPushButton(QStringLiteral("&Main Window's Folder"), targetFrame),
                          QStringLiteral("Cmd_Win"));
    auto* targetLayout = new QGridLayout(targetFrame);
    targetLayout->addWidget(path_, 0, 0, 1, 2);
    targetLayout->addWidget(drives_, 1, 0);
    targetLayout->addWidget(folders_, 2, 0);
    targetLayout->addWidget(files_, 1, 1, 2, 1);
    auto* targetButtons = new QHBoxLayout;
    targetButtons->addWidget(create);
    targetButtons->addWidget(mainDir);
    targetLayout->addLayout(targetButtons, 3, 0, 1, 2);
    // The name field is made only for the single save. UpdateFormat tests the pointer to tell
    // whether there is a name to keep in step with the format.
    if (!batch) {
        auto* nameLabel = new QLabel(QStringLiteral("File &Name:"), targetFrame);
        fileName_ = Named(new QLineEdit(targetFrame), QStringLiteral("Text1"));
        nameLabel->setBuddy(fileName_);
        targetLayout->addWidget(nameLabel, 4, 0);
        targetLayout->addWidget(fileName_, 4, 1);
    }

    // The format and its options.
    auto* formatFrame = new QGroupBox(QStringLiteral("Save As"), this);
    saveAs_ =
        Named(new QCheckBox(QStringLiteral("&Save As"), formatFrame), QStringLiteral("ChkSaveAs"));
    format_ = Named(new QComboBox(formatFrame), QStringLiteral("Combo1"));
    // Items are added in format order, so the current index can be used directly as the format
    // number.
    for (int i = 0; i < kFormatCount; ++i) {
        format_->addItem(FormatCaption(i));
    }
    prompt_ = Named(new QCheckBox(QStringLiteral("&Prompt before overwriting"), formatFrame),
                    QStringLiteral("ChkPrompt"));
    jpegFrame_ = Named(new QGroupBox(QStringLiteral("JPEG Quality"), formatFrame),
                       QStringLiteral("FrmJPEG"));
    jpegQuality_ = Named(new QSlider(Qt::Horizontal, jpegFrame_), QStringLiteral("SldJPEG"));
    jpegQuality_->setRange(1, 100);
    jpegQuality_->setValue(75);
    jpegValue_ = new QLabel(QStringLiteral("75"), jpegFrame_);
    auto* jpegLayout = new QHBoxLayout(jpegFrame_);
    jpegLayout->addWidget(jpegQuality_, 1);
    jpegLayout->addWidget(jpegValue_);
    tiffFrame_ =
        Named(new QGroupBox(QStringLiteral("TIFF Options"), formatFrame), QStringLiteral("FrmTIF"));
    append_ =
        Named(new QCheckBox(QStringLiteral("Append OFF"), tiffFrame_), QStringLiteral("ChkAppend"));
    compress_ = Named(new QCheckBox(QStringLiteral("Compression OFF"), tiffFrame_),
                      QStringLiteral("ChkComp"));
    auto* tiffLayout = new QGridLayout(tiffFrame_);
    tiffLayout->addWidget(append_, 0, 0);
    tiffLayout->addWidget(compress_, 0, 1);
    const char* const tiffNames[] = {"Modified CCITT", "PackBits", "Group 3", "Group 4"};
    auto* tiffGroup = new QButtonGroup(tiffFrame_);
    for (int i = 0; i < 4; ++i) {
        tiffChoice_[i] = Named(new QRadioButton(QString::fromLatin1(tiffNames[i]), tiffFrame_),
                               Name("OptTIF", i));
        tiffGroup->addButton(tiffChoice_[i], i);
        tiffLayout->addWidget(tiffChoice_[i], 1 + i / 2, i % 2);
    }
    tiffChoice_[kGroup3]->setChecked(true);
    auto* formatLayout = new QVBoxLayout(formatFrame);
    if (batch) {
        formatLayout->addWidget(saveAs_);
    } else {
        // Ticked although hidden: UpdateEnabling takes it as the switch for the format controls,
        // and without it TiffOptionsApply would be false and the TIFF lines would be missing from
        // the save.
        saveAs_->setChecked(true);
        saveAs_->hide();
    }
    formatLayout->addWidget(format_);
    formatLayout->addWidget(jpegFrame_);
    formatLayout->addWidget(tiffFrame_);
    if (batch) {
        formatLayout->addWidget(prompt_);
    } else {
        // The single save has no such choice, because it passes its own overwrite question to the
        // saver.
        prompt_->hide();
    }
    formatLayout->addStretch();

    // Renaming (batch mode).
    renameFrame_ = new QGroupBox(QStringLiteral("Rename"), this);
    rename_ =
        Named(new QCheckBox(QStringLiteral("&Rename"), renameFrame_), QStringLiteral("ChkRename"));
    keepName_ =
        Named(new QRadioButton(QStringLiteral("&Keep Name"), renameFrame_), Name("OptRename", 0));
    useBase_ =
        Named(new QRadioButton(QStringLiteral("&Base Name:"), renameFrame_), Name("OptRename", 1));
    basePattern_ = Named(new QLineEdit(renameFrame_), QStringLiteral("Text2"));
    const char* const extensionNames[] = {"No Extension", "Old Extension", "Extension:"};
    for (int i = 0; i < 3; ++i) {
        extension_[i] =
            Named(new QRadioButton(QString::fromLatin1(extensionNames[i]), renameFrame_),
                  Name("ChkOrigName", i));
    }
    extensionPattern_ = Named(new QLineEdit(renameFrame_), QStringLiteral("Text5"));
    counter_ = Named(new QCheckBox(QStringLiteral("&Counter"), renameFrame_),
                     QStringLiteral("ChkCounter"));
    startLabel_ = Named(new QLabel(StartCaption(false), renameFrame_), QStringLiteral("Label1(3)"));
    start_ = Named(new QLineEdit(renameFrame_), QStringLiteral("Text3"));
    decreasing_ =
        Named(new QCheckBox(StepCaption(false, false), renameFrame_), QStringLiteral("ChkInc"));
    step_ = Named(new QLineEdit(renameFrame_), QStringLiteral("Text4"));
    place_[0] =
        Named(new QRadioButton(QStringLiteral("In the Name"), renameFrame_), Name("ChkUseName", 0));
    place_[1] = Named(new QRadioButton(QStringLiteral("In the Extension"), renameFrame_),
                      Name("ChkUseName", 1));
    base_[0] = Named(new QRadioButton(QStringLiteral("Decimal"), renameFrame_), Name("ChkBase", 0));
    base_[1] =
        Named(new QRadioButton(QStringLiteral("Hexadecimal"), renameFrame_), Name("ChkBase", 1));
    longNames_ = Named(new QCheckBox(QStringLiteral("&Long file names"), renameFrame_),
                       QStringLiteral("ChkLongNames"));
    // Radio buttons with the same parent exclude one another by default, so each set needs a group
    // of its own; otherwise choosing "Decimal" would clear "Keep Name". keepName_ and useBase_ are
    // separate members, not an array, which is why the first set is picked out by name instead of
    // by index.
    for (QRadioButton** group : {&keepName_, extension_, place_, base_}) {
        auto* buttons = new QButtonGroup(renameFrame_);
        const int count = group == &keepName_ ? 2 : (group == extension_ ? 3 : 2);
        for (int i = 0; i < count; ++i) {
            buttons->addButton(group == &keepName_ ? (i == 0 ? keepName_ : useBase_) : group[i]);
        }
    }
    auto* renameLayout = new QGridLayout(renameFrame_);
    int row = 0;
    renameLayout->addWidget(rename_, row++, 0, 1, 2);
    renameLayout->addWidget(keepName_, row++, 0);
    renameLayout->addWidget(useBase_, row, 0);
    renameLayout->addWidget(basePattern_, row++, 1);
    renameLayout->addWidget(extension_[0], row++, 0);
    renameLayout->addWidget(extension_[1], row++, 0);
    renameLayout->addWidget(extension_[2], row, 0);
    renameLayout->addWidget(extensionPattern_, row++, 1);
    renameLayout->addWidget(counter_, row++, 0, 1, 2);
    renameLayout->addWidget(startLabel_, row, 0);
    renameLayout->addWidget(start_, row++, 1);
    renameLayout->addWidget(decreasing_, row, 0);
    renameLayout->addWidget(step_, row++, 1);
    renameLayout->addWidget(place_[0], row, 0);
    renameLayout->addWidget(place_[1], row++, 1);
    renameLayout->addWidget(base_[0], row, 0);
    renameLayout->addWidget(base_[1], row++, 1);
    renameLayout->addWidget(longNames_, row++, 0, 1, 2);
    if (!batch) {
        renameFrame_->hide();
    }

    batchHeading_ =
        Named(new QLabel(QStringLiteral("Current Batch Name:"), this), QStringLiteral("Label1(0)"));
    batchName_ = Named(new QLabel(this), QStringLiteral("Label1(10)"));
    batchName_->setTextFormat(Qt::PlainText);
    if (!batch) {
        batchHeading_->hide();
        batchName_->hide();
    }

    auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("CmdOK"));
    auto* cancel =
        Named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("CmdCancel"));
    auto* help = Named(new QPushButton(QStringLiteral("&Help"), this), QStringLiteral("CmdHelp"));
    ok->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch();

    auto* nameLine = new QHBoxLayout;
    nameLine->addWidget(batchHeading_);
    nameLine->addWidget(batchName_, 1);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(targetFrame, 1);
    columns->addLayout(left, 3);
    auto* middle = new QVBoxLayout;
    middle->addWidget(formatFrame);
    middle->addWidget(renameFrame_);
    columns->addLayout(middle, 2);
    columns->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameLine);
    layout->addLayout(columns);

    connect(ok, &QPushButton::clicked, this, &frmSave::accept);
    connect(cancel, &QPushButton::clicked, this, &frmSave::reject);
    platform::InstallDialogHelp(*this, *help, context_.help,
                                batch ? platform::help::kBatchRun : platform::help::kSaveAs);

    // Not guarded by filling_, so it also runs while LoadOptions sets the boxes.
    const auto update = [this] { UpdateEnabling(); };
    for (QCheckBox* box : {saveAs_, rename_, counter_, longNames_}) {
        connect(box, &QCheckBox::toggled, this, update);
    }
    for (QRadioButton* button :
         {keepName_, useBase_, extension_[0], extension_[1], extension_[2]}) {
        connect(button, &QRadioButton::toggled, this, update);
    }
    connect(format_, &QComboBox::currentIndexChanged, this, [this] { UpdateFormat(); });
    connect(jpegQuality_, &QSlider::valueChanged, this,
            [this](int value) { jpegValue_->setText(QString::number(value)); });
    connect(append_, &QCheckBox::toggled, this, [this](bool on) {
        append_->setText(on ? QStringLiteral("Append ON") : QStringLiteral("Append OFF"));
    });
    connect(compress_, &QCheckBox::toggled, this, [this](bool on) {
        compress_->setText(on ? QStringLiteral("Compression ON")
                              : QStringLiteral("Compression OFF"));
        UpdateEnabling();
    });
    // Connected to clicked and not toggled, so that only the user's own change has the counter
    // texts checked; setting the buttons in LoadOptions brings up no message.
    for (QRadioButton* button : base_) {
        connect(button, &QRadioButton::clicked, this, [this] { BaseOrDirectionChanged(); });
    }
    connect(decreasing_, &QCheckBox::clicked, this, [this] { BaseOrDirectionChanged(); });
    // toggled reports both the button switched off and the one switched on; reacting to the latter
    // alone handles each change once. It must be toggled, since UpdateEnabling also moves the
    // choice in code.
    for (QRadioButton* button : place_) {
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on) {
                CounterPlaceChanged();
            }
        });
    }
    connect(folders_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (!filling_) {
            ChangeTarget(item->data(Qt::UserRole).toByteArray());
        }
    });
    connect(drives_, &QComboBox::activated, this, [this](int index) {
        if (!filling_ && index >= 0) {
            ChangeTarget(drives_->itemData(index).toByteArray());
        }
    });
    connect(mainDir, &QPushButton::clicked, this, [this] {
        if (context_.currentDir) {
            ChangeTarget(context_.currentDir());
        }
    });
    // Without the hook the button stays disabled for the life of the dialog.
    create->setEnabled(static_cast<bool>(context_.createDirectory));
    connect(create, &QPushButton::clicked, this, [this] {
        if (context_.createDirectory && context_.createDirectory(target_)) {
            // Reads the same folder again, so that the new subfolder appears in the list.
            ChangeTarget(target_);
        }
    });

    // The drive box must be filled before ChangeTarget looks up its drive there, and the format
    // must be loaded before ChangeTarget lists the files that match it.
    FillDrives();
    LoadOptions(context_.settings ? LoadBatchOptions(*context_.settings) : BatchOptions());
    const QByteArray current = context_.currentDir ? context_.currentDir() : QByteArray("/");
    // The last target is tested first, so a folder that has since vanished is passed over without
    // an error message. If it exists but cannot be listed, ChangeTarget reports that and the main
    // window's folder is tried.
    if (!(IsFolder(context_.lastTarget) && ChangeTarget(context_.lastTarget))) {
        ChangeTarget(current);
    }
    // Sized for the screen it opens on.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        // Leaves a margin on small screens: with 800 by 600 available the dialog becomes 760 by
        // 540, while a large screen gives the full 900 by 620.
        const QSize available = screen->availableSize();
        resize(std::min(900, available.width() - 40), std::min(620, available.height() - 60));
    }
}

void frmSave::LoadOptions(const BatchOptions& options) {
    filling_ = true;
    if (mode_ == Mode::kBatch) {
        // Skipped for a single save, where the hidden box has to stay ticked whatever the store
        // says.
        saveAs_->setChecked(options.saveAs);
    }
    // Must come before the counter: ticking the counter runs UpdateEnabling, which clears it again
    // while renaming is off.
    rename_->setChecked(options.rename);
    prompt_->setChecked(options.overwritePrompt);
    counter_->setChecked(options.counter);
    (options.useBasePattern ? useBase_ : keepName_)->setChecked(true);
    // Batch mode opens with the old extension (or the format's) chosen.
    extension_[mode_ == Mode::kBatch ? kOldExtension : qBound(0, options.extensionMode, 2)]
        ->setChecked(true);
    place_[options.counterInName ? 0 : 1]->setChecked(true);
    base_[options.hexadecimal ? 1 : 0]->setChecked(true);
    // Remembers the base the loaded texts are written in, for the check in BaseOrDirectionChanged.
    lastHex_ = options.hexadecimal;
    decreasing_->setChecked(options.decreasing);
    basePattern_->setText(options.basePattern);
    extensionPattern_->setText(options.extensionPattern);
    start_->setText(options.counterStart);
    step_->setText(options.counterStep);
    longNames_->setChecked(options.longNames);
    // The format is not among the stored options, so the dialog opens with BMP.
    format_->setCurrentIndex(0);
    filling_ = false;
    CounterPlaceChanged();
    // Both captions are set by hand, since the base and direction controls answer only to clicks
    // and not to the setChecked calls above.
    startLabel_->setText(StartCaption(options.hexadecimal));
    decreasing_->setText(StepCaption(options.hexadecimal, options.decreasing));
    // Called directly because choosing an index that is already current sends no signal, and the
    // JPEG and TIFF frames would stay visible.
    UpdateFormat();
}

// Takes a snapshot of the widgets, disabled ones included, without judging the texts; counter and
// pattern texts are passed on exactly as typed.
BatchOptions frmSave::Options() const {
    BatchOptions options;
    options.saveAs = saveAs_->isChecked();
    // The hidden box may be ticked from the stored options, so a single save must not take it
    // over.
    options.rename = mode_ == Mode::kBatch && rename_->isChecked();
    options.overwritePrompt = prompt_->isChecked();
    options.counter = counter_->isChecked();
    options.useBasePattern = useBase_->isChecked();
    for (int i = 0; i < 3; ++i) {
        if (extension_[i]->isChecked()) {
            options.extensionMode = i;
        }
    }
    options.counterInName = place_[0]->isChecked();
    options.hexadecimal = base_[1]->isChecked();
    options.decreasing = decreasing_->isChecked();
    options.basePattern = basePattern_->text();
    options.extensionPattern = extensionPattern_->text();
    options.counterStart = start_->text();
    options.counterStep = step_->text();
    options.longNames = longNames_->isChecked();
    options.format = format_->currentIndex();
    options.jpegQuality = jpegQuality_->value();
    options.tiffAppend = append_->isChecked();
    options.tiffCompress = compress_->isChecked();
    for (int i = 0; i < 4; ++i) {
        if (tiffChoice_[i]->isChecked()) {
            options.tiffCompression = i;
        }
    }
    options.targetDir = target_;
    return options;
}

// Derives the enabled state of the controls from the save-as, rename, compression and counter
// choices. The setChecked calls in here can lead back into this method through the toggled
// signals; that ends after one more round, because the condition that caused the call is then
// false.
void frmSave::UpdateEnabling() {
    const bool saveAs = saveAs_->isChecked();
    const bool rename = rename_->isChecked();
    format_->setEnabled(saveAs);
    jpegFrame_->setEnabled(saveAs);
    tiffFrame_->setEnabled(saveAs);
    prompt_->setEnabled(saveAs);
    for (QRadioButton* choice : tiffChoice_) {
        choice->setEnabled(compress_->isChecked());
    }
    // A counter has no use without renaming. It is really unticked, not just disabled, so ticking
    // Rename again does not bring it back.
    if (!rename && counter_->isChecked()) {
        counter_->setChecked(false);
    }
    for (QWidget* control : {static_cast<QWidget*>(keepName_), static_cast<QWidget*>(useBase_),
                             static_cast<QWidget*>(counter_), static_cast<QWidget*>(longNames_)}) {
        control->setEnabled(rename);
    }
    basePattern_->setEnabled(rename && useBase_->isChecked());
    // Save-as gives every new name the format's extension.
    for (QRadioButton* choice : extension_) {
        choice->setEnabled(rename && !saveAs);
    }
    extensionPattern_->setEnabled(rename && !saveAs && extension_[kExtensionPattern]->isChecked());
    const bool counting = rename && counter_->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(startLabel_), static_cast<QWidget*>(start_),
                             static_cast<QWidget*>(step_), static_cast<QWidget*>(decreasing_),
                             static_cast<QWidget*>(place_[0]), static_cast<QWidget*>(base_[0]),
                             static_cast<QWidget*>(base_[1])}) {
        control->setEnabled(counting);
    }
    // With save-as the extension belongs to the format, which leaves the name as the only place
    // for a counter.
    place_[1]->setEnabled(counting && !saveAs);
    if (saveAs && place_[1]->isChecked()) {
        // Switching the button also runs CounterPlaceChanged, which raises the length limit of the
        // counter fields from 3 to 8.
        place_[0]->setChecked(true);
    }
}

// Brings the option frames, the proposed file name and the file list into line with the chosen
// format. In the single save a typed name keeps its stem; an empty field takes the name of the
// source file.
void frmSave::UpdateFormat() {
    const int format = format_->currentIndex();
    jpegFrame_->setVisible(format == kJpg);
    tiffFrame_->setVisible(format == kTif);
    if (fileName_) {
        QByteArray base = fileName_->text().toUtf8();
        if (base.isEmpty()) {
            base = common::FileNameOf(sourcePath_);
        }
        const qsizetype dot = base.lastIndexOf('.');
        // Only the last extension is replaced: "photo.old.gif" becomes "photo.old.tif" for TIFF. A
        // dot in first place is not taken as the start of an extension, so ".scan" becomes
        // ".scan.tif".
        if (dot > 0) {
            base = base.left(dot);
        }
        fileName_->setText(QString::fromUtf8(base + '.' + FormatExtension(format)));
    }
    // The list shows only files with the format's extension, so it has to be read again.
    FillFiles();
    UpdateEnabling();
}

// Updates the captions, then checks both counter texts against the old and the new base. A "1F"
// typed as hexadecimal is judged as hexadecimal first and then as decimal when the user switches
// over.
void frmSave::BaseOrDirectionChanged() {
    const bool hex = base_[1]->isChecked();
    startLabel_->setText(StartCaption(hex));
    decreasing_->setText(StepCaption(hex, decreasing_->isChecked()));
    for (QLineEdit* field : {start_, step_}) {
        // A text is judged by the base it was typed in first, then by the new one.
        auto problem = CounterTextProblem(field->text(), lastHex_);
        if (!problem) {
            problem = CounterTextProblem(field->text(), hex);
        }
        if (problem) {
            ShowError(context_, QStringLiteral("Invalid Entry.\n") + *problem,
                      QStringLiteral("Batch Input Error"));
            // Puts back the default, 0 for the start and 1 for the step, and stops, so one click
            // brings up at most one message.
            field->setText(field == start_ ? QStringLiteral("0") : QStringLiteral("1"));
            break;
        }
    }
    // Set only after the loop, which still needs the previous base.
    lastHex_ = hex;
}

// Fits both counter fields to the chosen place; the texts are shortened only when the counter goes
// into the extension.
void frmSave::CounterPlaceChanged() {
    const bool inName = place_[0]->isChecked();
    const int length = inName ? kNameCounterLength : kExtensionCounterLength;
    for (QLineEdit* field : {start_, step_}) {
        if (!inName) {
            // Has to happen before setMaxLength, which cuts at the right end: "01234" would become
            // "012" there instead of "234".
            field->setText(CounterTextForExtension(field->text()));
        }
        field->setMaxLength(length);
    }
    // A counter in the extension needs an extension to stand in, so "No Extension" gives way to
    // the old one.
    if (!inName && extension_[kNoExtension]->isChecked()) {
        extension_[kOldExtension]->setChecked(true);
    }
}

void frmSave::FillDrives() {
    filling_ = true;
    files::FillDriveBox(*drives_);
    filling_ = false;
}

// Lists the folder first and changes the dialog only if that worked: after a failure the previous
// target and its lists stay in place and false is returned. The error is shown only if the context
// has both a prompter and sounds.
bool frmSave::ChangeTarget(const QByteArray& folder) {
    const QByteArray wanted = common::WithSlash(folder.isEmpty() ? QByteArray("/") : folder);
    auto listed = fs::ListSubdirectories(wanted.toStdString(), context_.hiddenShown);
    if (!listed.ok()) {
        if (context_.prompter && context_.sounds) {
            files::FileErrorMessage(listed.error.code, *context_.prompter, *context_.sounds);
        }
        return false;
    }
    std::vector<QByteArray> children;
    for (const std::string& name : listed.value) {
        children.push_back(QByteArray::fromStdString(name));
    }
    // From here on the folder counts as chosen; RootOf, the folder lines and FillFiles below all
    // work from target_.
    target_ = wanted;
    filling_ = true;
    folders_->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const files::FolderLine& line : files::FolderLines(RootOf(target_), target_, children)) {
        // The label is indented two blanks per level and made for display, so the path itself goes
        // into the item's data, where the activation handler picks it up.
        auto* item = new QListWidgetItem(
            line.open ? open : closed,
            QString(line.depth * 2, QLatin1Char(' ')) + common::DisplayPath(line.name), folders_);
        item->setData(Qt::UserRole, line.path);
        if (line.path == target_) {
            folders_->setCurrentItem(item);
        }
    }
    // A root that is missing from the box gives -1 and leaves the drive selection as it was.
    const int drive = drives_->findData(RootOf(target_));
    if (drive >= 0) {
        drives_->setCurrentIndex(drive);
    }
    filling_ = false;
    path_->setText(common::ShortenPath(common::DisplayPath(target_)));
    FillFiles();
    return true;
}

void frmSave::FillFiles() {
    files_->clear();
    // The case while the dialog is being built: loading the options lists files before any target
    // has been chosen.
    if (target_.isEmpty()) {
        return;
    }
    const auto listed =
        fs::ListFiles(target_.toStdString(), FormatPattern(format_->currentIndex()).toStdString(),
                      context_.hiddenShown, false);
    // A failed listing leaves the box empty and shows no message.
    if (!listed.ok()) {
        return;
    }
    for (const fs::FileEntry& entry : listed.value) {
        files_->addItem(common::DisplayPath(QByteArray::fromStdString(entry.name)));
    }
}

void frmSave::SetBatch(const std::vector<QByteArray>& entries, const QString& batchName) {
    entries_ = entries;
    batchName_->setText(batchName);
    // Replaces the single-save title that the constructor sets.
    setWindowTitle(QStringLiteral("Batch Rename/Save As..."));
}

// Only for the single-image mode, as the name field does not exist otherwise. The pointer is kept,
// so the image must live until the dialog is done.
void frmSave::SetImage(const image::ImageMan* image, const QByteArray& sourcePath) {
    image_ = image;
    sourcePath_ = sourcePath;
    // Building the dialog has already run UpdateFormat without a source file, which can leave a
    // bare extension in the field. Cleared, it takes the name from sourcePath.
    fileName_->clear();
    UpdateFormat();
}

// Does not pass the call on to QDialog, so OK does not close the dialog by itself: a batch run
// returns to the options, and a single save closes through done() once it has ended.
void frmSave::accept() {
    if (mode_ == Mode::kBatch) {
        RunBatchFromDialog();
    } else {
        SaveSingleImage();
    }
}

void frmSave::reject() {
    // done() sends finished, the signal that ends the loop in OpenBatchOptions.
    done(QDialog::Rejected);
}

// Runs the batch with the options as they stand and then shows the dialog again, so several runs
// can follow from one opening. RunBatch is called directly and returns before the local objects it
// points to go out of scope.
void frmSave::RunBatchFromDialog() {
    const BatchOptions options = Options();
    if ((!options.rename && !options.saveAs) || entries_.empty()) {
        ShowError(context_, QStringLiteral("Nothing to do!"), QStringLiteral("Batch Error"));
        return;
    }
    // Options and target are kept before the busy test, so they are remembered even if the run is
    // then refused.
    if (context_.settings) {
        KeepBatchOptions(options, *context_.settings);
    }
    context_.lastTarget = target_;
    if (RefusedWhileBusy(context_)) {
        return;
    }
    BusyScope busy(context_.busy);
    // Messages during the run need a visible parent, and this dialog is hidden by then; hence the
    // main window.
    QWidget* main = context_.mainWindow ? context_.mainWindow : parentWidget();
    files::TargetDialog::Services targetServices;
    targetServices.prompter = context_.prompter;
    targetServices.sounds = context_.sounds;
    files::DialogUi ui(main, targetServices, context_.help);

    BatchRunContext run;
    run.prompter = context_.prompter;
    run.sounds = context_.sounds;
    run.io = context_.io;
    run.ui = &ui;
    run.home = context_.home;
    run.batchFile = context_.batchFile ? context_.batchFile() : QByteArray();
    run.confirmReplace = context_.settings ? context_.settings->windowsIni.ConfirmReplace : 1;
    run.askAttributes = context_.askAttributes;
    run.openLog = context_.openLog;
    if (context_.beeper) {
        run.beep = [beeper = context_.beeper] { beeper->Beep(); };
    }
    // Hiding is left to this hook, so the dialog stays up until RunBatch calls it. The isVisible
    // test after the run covers both a run that got this far and one that did not.
    run.beforeEntries = [this, main] {
        hide();
        if (main) {
            main->raise();
            main->activateWindow();
        }
    };
    // The file lists are read again only if something was done; the drive information is refreshed
    // either way.
    run.afterEntries = [this](bool anythingDone) {
        if (anythingDone && context_.refreshLists) {
            context_.refreshLists();
        }
        if (context_.refreshDriveInfo) {
            context_.refreshDriveInfo();
        }
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BatchRunResult result = RunBatch(entries_, options, run);
    QApplication::restoreOverrideCursor();
    (void)result;
    // Every end of a run shows the options again; Cancel closes them.
    if (!isVisible()) {
        show();
    }
    // The run may have put new files into the target folder, so the list is read again.
    FillFiles();
}

// Checks the name, hides the dialog, converts the picture and writes it, repeating the write as
// long as the user answers an error with retry. A missing picture or a refused name returns early
// and leaves the dialog open for another try.
void frmSave::SaveSingleImage() {
    if (!image_ || !image_->IsLoaded()) {
        ShowError(context_, QStringLiteral("There is no picture to save."),
                  QStringLiteral("Save As Error"));
        return;
    }
    const BatchOptions options = Options();
    const QByteArray name = fileName_->text().trimmed().toUtf8();
    const NameVerdict verdict = CheckBatchName(name, true, options.longNames);
    if (verdict.refused) {
        // A refusal may come without a text; then only the focus goes back to the name.
        if (!verdict.message.isEmpty()) {
            ShowError(context_, verdict.message, QStringLiteral("Save As Error"));
        }
        fileName_->setFocus();
        return;
    }
    const QByteArray target = common::WithSlash(target_) + name;
    // Hiding makes exec() end, but only once this handler has returned, so saved_ is settled
    // before SaveImageAs reads it.
    hide();
    if (QWidget* window = image_->window()) {
        window->raise();
    }
    QStringList lines{QStringLiteral("OVERWRITE = PROMPT")};
    if (options.format == kTif) {
        const QString tiff = SaveOptionsText(options);
        // The TIFF text is itself separated by carriage returns. It is split here so that the join
        // below yields one flat list, for example "OVERWRITE = PROMPT", "COMPRESS = ON",
        // "TIFF_COMPRESS = GROUP3".
        for (const QString& line : tiff.split(QChar('\r'), Qt::SkipEmptyParts)) {
            lines << line;
        }
    }
    ConversionSettings settings;
    settings.format = options.format;
    settings.jpegQuality = options.jpegQuality;
    settings.dither = image_->DitherMethod();
    image::SaveRequest request;
    request.target = target.toStdString();
    request.jpegQuality = options.jpegQuality;
    request.options = lines.join(QChar('\r')).toStdString();
    request.xDpi = image_->XResolution();
    request.yDpi = image_->YResolution();
    // Any answer other than Yes, including closing the box, counts as a refusal.
    request.askOverwrite = [this](const std::string& path) {
        context_.sounds->PlaySound(files::kQuestionSound);
        return context_.prompter->MessageBox(common::DisplayPath(QByteArray::fromStdString(path)) +
                                                 QStringLiteral("\nalready exists. Replace it?"),
                                             style::kYesNo + style::kQuestion,
                                             QStringLiteral("Save As")) == style::kReplyYes;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Converted once, before the loop, so a retry repeats only the writing.
    const image::Pixmap prepared = PreparedForFormat(image_->ShownPixmap(), settings);
    while (true) {
        const image::ImageError error = image::SaveImage(prepared, request);
        // NotReplaced ends the loop without an error message, and saved_ is then set to false.
        if (!error || error.code == image::ImageErrorCode::NotReplaced) {
            saved_ = !error;
            break;
        }
        // The wait cursor is lifted for the message and set again before the answer is looked at,
        // so that the one restore after the loop matches on every way out.
        QApplication::restoreOverrideCursor();
        const int decision = files::FileErrorMessage(FileErrorOfImageError(error.code),
                                                     *context_.prompter, *context_.sounds);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (decision != files::kRetryStep) {
            break;
        }
    }
    QApplication::restoreOverrideCursor();
    // Remembered after a failed save too, so the next opening starts in the same folder.
    context_.lastTarget = target_;
    if (saved_) {
        const QByteArray mainDir = context_.currentDir ? context_.currentDir() : QByteArray();
        // The main window's lists need reading again only if the file landed in the folder they
        // show. Both sides get a closing slash, so "/a" and "/a/" compare as equal.
        if (common::WithSlash(target_) == common::WithSlash(mainDir)) {
            if (context_.closeMedia) {
                context_.closeMedia();
            }
            if (context_.refreshLists) {
                context_.refreshLists();
            }
        }
        if (context_.fileSaved) {
            struct stat st {};
            // The size is read back from the disk; if stat fails, the file is still reported, with
            // size 0.
            context_.fileSaved(target, ::stat(target.constData(), &st) == 0 ? st.st_size : 0);
        }
        if (context_.refreshDriveInfo) {
            context_.refreshDriveInfo();
        }
    }
    // The window is already hidden; this sets the result and sends finished.
    done(saved_ ? QDialog::Accepted : QDialog::Rejected);
}

// Returns only when the user closes the dialog, whatever number of runs was started from it. Media
// are closed and the highlight is cleared before the dialog is built.
void OpenBatchOptions(BatchContext& context, QWidget* parent,
                      const std::vector<QByteArray>& entries, const QString& batchName) {
    if (entries.empty()) {
        ShowError(context, QStringLiteral("Nothing to do!"), QStringLiteral("Batch Error"));
        return;
    }
    // Only tested here. Holding the flag while the dialog is open would make RunBatchFromDialog
    // refuse each run, as it tests the same flag and takes it for itself.
    if (RefusedWhileBusy(context)) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (context.closeMedia) {
        context.closeMedia();
    }
    if (context.clearHighlight) {
        context.clearHighlight();
    }
    frmSave dialog(frmSave::Mode::kBatch, context, parent);
    dialog.SetBatch(entries, batchName);
    QApplication::restoreOverrideCursor();
    // A loop of its own rather than exec(): the run hides the dialog, which would end exec(),
    // and shows it again afterwards; Cancel and closing end it.
    QEventLoop loop;
    // finished comes from done() and not from hide(), so hiding the dialog for a run does not end
    // this loop.
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec();
}

// True only if a file was written; cancelling, a refused overwrite and a failed save all give
// false. exec() is enough here because the dialog is not shown again after it hides.
bool SaveImageAs(BatchContext& context, QWidget* parent, const image::ImageMan& image,
                 const QByteArray& sourcePath) {
    if (!image.IsLoaded() || RefusedWhileBusy(context)) {
        return false;
    }
    frmSave dialog(frmSave::Mode::kSingleImage, context, parent);
    dialog.SetImage(&image, sourcePath);
    dialog.exec();
    return dialog.Saved();
}

// Puts back the names recorded in the journal in the program's home folder and reports the outcome
// in one message. True only if the report says that all names are back. The context needs io,
// sounds and prompter set.
bool UndoLastRename(BatchContext& context, QWidget* parent) {
    (void)parent;
    if (RefusedWhileBusy(context)) {
        return false;
    }
    // Held until the function returns, so other file commands are refused while the result message
    // is open as well.
    BusyScope busy(context.busy);
    const UndoReport report =
        UndoLastRenames(common::WithSlash(context.home) + kRenameJournalName, *context.io);
    // A partial undo has changed names too, so the count decides and not overall success.
    if (context.refreshLists && report.restored > 0) {
        context.refreshLists();
    }
    QString text;
    // Tested first, so that a missing journal gets its own message whatever AllBack returns.
    if (!report.journalFound) {
        text = QStringLiteral("There is no batch rename to undo.");
    } else if (report.AllBack()) {
        text = QString::number(report.restored) + QStringLiteral(" names were put back.");
    } else {
        // With five names restored and one problem, the text starts "5 names were put back; these
        // were not:" and the problem follows on its own line.
        text = QString::number(report.restored) +
               QStringLiteral(" names were put back; these were not:\n") +
               report.problems.join(QChar('\n'));
    }
    const bool allBack = report.AllBack();
    context.sounds->PlaySound(allBack ? files::kInformationSound : files::kWarningSound);
    context.prompter->MessageBox(
        text, style::kOkOnly + (allBack ? style::kInformation : style::kExclamation),
        QStringLiteral("Undo last rename"));
    return allBack;
}

} // namespace kv::batch
