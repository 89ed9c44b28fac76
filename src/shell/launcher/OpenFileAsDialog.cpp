/*
 * Builds the list of types a file can be opened as and the modal dialog that shows it. Each entry
 * carries its table row as item data, so the row travels from OpenAsChoices through the combo box
 * to ChosenType without depending on the entry's position. The caller reads ChosenType after the
 * dialog was accepted.
 */
#include "shell/launcher/OpenFileAsDialog.h"

#include "common/DisplayName.h"
#include "common/PathBytes.h"
#include "shell/MediaTypes.h"
#include "shell/launcher/LauncherChoice.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::shell {

QList<std::pair<QString, int>> OpenAsChoices(const MediaTypeTable& table) {
    QList<std::pair<QString, int>> choices{{QStringLiteral("(Default)"), 0}};
    // Starts at 1 because row 0 is already in the list as "(Default)".
    for (int i = 1; i < table.MediaTypeCount(); ++i) {
        choices.push_back({table.ShortCode(i), i});
    }
    return choices;
}

OpenFileAsDialog::OpenFileAsDialog(const MediaTypeTable& table, const QByteArray& path,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("OpenFileAs"));
    setWindowTitle(QStringLiteral("Open File As"));
    setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(
        QStringLiteral("Open %1 as:").arg(common::DisplayPath(common::FileNameOf(path))), this);
    label->setObjectName(QStringLiteral("LblFile"));
    // Without this Qt would guess the format, and a file name holding something like "<b>" could
    // be shown as markup.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);

    types_.setObjectName(QStringLiteral("CboType"));
    for (const auto& [text, row] : OpenAsChoices(table)) {
        types_.addItem(text, row);
    }
    // findData gives -1 for a row that is not listed; the maximum turns that into index 0,
    // "(Default)".
    types_.setCurrentIndex(std::max(0, types_.findData(MediaTypeIndexOf(table, path))));
    // The layout makes the dialog the parent of types_, though it is a member. Members are
    // destroyed before the QDialog base deletes its children, so the box has left the child list
    // by then and is not deleted twice.
    layout->addWidget(&types_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("CmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int OpenFileAsDialog::ChosenType() const {
    return types_.currentData().toInt();
}

} // namespace kv::shell
