/*
 * Lets the user type a new disk label and has a service apply it. Ok asks NextLabelStep what the
 * text calls for and either shows a message or goes to StartChange, which passes the label to the
 * service. The service's answer arrives in ChangeDone, which closes the dialog, tries again or
 * gives the text field back to the user. Between the two, changing_ is set and the dialog can be
 * neither confirmed nor cancelled.
 */
#include "files/attributes/frmLabel.h"

#include "files/FileErrors.h"
#include "files/attributes/LabelRules.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/help/ContextHelp.h"
#include "platform/desktop/help/HelpContexts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace kv::files {

frmLabel::frmLabel(const fs::Volume& volume, fs::LabelService& service,
                   platform::Prompter& prompter, const SoundPlayer& sounds,
                   platform::HelpEngine* help, QWidget* parent)
    : QDialog(parent), volume_(volume), service_(service), prompter_(prompter), sounds_(sounds),
      oldLabel_(
          QString::fromUtf8(volume.label.data(), static_cast<qsizetype>(volume.label.size()))) {
    setObjectName(QStringLiteral("frmLabel"));
    setWindowTitle(LabelTitle());

    auto* caption = new QLabel(QStringLiteral("Current Drive &Label:"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    caption->setBuddy(&Text1);
    Text1.setObjectName(QStringLiteral("Text1"));
    Text1.setParent(this);
    Text1.setText(oldLabel_);
    Text1.selectAll();

    CmdOK.setObjectName(QStringLiteral("CmdOK"));
    CmdOK.setText(QStringLiteral("O&K"));
    CmdOK.setDefault(true);
    CmdCancel.setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel.setText(QStringLiteral("Cancel"));
    CmdHelp.setObjectName(QStringLiteral("CmdHelp"));
    CmdHelp.setText(QStringLiteral("Help"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {&CmdOK, &CmdCancel, &CmdHelp}) {
        button->setParent(this);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(&Text1);
    layout->addLayout(buttons);

    connect(&CmdOK, &QPushButton::clicked, this, &frmLabel::Ok);
    connect(&CmdCancel, &QPushButton::clicked, this, &frmLabel::reject);
    platform::InstallDialogHelp(*this, CmdHelp, help, platform::help::kLabelDisk);
}

// If the dialog is destroyed during a change, ChangeDone will not run for it, so the
// application-wide wait cursor must be taken back here.
frmLabel::~frmLabel() {
    SetChanging(false);
}

// Escape and the window's close button come through here too, not just Cancel, so disabling that
// button alone would not keep the dialog open.
void frmLabel::reject() {
    if (changing_) {
        return; // the change goes on whether the dialog is there or not: wait for its answer
    }
    QDialog::reject();
}

void frmLabel::Ok() {
    if (changing_) {
        return;
    }
    const QString text = Text1.text();
    switch (NextLabelStep(text, oldLabel_, volume_.fsType)) {
    case LabelStep::NoLabelChosen:
        sounds_.PlaySound(kStopSound);
        prompter_.MessageBox(NoLabelChosenText(), platform::kOkOnly + platform::kCritical,
                             LabelErrorTitle());
        return;
    case LabelStep::AskRemove:
        sounds_.PlaySound(kQuestionSound);
        if (prompter_.MessageBox(RemoveLabelQuestion(), platform::kYesNo + platform::kQuestion,
                                 LabelTitle()) == platform::kReplyYes) {
            // An empty label stands for removal and takes the same path as a new one, including
            // Retry after an error.
            StartChange({});
        }
        return;
    case LabelStep::IllegalCharacters:
        sounds_.PlaySound(kStopSound);
        prompter_.MessageBox(IllegalLabelText(), platform::kOkOnly + platform::kCritical,
                             LabelErrorTitle());
        return;
    case LabelStep::TooLong:
        sounds_.PlaySound(kStopSound);
        prompter_.MessageBox(LabelTooLongText(volume_.fsType),
                             platform::kOkOnly + platform::kCritical, LabelErrorTitle());
        return;
    case LabelStep::Set:
        StartChange(text);
        return;
    }
}

void frmLabel::StartChange(const QString& label) {
    // Must come before the call to the service: if the answer came back before SetLabel returned,
    // locking afterwards would leave the dialog locked for good.
    SetChanging(true);
    // The answer may come after the dialog is gone. The QPointer is null by then, and the callback
    // does nothing.
    QPointer<frmLabel> self(this);
    service_.SetLabel(volume_, label.toUtf8().toStdString(), [self, label](fs::FileError error) {
        if (self) {
            self->ChangeDone(error, label);
        }
    });
}

void frmLabel::ChangeDone(fs::FileError error, const QString& label) {
    // Unlocks first, so that an error box appears without the wait cursor and Text1 is enabled
    // again when it is given the focus below.
    SetChanging(false);
    if (!error) {
        accept();
        return;
    }
    // Retry sends the same label again without another look at the field. After any other decision
    // the dialog stays open with the typed text.
    if (FileErrorMessage(error.code, prompter_, sounds_) == kRetryStep) {
        StartChange(label);
        return;
    }
    Text1.setFocus();
}

void frmLabel::SetChanging(bool changing) {
    // Override cursors form a stack, so each one set needs exactly one restore. Ignoring a call
    // that changes nothing keeps them paired and lets the destructor call this unconditionally.
    if (changing == changing_) {
        return;
    }
    changing_ = changing;
    for (QWidget* control : {static_cast<QWidget*>(&Text1), static_cast<QWidget*>(&CmdOK),
                             static_cast<QWidget*>(&CmdCancel)}) {
        control->setEnabled(!changing);
    }
    if (changing) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

} // namespace kv::files
