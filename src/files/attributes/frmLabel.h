#pragma once

#include "files/SoundPlayer.h"
#include "platform/desktop/Services.h"
#include "platform/fs/VolumeLabel.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace kv::files {

// The disk label dialog: the label the drive had when it opened, typed over in Text1. OK
// checks the text, asks before removing a label, and hands the change to the label service;
// the dialog waits for its answer without blocking, accepts when the label was changed and
// stays open with the file error shown when it was not.
class frmLabel final : public QDialog {
    Q_OBJECT
public:
    frmLabel(const fs::Volume& volume, fs::LabelService& service, platform::Prompter& prompter,
             const SoundPlayer& sounds, platform::HelpEngine* help, QWidget* parent = nullptr);
    ~frmLabel() override;

    QLineEdit Text1;
    QPushButton CmdOK;
    QPushButton CmdCancel;
    QPushButton CmdHelp;

    // True while the service has not answered.
    bool Changing() const { return changing_; }

public slots:
    void reject() override;

private:
    void Ok();
    void StartChange(const QString& label);
    void ChangeDone(fs::FileError error, const QString& label);
    void SetChanging(bool changing);

    fs::Volume volume_;
    fs::LabelService& service_;
    platform::Prompter& prompter_;
    const SoundPlayer& sounds_;
    QString oldLabel_;
    bool changing_ = false;
};

} // namespace kv::files
