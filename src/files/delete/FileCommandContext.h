#pragma once

#include "files/AttributeAnswer.h"
#include "files/SoundPlayer.h"
#include "files/copy/ProgressUi.h"
#include "platform/desktop/Services.h"
#include "platform/fs/tree/Trash.h"
#include "platform/fs/tree/TreeDelete.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

namespace kv::files {

// One question of the delete confirmation dialog.
struct DeleteQuestion {
    QString caption; // "Confirm File Delete" or "Confirm Directory Delete"
    QString label;   // "Delete File: ", "Delete File:" or "Delete Directory:"
    QByteArray path; // shown shortened
    bool noEnabled = true;
};

// What delete, rename and create directory are given by the window that runs them.
struct FileCommandContext {
    platform::Prompter* prompter = nullptr;
    const SoundPlayer* sounds = nullptr;
    platform::HelpEngine* help = nullptr;
    QWidget* parent = nullptr;
    QString appTitle = QStringLiteral("Kestrelvista 95");

    // The switches, as the settings hold them when the command starts.
    int confirmDelete = 1; // WINFILE.INI ConfirmDelete
    int confirmSubDel = 1; // WINFILE.INI ConfirmSubDel
    bool moveToTrash = false;

    fs::ProtectedFolders protectedFolders;
    fs::TrashPlaces trash;

    // The attribute question for a file (its index in the selection, or -1 for a file of a
    // folder being deleted); empty: every file continues.
    std::function<AttributeAnswer(const QByteArray& path, int index)> attributeQuestion;
    // The delete confirmation; empty: the dialog CFD_Msg. Answers a DialogReply.
    std::function<int(const DeleteQuestion&)> confirm;
    // Lets go of the open media element before files are touched.
    std::function<void()> closeMedia;
    // The progress window of a delete of selected files; null: none is shown.
    ProgressUi* progress = nullptr;
};

} // namespace kv::files
