#include "shell/files/AttributeCommands.h"

#include "app/Session.h"
#include "common/PathBytes.h"
#include "files/attributes/LabelRules.h"
#include "files/attributes/frmAttrQky.h"
#include "files/attributes/frmLabel.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/WindowEffect.h"
#include "platform/fs/Attributes.h"
#include "shell/FM1.h"
#include "shell/commands/CommandRoutes.h"

#include <QCheckBox>
#include <QTimer>

namespace kv::shell {

namespace {

// The selection and the current directory as the attribute steps read them.
info::AttributeContext& SyncedContext(FM1& window, app::Session& session) {
    info::AttributeContext& context = window.attributes;
    context.SelectedNames = session.selection.SelectedNames;
    context.ActiveList = session.selection.ActiveList;
    context.FileListPath = common::WithoutSlash(session.currentDir);
    context.CurrentMediaFile = window.CurrentMediaFile;
    context.prompter = session.services.prompter.get();
    context.sounds = &window.MessageSoundPlayer();
    return context;
}

// The attributes page ticked again from the file it describes, after that file may have
// changed.
void RefreshAttributePage(FM1& window) {
    if (window.CurrentMediaFile.isEmpty()) {
        return;
    }
    const auto got = fs::GetAttributes(window.CurrentMediaFile.toStdString());
    if (got.ok()) {
        window.InfoPanel1.SetAttributeBoxes(info::FlagsFromBits(got.value));
    }
}

// Shows the properties dialog over the flags of the last check; OK applies them to the
// target that check chose. Opened by the attribute question, the selection stays as it is.
void RunPropertiesDialog(FM1& window, app::Session& session, bool fromQuestion) {
    info::AttributeContext& context = SyncedContext(window, session);
    files::frmAttrQky dialog(
        info::BitsFromFlags(context.flags), window.DriveSize.text(), window.Label1.text(),
        [&context](unsigned bits) {
            context.flags = info::FlagsFromBits(bits);
            info::ApplyFileAttributes(context);
        },
        session.services.help.get(), &window);
    platform::ShowWithEffect(&dialog, 20, true, session.EffectsOn());
    if (dialog.result() != QDialog::Accepted) {
        context.DialogReply = 4;
    } else {
        RefreshAttributePage(window);
    }
    if (!fromQuestion) {
        const int list = session.selection.ActiveList;
        window.ClearListSelection(list);
        window.UpdateSelection(list);
    }
}

} // namespace

void ShowProperties(FM1& window, app::Session& session) {
    if (session.FileOperationBusy) {
        session.services.sounds->Beep();
        return;
    }
    if (session.selection.SelectedNames.isEmpty()) {
        return;
    }
    if (MediaPlayer* player = window.Player()) {
        player->CloseMedia();
    }
    info::AttributeContext& context = SyncedContext(window, session);
    // The boxes start from the first selected file; OK writes every selected one.
    info::CheckFileAttributes(false, 0, info::kCheckSelectionEntry, {}, context);
    context.AttrTargetMode = info::kTargetSelection;
    RunPropertiesDialog(window, session, false);
}

void ShowLabelDisk(FM1& window, app::Session& session, const std::vector<fs::Volume>& volumes,
                   const std::function<fs::LabelService&()>& labels) {
    if (session.FileOperationBusy) {
        session.services.sounds->Beep();
        return;
    }
    const files::SoundPlayer& sounds = window.MessageSoundPlayer();
    const fs::Volume volume = fs::VolumeOf(session.currentDir.toStdString(), volumes);
    const QString refusal = files::LabelRefusal(volume);
    if (!refusal.isEmpty()) {
        sounds.PlaySound(files::kInformationSound);
        session.services.prompter->MessageBox(refusal, platform::kOkOnly + platform::kInformation,
                                              files::LabelTitle());
        return;
    }
    files::frmLabel dialog(volume, labels(), *session.services.prompter, sounds,
                           session.services.help.get(), &window);
    platform::ShowWithEffect(&dialog, 20, true, session.EffectsOn());
    if (dialog.result() == QDialog::Accepted) {
        // The drive list shows the labels, read from the device links the system renames
        // shortly after the change: once now and once when the links have followed.
        window.DrivesChanged();
        // A timer of the window's own, so that it goes with the window.
        auto* again = new QTimer(&window);
        again->setSingleShot(true);
        QObject::connect(again, &QTimer::timeout, &window, [&window, again] {
            again->deleteLater();
            window.DrivesChanged();
        });
        again->start(1500);
    }
}

void ApplyAttributeBoxes(FM1& window, app::Session& session) {
    info::AttributeContext& context = SyncedContext(window, session);
    info::InfoPanel& panel = window.InfoPanel1;
    // The boxes belong to the file the panel describes; without one they change nothing.
    if (session.FileOperationBusy || !panel.InfoShown || window.CurrentMediaFile.isEmpty()) {
        if (session.FileOperationBusy) {
            session.services.sounds->Beep();
        }
        if (window.CurrentMediaFile.isEmpty()) {
            panel.SetAttributeBoxes({});
        } else {
            RefreshAttributePage(window);
        }
        return;
    }
    context.names = info::FileNamesOf(window.CurrentMediaFile);
    info::AttributeFlags asked;
    asked.AttrReadOnly = panel.Check3D1[0]->isChecked();
    asked.AttrArchive = panel.Check3D1[1]->isChecked();
    asked.AttrHidden = panel.Check3D1[2]->isChecked();
    asked.AttrSystem = panel.Check3D1[3]->isChecked();
    context.flags = asked;
    context.AttrTargetMode = info::kTargetCurrentFile;
    info::ApplyFileAttributes(context);
    // What the file has now, a refused change included.
    info::CheckFileAttributes(false, 0, info::kCheckCurrentFile, {}, context);
    panel.SetAttributeBoxes(context.flags);
}

void WireAttributeCommands(FM1& window, app::Session& session, CommandRoutes& routes,
                           std::shared_ptr<fs::LabelService> labels) {
    routes.properties = [&window, &session] { ShowProperties(window, session); };
    routes.labelDisk = [&window, &session, labels]() mutable {
        fs::VolumeSources sources;
        sources.querySpace = false;
        // The disk service is reached only when a label is to be changed.
        ShowLabelDisk(window, session, fs::ListVolumes(sources), [&labels]() -> fs::LabelService& {
            if (!labels) {
                labels = fs::MakeDiskLabelService();
            }
            return *labels;
        });
    };

    info::AttributeContext& context = window.attributes;
    context.showPropertiesDialog = [&window, &session] {
        RunPropertiesDialog(window, session, true);
    };
    context.closeMedia = [&window] { window.CloseMedia(); };
    context.updateMainCaption = [&window] { window.UpdateMainCaption(); };
    context.showDirectoryTotals = [&window] { window.ShowDirectoryTotals(); };
    context.refreshFileList = [&window] { window.RefreshFileList(); };

    for (QCheckBox* box : window.InfoPanel1.Check3D1) {
        QObject::connect(box, &QCheckBox::clicked, &window,
                         [&window, &session] { ApplyAttributeBoxes(window, session); });
    }
}

} // namespace kv::shell
