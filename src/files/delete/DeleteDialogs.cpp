/*
 * Builds the modal dialogs that ask about deleting, renaming and creating, and reports the user's
 * answer. CFD_Msg is filled by Ask, run, and then read through Reply. The two name dialogs leave
 * their public fields to the caller, and their OK button first runs onOk, which decides whether
 * the dialog may close.
 */
#include "files/delete/DeleteDialogs.h"

#include "platform/desktop/Services.h"
#include "platform/desktop/help/ContextHelp.h"
#include "platform/desktop/help/HelpContexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kv::files {

namespace {

void Name(QWidget& widget, const char* name) {
    widget.setObjectName(QString::fromLatin1(name));
}

// OK, Cancel and Help in a column at the right, as the name dialogs have them.
QVBoxLayout* ButtonColumn(QPushButton& ok, QPushButton& cancel, QPushButton& help) {
    auto* column = new QVBoxLayout;
    ok.setText(QStringLiteral("O&K"));
    cancel.setText(QStringLiteral("Cancel"));
    help.setText(QStringLiteral("Help"));
    ok.setDefault(true);
    ok.setAutoDefault(true);
    // A button with auto-default set takes over Enter when it has the focus; with it off here,
    // Enter stays with OK.
    cancel.setAutoDefault(false);
    help.setAutoDefault(false);
    column->addWidget(&ok);
    column->addWidget(&cancel);
    column->addWidget(&help);
    column->addStretch();
    return column;
}

} // namespace

CFD_Msg::CFD_Msg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CFD_Msg"));
    setModal(true);
    Name(Label2, "Label2");
    Name(DF_lbl, "DF_lbl");
    Name(CmdYes, "CmdYes");
    Name(CmdYesAll, "CmdYesAll");
    Name(CmdNo, "CmdNo");
    Name(CmdCancel, "CmdCancel");
    CmdYes.setText(QStringLiteral("&Yes"));
    CmdYesAll.setText(QStringLiteral("Yes to &All"));
    CmdNo.setText(QStringLiteral("&No"));
    CmdCancel.setText(QStringLiteral("Cancel"));
    CmdYes.setDefault(true);
    // The path may hold characters that would otherwise be read as markup.
    DF_lbl.setTextFormat(Qt::PlainText);
    Label2.setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    auto* text = new QHBoxLayout;
    // The layouts make these members children of the dialog. They are destroyed before the QDialog
    // base and leave its child list then, so they are not deleted twice.
    text->addWidget(&Label2);
    text->addWidget(&DF_lbl, 1);
    layout->addLayout(text);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {&CmdYes, &CmdYesAll, &CmdNo, &CmdCancel}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(&CmdYes, &QPushButton::clicked, this, [this] { Answer(kReplyYesOk); });
    connect(&CmdYesAll, &QPushButton::clicked, this, [this] { Answer(kReplyYesToAll); });
    connect(&CmdNo, &QPushButton::clicked, this, [this] { Answer(kReplyNoSkip); });
    connect(&CmdCancel, &QPushButton::clicked, this, [this] { Answer(kReplyCancelled); });
}

void CFD_Msg::Ask(const QString& caption, const QString& label, const QString& shownPath,
                  bool noEnabled) {
    setWindowTitle(caption);
    Label2.setText(label);
    DF_lbl.setText(shownPath);
    CmdNo.setEnabled(noEnabled);
    // Without this, a dialog used again would start out with its last answer.
    reply_ = kNoReplyYet;
    // A dialog used again would otherwise keep the focus on the button pressed last.
    CmdYes.setFocus();
}

void CFD_Msg::Answer(int reply) {
    // The reply is kept and is also what exec() returns. kReplyYesOk has the value of
    // QDialog::Accepted, 1, but a cancel gives 4 and not QDialog::Rejected, 0, so compare the
    // result with the kReply values.
    reply_ = reply;
    done(reply);
}

// Esc and closing the window end here, and so give the same answer as the Cancel button.
void CFD_Msg::reject() {
    Answer(kReplyCancelled);
}

R_Input::R_Input(QWidget* parent, platform::HelpEngine* help) : QDialog(parent) {
    setObjectName(QStringLiteral("R_Input"));
    setWindowTitle(QStringLiteral("Rename"));
    setModal(true);
    Name(Label1, "Label1");
    Name(LabelFrom, "LabelFrom");
    Name(Text1, "Text1");
    Name(LabelTo, "LabelTo");
    Name(Text2, "Text2");
    Name(CmdOK, "CmdOK");
    Name(CmdCancel, "CmdCancel");
    Name(CmdHelp, "CmdHelp");
    Label1.setTextFormat(Qt::PlainText);
    LabelFrom.setText(QStringLiteral("&From:"));
    LabelFrom.setBuddy(&Text1);
    LabelTo.setText(QStringLiteral("&To:"));
    LabelTo.setBuddy(&Text2);

    auto* layout = new QHBoxLayout(this);
    auto* fields = new QGridLayout;
    fields->addWidget(&Label1, 0, 0, 1, 2);
    fields->addWidget(&LabelFrom, 1, 0);
    fields->addWidget(&Text1, 1, 1);
    fields->addWidget(&LabelTo, 2, 0);
    fields->addWidget(&Text2, 2, 1);
    fields->setColumnMinimumWidth(1, 260);
    layout->addLayout(fields, 1);
    layout->addLayout(ButtonColumn(CmdOK, CmdCancel, CmdHelp));
    platform::InstallDialogHelp(*this, CmdHelp, help, platform::help::kRename);
    connect(&CmdOK, &QPushButton::clicked, this, [this] {
        // An empty onOk closes at once. After false nothing here clears the fields, so the user
        // can correct what was typed.
        if (!onOk || onOk()) {
            accept();
        }
    });
    connect(&CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Serves both creating and renaming a directory, so the title and the help topic are left to the
// caller.
CD_Input::CD_Input(QWidget* parent, platform::HelpEngine* help, int helpContext) : QDialog(parent) {
    setObjectName(QStringLiteral("CD_Input"));
    setModal(true);
    Name(Label1, "Label1");
    Name(LabelName, "LabelName");
    Name(Text1, "Text1");
    Name(CmdOK, "CmdOK");
    Name(CmdCancel, "CmdCancel");
    Name(CmdHelp, "CmdHelp");
    Label1.setTextFormat(Qt::PlainText);
    LabelName.setText(QStringLiteral("&Name:"));
    LabelName.setBuddy(&Text1);

    auto* layout = new QHBoxLayout(this);
    auto* fields = new QGridLayout;
    fields->addWidget(&Label1, 0, 0, 1, 2);
    fields->addWidget(&LabelName, 1, 0);
    fields->addWidget(&Text1, 1, 1);
    fields->setColumnMinimumWidth(1, 260);
    layout->addLayout(fields, 1);
    layout->addLayout(ButtonColumn(CmdOK, CmdCancel, CmdHelp));
    platform::InstallDialogHelp(*this, CmdHelp, help, helpContext);
    connect(&CmdOK, &QPushButton::clicked, this, [this] {
        if (!onOk || onOk()) {
            accept();
        }
    });
    connect(&CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace kv::files
