#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace kv::platform {
class HelpEngine;
}

namespace kv::files {

// The replies of the file-management dialogs.
enum DialogReply : int {
    kNoReplyYet = 0,
    kReplyYesOk = 1,
    kReplyYesToAll = 2,
    kReplyNoSkip = 3,
    kReplyCancelled = 4,
};

// "Confirm File Delete" / "Confirm Directory Delete": Yes, Yes to All, No and Cancel; Enter
// is Yes, Esc Cancel.
class CFD_Msg : public QDialog {
public:
    explicit CFD_Msg(QWidget* parent = nullptr);

    // Sets the caption, the label, the shown path and whether No may be pressed.
    void Ask(const QString& caption, const QString& label, const QString& shownPath,
             bool noEnabled);
    int Reply() const { return reply_; }

    QLabel Label2;
    QLabel DF_lbl;
    QPushButton CmdYes;
    QPushButton CmdYesAll;
    QPushButton CmdNo;
    QPushButton CmdCancel;

protected:
    void reject() override;

private:
    void Answer(int reply);
    int reply_ = kNoReplyYet;
};

// "Rename": the name in the current directory (From) and the new one (To).
class R_Input : public QDialog {
public:
    R_Input(QWidget* parent, platform::HelpEngine* help);

    // Run by OK; true closes the dialog, false leaves it open for another try.
    std::function<bool()> onOk;

    QLabel Label1;
    QLabel LabelFrom;
    QLineEdit Text1;
    QLabel LabelTo;
    QLineEdit Text2;
    QPushButton CmdOK;
    QPushButton CmdCancel;
    QPushButton CmdHelp;
};

// "Create Directory" / "Rename Directory": one name in the directory shown.
class CD_Input : public QDialog {
public:
    CD_Input(QWidget* parent, platform::HelpEngine* help, int helpContext);

    std::function<bool()> onOk;

    QLabel Label1;
    QLabel LabelName;
    QLineEdit Text1;
    QPushButton CmdOK;
    QPushButton CmdCancel;
    QPushButton CmdHelp;
};

} // namespace kv::files
