/*
 * Lets the user pick the folder a move or copy goes to. Each change of folder, whether from the
 * list, the drive box, the buttons or the start, goes through ChangeTo, which lists the folder
 * first and then brings current_, the list, the shown path and the drive box into line. Target()
 * so names a folder that could be listed, or nothing if none could. filling_ is set while the code
 * itself changes the list or the box, so that its own changes are not taken for the user's
 * choices.
 */
#include "files/copy/TargetDialog.h"

#include "common/DisplayName.h"
#include "files/FileErrors.h"
#include "files/copy/CopyMessages.h"
#include "files/copy/FileOperation.h"
#include "files/copy/TargetFolders.h"
#include "platform/fs/ErrorCodes.h"
#include "platform/fs/Listing.h"
#include "platform/fs/Volumes.h"

#include <QCollator>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace kv::files {

namespace {

// A volume without a known root counts as lying on "/".
QByteArray RootOf(const QByteArray& folder) {
    const fs::Volume volume = fs::VolumeOf(folder.toStdString());
    return QByteArray::fromStdString(volume.drive.empty() ? "/" : volume.drive);
}

} // namespace

TargetDialog::TargetDialog(const QString& op, Services services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("MC_Input"));
    setWindowTitle(op);
    setModal(true);

    auto* heading = new QLabel(QStringLiteral("Target Directory is:"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    shown_ = new QLabel(this);
    shown_->setObjectName(QStringLiteral("Label2"));
    shown_->setTextFormat(Qt::PlainText);
    auto* driveLabel = new QLabel(QStringLiteral("Target &Drive:"), this);
    drives_ = new QComboBox(this);
    drives_->setObjectName(QStringLiteral("Drive1"));
    driveLabel->setBuddy(drives_);
    auto* folderLabel = new QLabel(QStringLiteral("Directory:"), this);
    folders_ = new QListWidget(this);
    folders_->setObjectName(QStringLiteral("Dir1"));
    folders_->setMinimumHeight(180);

    // The names are needed below: findChild looks the buttons up by them.
    const struct {
        const char* name;
        const char* text;
    } rows[] = {{"CmdOK", "O&K"},
                {"CmdCancel", "Cancel"},
                {"CmdCD", "Cr&eate"},
                {"Cmd_Win", "&Windows"},
                {"CmdHelp", "Help"}};
    auto* buttons = new QVBoxLayout;
    for (const auto& row : rows) {
        auto* button = new QPushButton(QString::fromLatin1(row.text), this);
        button->setObjectName(QString::fromLatin1(row.name));
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* ok = findChild<QPushButton*>(QStringLiteral("CmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { done(kYes); });
    connect(findChild<QPushButton*>(QStringLiteral("CmdCancel")), &QPushButton::clicked, this,
            &TargetDialog::reject);
    connect(findChild<QPushButton*>(QStringLiteral("Cmd_Win")), &QPushButton::clicked, this,
            [this] { ChangeTo(services_.mainWindowDir); });
    auto* create = findChild<QPushButton*>(QStringLiteral("CmdCD"));
    create->setEnabled(static_cast<bool>(services_.createDirectory));
    connect(create, &QPushButton::clicked, this, [this] {
        // The new folder only shows once current_ is listed again.
        if (services_.createDirectory && services_.createDirectory(current_)) {
            ChangeTo(current_);
        }
    });
    // The Help button is wired by whoever installs the dialog's help (it knows the engine).

    auto* left = new QGridLayout;
    left->addWidget(heading, 0, 0);
    left->addWidget(shown_, 1, 0);
    left->addWidget(driveLabel, 2, 0);
    left->addWidget(drives_, 3, 0);
    left->addWidget(folderLabel, 4, 0);
    left->addWidget(folders_, 5, 0);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    setMinimumWidth(440);

    connect(folders_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (!filling_) {
            // toByteArray gives a copy that lasts for the call; `item` itself is deleted when the
            // list is refilled.
            ChangeTo(item->data(Qt::UserRole).toByteArray());
        }
    });
    connect(drives_, &QComboBox::activated, this, &TargetDialog::DriveChosen);

    FillDrives();
    // An empty mainWindowDir already means "/" here; one that cannot be read falls back to it.
    if (!ChangeTo(services_.mainWindowDir)) {
        ChangeTo(QByteArrayLiteral("/"));
    }
}

void TargetDialog::FillDrives() {
    filling_ = true;
    FillDriveBox(*drives_);
    filling_ = false;
}

void TargetDialog::DriveChosen(int index) {
    if (filling_ || index < 0) {
        return;
    }
    // ChangeTo has tried the main folder itself by then, unless mainWindowDir is empty; this call
    // then opens "/".
    if (!ChangeTo(drives_->itemData(index).toByteArray())) {
        ChangeTo(services_.mainWindowDir);
    }
}

bool TargetDialog::ChangeTo(const QByteArray& folder) {
    QByteArray wanted = folder.isEmpty() ? QByteArrayLiteral("/") : folder;
    if (!wanted.endsWith('/')) {
        wanted += '/';
    }
    // Nothing in the dialog changes until the folder has been listed, so a failure leaves the old
    // state for the fallback below.
    auto listed = fs::ListSubdirectories(wanted.toStdString(), services_.hiddenShown);
    if (!listed.ok()) {
        if (services_.prompter && services_.sounds) {
            FileErrorMessage(listed.error.code, *services_.prompter, *services_.sounds);
        }
        // The comparison ends the recursion when the main folder itself cannot be read; it needs
        // mainWindowDir to end in "/", as `wanted` does. The answer is false even if the fallback
        // worked, because `folder` was not opened.
        if (wanted != services_.mainWindowDir && !services_.mainWindowDir.isEmpty()) {
            ChangeTo(services_.mainWindowDir);
        }
        return false;
    }
    std::vector<QByteArray> children;
    for (const std::string& name : listed.value) {
        children.push_back(QByteArray::fromStdString(name));
    }
    QCollator order;
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(children.begin(), children.end(), [&](const QByteArray& a, const QByteArray& b) {
        // By number and without regard to case: "disk2" comes before "disk10". Names that compare
        // equal, such as "A" and "a", go by their bytes, which gives them a fixed order.
        const int c = order.compare(common::DisplayPath(a), common::DisplayPath(b));
        return c != 0 ? c < 0 : a < b;
    });
    current_ = wanted;
    FillFolders(children);
    shown_->setText(ShownPath(current_));
    const int drive = drives_->findData(RootOf(current_));
    // A root that the box does not list leaves its choice as it was.
    if (drive >= 0) {
        filling_ = true;
        drives_->setCurrentIndex(drive);
        filling_ = false;
    }
    return true;
}

void TargetDialog::FillFolders(const std::vector<QByteArray>& children) {
    filling_ = true;
    folders_->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int currentRow = 0;
    const auto lines = FolderLines(RootOf(current_), current_, children);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const FolderLine& line = lines[i];
        auto* item = new QListWidgetItem(
            line.open ? open : closed,
            QString(line.depth * 2, QLatin1Char(' ')) + common::DisplayPath(line.name), folders_);
        // The item keeps the path as bytes, since its text is indented, made fit to show and holds
        // just the name.
        item->setData(Qt::UserRole, line.path);
        if (line.path == current_) {
            currentRow = static_cast<int>(i);
        }
    }
    // For "/usr/lib/" under "/" the lines are "/", "usr" and "lib", then the subfolders, so row 2
    // is selected.
    folders_->setCurrentRow(currentRow);
    filling_ = false;
}

void TargetDialog::reject() {
    // Cancel leaves the main window's folder as it was; nothing here changed it.
    done(kCancel);
}

} // namespace kv::files
