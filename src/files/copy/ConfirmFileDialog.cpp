/*
 * Builds the yes/no question shown before a file is copied, moved or written over another. The
 * constructor lays out one of two label grids and gives each button the reply code that closes the
 * dialog. A caller then fills the labels through the Show method that fits the kind, and reads the
 * code from exec().
 */
#include "files/copy/ConfirmFileDialog.h"

#include "files/copy/FileOperation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::files {

// The kind is fixed here: the two facts labels exist in the replace layout only and stay null in
// the copy layout.
ConfirmFileDialog::ConfirmFileDialog(Kind kind, QWidget* parent) : QDialog(parent) {
    const bool replace = kind == Kind::kReplace;
    setObjectName(replace ? QStringLiteral("CFR_Msg") : QStringLiteral("CFC_Msg"));
    setWindowTitle(replace ? QStringLiteral("Confirm File Replace")
                           : QStringLiteral("Confirm File Copy"));
    setModal(true);

    auto* grid = new QGridLayout;
    if (replace) {
        first_ = Label("Label1", QStringLiteral("Replace File: "));
        upper_ = Label("RF_lbl");
        upperFacts_ = Label("RF_lblS");
        lower_ = Label("WF_lbl");
        lowerFacts_ = Label("WF_lblS");
        grid->addWidget(first_, 0, 0);
        grid->addWidget(upper_, 0, 1);
        grid->addWidget(upperFacts_, 1, 1);
        grid->addWidget(Label("Label2", QStringLiteral("With File:")), 2, 0);
        grid->addWidget(lower_, 2, 1);
        grid->addWidget(lowerFacts_, 3, 1);
    } else {
        first_ = Label("Label2", QStringLiteral("Copy File: "));
        upper_ = Label("CF_lbl");
        lower_ = Label("TF_lbl");
        grid->addWidget(first_, 0, 0);
        grid->addWidget(upper_, 0, 1);
        grid->addWidget(Label("Label3", QStringLiteral("To:")), 1, 0);
        grid->addWidget(lower_, 1, 1);
    }
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    const struct {
        const char* name;
        const char* text;
        int reply;
    } rows[] = {{"CmdYes", "&Yes", kYes},
                {"CmdYesAll", "Yes to &All", kYesToAll},
                {"CmdNo", "&No", kNo},
                {"CmdCancel", "Cancel", kCancel}};
    for (const auto& row : rows) {
        auto* button = new QPushButton(QString::fromLatin1(row.text), this);
        button->setObjectName(QString::fromLatin1(row.name));
        // Qt makes buttons in a dialog auto-default, so the focused one would take Enter. With
        // that off, Enter stays with Yes wherever the focus is.
        button->setAutoDefault(false);
        // The click handler runs after this constructor has returned and the rows are gone, so it
        // captures its own copy of the code.
        const int reply = row.reply;
        connect(button, &QPushButton::clicked, this, [this, reply] { done(reply); });
        if (reply == kYes) {
            button->setDefault(true);
        }
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

QLabel* ConfirmFileDialog::Label(const char* name, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    // File names end up in these labels. Under Qt's automatic format, a name containing something
    // like <b> could be drawn as markup instead of shown as it is.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Replaces the title and heading set by the constructor, so op "Move" turns them into "Confirm
// File Move" and "Move File: ".
void ConfirmFileDialog::ShowCopy(const QString& op, const QString& source, const QString& target) {
    setWindowTitle(QStringLiteral("Confirm File ") + op);
    first_->setText(op + QStringLiteral(" File: "));
    upper_->setText(source);
    lower_->setText(target);
}

// Needs a dialog built with kReplace, since the facts labels are null otherwise. The order is the
// reverse of ShowCopy: here the target is on top and the source below.
void ConfirmFileDialog::ShowReplace(const QString& target, const QString& targetFacts,
                                    const QString& source, const QString& sourceFacts) {
    upper_->setText(target);
    upperFacts_->setText(targetFacts);
    lower_->setText(source);
    lowerFacts_->setText(sourceFacts);
}

// QDialog's own reject() would end with 0, which is kNoReply, so the dialog is closed with kCancel
// instead.
void ConfirmFileDialog::reject() {
    done(kCancel);
}

} // namespace kv::files
