#pragma once

#include "files/SoundPlayer.h"
#include "platform/desktop/Services.h"

#include <QByteArray>
#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;

namespace kv::files {

// The target dialog of a move or copy (MC_Input): a drive list, the folders of the current
// drive, and the target shown above them. exec() answers 1 for OK and 4 for Cancel; Target()
// is then the chosen folder, ending in "/".
class TargetDialog final : public QDialog {
public:
    struct Services {
        platform::Prompter* prompter = nullptr;
        const SoundPlayer* sounds = nullptr;
        // The main window's folder (Cmd_Win, and where an unreadable folder returns to).
        QByteArray mainWindowDir;
        bool hiddenShown = false;
        // Opens the create-directory dialog over a folder; true when one was made. Empty: the
        // Create button is disabled.
        std::function<bool(const QByteArray& parent)> createDirectory;
    };

    TargetDialog(const QString& op, Services services, QWidget* parent);

    QByteArray Target() const { return current_; }
    // Makes `folder` the current one; false (and a file error message) when it cannot be read.
    bool ChangeTo(const QByteArray& folder);

    void reject() override;

private:
    void FillDrives();
    void FillFolders(const std::vector<QByteArray>& children);
    void DriveChosen(int index);

    Services services_;
    QByteArray current_;
    QLabel* shown_;
    QComboBox* drives_;
    QListWidget* folders_;
    bool filling_ = false;
};

} // namespace kv::files
