/*
 * Carries out the batch list's commands: filling, trimming, reordering, loading, saving and
 * playing it. LstBatch itself is the one store of entries, so saving reads the paths back from its
 * items. A button's click reaches a command, which as a rule asks Starting first, then changes the
 * list with its signals blocked and brings the buttons, totals or selection up to date by direct
 * calls. The row arithmetic comes from RemovalSteps and CheckMove, and media is closed before rows
 * are removed or moved. Work belonging to other parts goes through hooks, which are looked up when
 * a command runs.
 */
#include "batch/list/BatchList.h"

#include "app/Session.h"
#include "batch/list/BatchFileDialog.h"
#include "batch/list/BatchListEdits.h"
#include "batch/list/BatchPage.h"
#include "common/DisplayName.h"
#include "common/PathBytes.h"
#include "common/SignedNumber.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/help/HelpContexts.h"
#include "platform/formats/kvb/BatchFile.h"
#include "platform/formats/kvb/BatchFileIo.h"
#include "platform/formats/kvb/EntryLookup.h"
#include "platform/fs/ErrorCodes.h"
#include "settings/InitOptions.h"
#include "settings/VolumeString.h"
#include "shell/FM1.h"
#include "shell/prefs/Preferences.h"

#include <QApplication>
#include <QFile>
#include <QSignalBlocker>
#include <sys/stat.h>

namespace kv::batch {

namespace {

namespace kvb = formats::kvb;

// lstat looks at the name itself and does not follow a link. A link whose target is gone therefore
// still exists here: saving over it asks about replacing, and an entry naming it is not reported
// as missing.
bool Exists(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// An entry's full path: its stored bytes, or its text for an entry put in as text only.
QByteArray EntryPathOf(const QListWidgetItem& item) {
    const QVariant stored = item.data(Qt::UserRole);
    return stored.isValid() ? stored.toByteArray() : QFile::encodeName(item.text());
}

// The hourglass while a batch file is read or written, on every way out.
class Hourglass {
public:
    // Qt keeps override cursors on a stack, so each push here needs exactly one pop in the
    // destructor.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time and take away one that somebody else had set.
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace

QString BatchTitleOf(const QByteArray& path) {
    return common::DisplayPath(common::FileNameOf(path));
}

// The window is the QObject parent and deletes this object with itself. The session and the page
// are held by reference, so both must outlive it, and the page's buttons must already exist
// because they are connected here by index.
BatchList::BatchList(app::Session& session, shell::FM1& window, BatchPage& page)
    : QObject(&window), session_(session), window_(window), page_(page) {
    setObjectName("BatchList");
    const auto connectButton = [this](QAbstractButton* button, void (BatchList::*command)()) {
        connect(button, &QAbstractButton::clicked, this, command);
    };
    connectButton(page.CmdBatch[0], &BatchList::AddSelectionToBatch);
    connectButton(page.CmdAdd2Batch, &BatchList::AddSelectionToBatch);
    connectButton(page.CmdBatch[1], &BatchList::RemoveSelectedFromBatch);
    connectButton(page.CmdBatch[2], &BatchList::ClearBatch);
    connectButton(page.CmdBatch[3], &BatchList::AppendBatch);
    connectButton(page.CmdBatch[4], &BatchList::Process);
    connectButton(page.CmdBatch[5], &BatchList::Help);
    connectButton(page.Image6[0], &BatchList::OpenBatch);
    connectButton(page.Image6[1], &BatchList::SaveBatch);
    connectButton(page.Image6[2], &BatchList::MoveBatchEntryUp);
    connectButton(page.Image6[3], &BatchList::MoveBatchEntryDown);
    connectButton(page.PlayBatch, &BatchList::PlayBatch);
    // The undo hook is tested before the refusal hook, because the refusal tells the user
    // something; with no undo set, a click stays silent. Both are read at click time, so they may
    // be filled in after construction.
    connect(page.CmdUndoRename, &QAbstractButton::clicked, this, [this] {
        if (hooks.undoLastRename && !(hooks.refuseDuringAutoPlay && hooks.refuseDuringAutoPlay())) {
            hooks.undoLastRename();
        }
    });
    // The start-up sets the same name once the settings are read.
    if (session.currentBatchName.isEmpty()) {
        session.currentBatchName = QStringLiteral("DEFAULT.KVB");
    }
    page.BatchName->setText(session.currentBatchName);
    // The page starts with its buttons greyed for an empty list; this matches them to whatever the
    // list holds now.
    UpdateBatchButtons();
}

std::vector<QByteArray> BatchList::Entries() const {
    std::vector<QByteArray> entries;
    const QListWidget& list = window_.LstBatch;
    entries.reserve(static_cast<std::size_t>(list.count()));
    for (int row = 0; row < list.count(); ++row) {
        entries.push_back(EntryPathOf(*list.item(row)));
    }
    return entries;
}

// Duplicates are not looked for, so a path added twice is listed twice. The buttons and the count
// are not touched either: a caller that changes the number of entries calls UpdateBatchButtons
// afterwards.
void BatchList::AppendEntry(const QByteArray& path) {
    auto* item = new QListWidgetItem(common::DisplayPath(path));
    // These bytes, not the shown text, are what EntryPathOf gives to saving and to the check for
    // missing files.
    item->setData(Qt::UserRole, path);
    window_.LstBatch.addItem(item);
}

void BatchList::Beep() {
    if (session_.services.sounds) {
        session_.services.sounds->Beep();
    }
}

void BatchList::PlayMessageSound(int kind) {
    window_.MessageSoundPlayer().PlaySound(kind);
}

// The refusal comes before the flash, so a refused command leaves its button still. Commands on
// picture buttons pass null and have no flash. Callers return at once on false, since the hook has
// already told the user.
bool BatchList::Starting(QWidget* pressed) {
    if (hooks.refuseDuringAutoPlay && hooks.refuseDuringAutoPlay()) {
        return false;
    }
    if (pressed) {
        window_.Flash(pressed, 6);
    }
    return true;
}

// A hook replaces the dialog entirely: its empty answer counts as a cancel and does not fall back
// to the program's own dialog.
QByteArray BatchList::ChooseFile(BatchDialogMode mode) {
    if (hooks.chooseBatchFile) {
        return hooks.chooseBatchFile(mode);
    }
    return ShowBatchFileDialog(&window_, mode, session_.currentDir, session_.currentBatchName,
                               session_.services.help.get());
}

void BatchList::AddSelectionToBatch() {
    if (!Starting(page_.CmdBatch[0])) {
        return;
    }
    shell::Selection& selection = session_.selection;
    if (selection.SelectedCount == 0) {
        Beep();
        return;
    }
    int refused = 0;
    {
        // Keeps the list from announcing each new row. The block ends with this scope, before the
        // selection is cleared and the totals are shown.
        const QSignalBlocker quiet(window_.LstBatch);
        for (const QByteArray& name : selection.SelectedNames) {
            // One entry is one line of a batch file.
            if (name.contains('\n') || name.contains('\r')) {
                // The other names still go in: of five selected files with one such name, four are
                // added and the message at the end reports one.
                ++refused;
                continue;
            }
            AppendEntry(name);
        }
    }
    // Comes after the loop, which is still reading the selection's names.
    window_.ClearListSelection(selection.ActiveList);
    UpdateBatchButtons();
    window_.ShowDirectoryTotals();
    if (refused > 0) {
        PlayMessageSound(platform::kExclamation);
        session_.services.prompter->MessageBox(
            QStringLiteral("A file whose name holds a line break cannot be put in the batch "
                           "list.\n%1 file(s) were left out.")
                .arg(refused),
            platform::kExclamation, QStringLiteral("Batch Listbox"));
    }
}

void BatchList::RemoveSelectedRows() {
    // The positions come from the batch list's own selection.
    const int count = window_.LstBatch.count();
    // Gathered from the top row down, because RemovalSteps counts on ascending positions.
    std::vector<int> selected;
    for (int row = 0; row < count; ++row) {
        if (window_.LstBatch.item(row)->isSelected()) {
            selected.push_back(row);
        }
    }
    window_.CloseMedia();
    RemoveRows(RemovalSteps(count, selected));
    window_.ShowDirectoryTotals();
}

// Each step is a row number at the moment of its removal, so the steps must run in the given
// order. For selected rows 1 and 3 they are 1 and 2, as the old row 3 has moved up by then.
// takeItem gives up ownership of the item, hence the delete.
void BatchList::RemoveRows(const std::vector<int>& steps) {
    const QSignalBlocker quiet(window_.LstBatch);
    for (int row : steps) {
        delete window_.LstBatch.takeItem(row);
    }
}

void BatchList::RemoveSelectedFromBatch() {
    if (!Starting(page_.CmdBatch[1])) {
        return;
    }
    const int count = window_.LstBatch.count();
    // An empty list beeps but still goes on to clear the active list's selection and refresh the
    // buttons, unlike ClearBatch, which stops after the beep.
    if (count == 0) {
        Beep();
    } else {
        RemoveSelectedRows();
    }
    window_.ClearListSelection(session_.selection.ActiveList);
    UpdateBatchButtons();
}

void BatchList::ClearBatch() {
    if (!Starting(page_.CmdBatch[2])) {
        return;
    }
    if (window_.LstBatch.count() == 0) {
        Beep();
        return;
    }
    window_.CloseMedia();
    {
        // One clear would otherwise be announced to the list's listeners; what depends on the list
        // is refreshed by the calls below.
        const QSignalBlocker quiet(window_.LstBatch);
        window_.LstBatch.clear();
    }
    window_.ClearListSelection(session_.selection.ActiveList);
    UpdateBatchButtons();
    window_.ShowDirectoryTotals();
}

void BatchList::MoveBatchEntryUp() {
    MoveEntry(-1);
}

void BatchList::MoveBatchEntryDown() {
    MoveEntry(+1);
}

void BatchList::MoveEntry(int direction) {
    if (!Starting(nullptr)) {
        return;
    }
    QListWidget& list = window_.LstBatch;
    const int current = list.currentRow();
    // Beep and target are separate answers: with no current entry nothing moves and nothing
    // sounds, while a move past either end, or with several entries selected, beeps and has the
    // target -1.
    const MoveCheck move =
        CheckMove(list.count(), current, static_cast<int>(list.selectedItems().size()), direction);
    if (move.beep) {
        Beep();
    }
    if (move.to < 0) {
        return;
    }
    window_.CloseMedia();
    {
        const QSignalBlocker quiet(list);
        // The neighbour takes the selected entry's place, so the selected one moves.
        list.insertItem(current, list.takeItem(move.to));
        // Leaves exactly one entry selected, which CheckMove demands, so the same button can be
        // pressed again. Moving row 2 up takes row 1 out and puts it back at 2; the selected entry
        // is then at row 1.
        list.setCurrentRow(move.to, QItemSelectionModel::ClearAndSelect);
    }
    // The blocked signals told nobody about the new row, so the session's selection and the index
    // label are set by hand.
    shell::Selection& selection = session_.selection;
    selection.LastShownFile.clear();
    selection.SelectedIndices = {move.to};
    window_.Label1.setText(shell::IndexText(move.to));
}

void BatchList::OpenBatch() {
    if (!Starting(nullptr)) {
        return;
    }
    // Done before the dialog opens, so the media stays closed even when the user cancels.
    window_.CloseMedia();
    const QByteArray path = ChooseFile(BatchDialogMode::Open);
    if (path.isEmpty()) {
        return;
    }
    // The result can be ignored: a failed load has shown its own message and added no entries.
    LoadBatchFile(path);
    UpdateBatchButtons();
}

void BatchList::AppendBatch() {
    if (!Starting(page_.CmdBatch[3])) {
        return;
    }
    const QByteArray path = ChooseFile(BatchDialogMode::Append);
    if (path.isEmpty()) {
        return;
    }
    LoadBatchFile(path);
    UpdateBatchButtons();
    window_.ShowDirectoryTotals();
}

void BatchList::SaveBatch() {
    if (!Starting(nullptr)) {
        return;
    }
    window_.CloseMedia();
    const QByteArray path = ChooseFile(BatchDialogMode::Save);
    if (path.isEmpty()) {
        return;
    }
    // The batch takes its new name only after a successful write; a declined replacement or a
    // failed write leaves the old name showing.
    if (SaveBatchFile(path)) {
        session_.currentBatchName = BatchTitleOf(path);
        page_.BatchName->setText(session_.currentBatchName);
        // A batch file saved into the open folder shows in its list.
        if (common::WithSlash(common::DirectoryOf(path)) ==
            common::WithSlash(session_.currentDir)) {
            window_.RefreshFileList();
        }
    }
}

void BatchList::Process() {
    if (!Starting(page_.CmdBatch[4])) {
        return;
    }
    if (hooks.process) {
        hooks.process();
    }
}

void BatchList::Help() {
    if (!Starting(page_.CmdBatch[5])) {
        return;
    }
    if (session_.services.help) {
        session_.services.help->ShowTopic(platform::help::kBatch);
    }
}

void BatchList::PlayBatch() {
    if (window_.LstBatch.count() == 0) {
        return;
    }
    // The batch list has to be the current selection before the show command runs. An empty list
    // returned above, so the selection is not switched for nothing.
    window_.UpdateSelection(shell::kBatchList);
    if (window_.autoPlayCommand) {
        window_.autoPlayCommand(0);
    }
}

// The changes to LstBatch are made with its signals blocked, so this has to be called after them.
// Running it twice does no harm, since all it sets is worked out from the count.
void BatchList::UpdateBatchButtons() {
    const int count = window_.LstBatch.count();
    const BatchButtonStates states = ButtonStatesFor(count);
    BatchPage::ShowEnabled(*page_.Image6[1], states.save, BatchPage::kSaveCells);
    BatchPage::ShowEnabled(*page_.Image6[2], states.moveUp, BatchPage::kUpCells);
    BatchPage::ShowEnabled(*page_.Image6[3], states.moveDown, BatchPage::kDownCells);
    BatchPage::ShowEnabled(*page_.PlayBatch, states.play, BatchPage::kPlayCells);
    // The toolbar's batch button follows the list too, once its command is there.
    if (QAction* batch = window_.CommandAction[shell::kBatch]) {
        batch->setEnabled(states.play);
    }
    page_.CountLabel->setText(common::SignedNumberText(count));
}

bool BatchList::LoadBatchFile(const QByteArray& path) {
    Hourglass busy;
    const kvb::BatchRead read = kvb::ReadBatchBytes(path.toStdString());
    // A read error is turned into a rejected batch, so unreadable and malformed files share one
    // message and one exit, before the list is touched.
    const kvb::ParsedBatch parsed = read.error == 0
                                        ? kvb::ParseBatchText(read.text)
                                        : kvb::ParsedBatch{{}, kvb::BatchRejection::TooFewLines};
    if (!parsed.ok()) {
        PlayMessageSound(platform::kCritical);
        session_.services.prompter->MessageBox(QStringLiteral("Unable to load Batch!"),
                                               platform::kCritical,
                                               QStringLiteral("Open Batch Error"));
        return false;
    }
    const std::string folder = common::DirectoryOf(path).toStdString();
    {
        const QSignalBlocker quiet(window_.LstBatch);
        // New entries go below those already listed; nothing is cleared first. Each is resolved
        // against the batch file's own folder, not the session's current one.
        for (const std::string& entry : parsed.file.entries) {
            AppendEntry(QByteArray::fromStdString(kvb::ResolveBatchEntry(entry, folder)));
        }
    }
    session_.currentBatchName = BatchTitleOf(path);
    page_.BatchName->setText(session_.currentBatchName);
    UpdateBatchButtons();
    // The entries and the name are already in place, so answering No here declines only the
    // settings, and the load still counts as successful.
    if (kvb::BatchSettingsUsable(parsed.file)) {
        PlayMessageSound(platform::kQuestion);
        const int answer = session_.services.prompter->MessageBox(
            QStringLiteral("Use Batch settings?"), platform::kYesNo | platform::kQuestion,
            QStringLiteral("Update Current Profile"));
        if (answer == platform::kReplyYes) {
            settings::Store& store = session_.settings;
            // Parsed into a separate object so that the current window position can be copied over
            // it before it replaces the stored options.
            settings::InitOptions taken =
                settings::ParseInitString(QString::fromLatin1(parsed.file.options));
            // Where the window stands is this desktop's, not the batch file's.
            taken.windowTop = store.init.windowTop;
            taken.windowLeft = store.init.windowLeft;
            store.init = taken;
            settings::ApplyVolumeString(QString::fromLatin1(parsed.file.volumes), &store.volumes);
            if (hooks.settingsApplied) {
                hooks.settingsApplied();
            } else {
                shell::ApplyPreferencesToWindow(session_, window_);
            }
        }
    }
    return true;
}

bool BatchList::SaveBatchFile(const QByteArray& path) {
    // This is the only replace question, as the dialog's own is switched off. It is asked before
    // anything is built or written.
    if (Exists(path)) {
        PlayMessageSound(platform::kQuestion);
        const int answer = session_.services.prompter->MessageBox(
            QStringLiteral("File exists!  Replace file?"), platform::kYesNo | platform::kQuestion,
            QStringLiteral("Saving Batch"));
        if (answer != platform::kReplyYes) {
            return false;
        }
    }
    kvb::BatchFile file;
    settings::WindowPlacement placement;
    placement.normal = !window_.isMinimized() && !window_.isMaximized();
    placement.topPixels = window_.frameGeometry().top();
    placement.leftPixels = window_.frameGeometry().left();
    file.options = settings::BuildInitString(session_.settings.init, placement).toStdString();
    file.volumes = settings::BuildVolumeString(session_.settings.volumes).toStdString();
    for (const QByteArray& entry : Entries()) {
        file.entries.push_back(entry.toStdString());
    }
    // Built once, outside the loop, so every retry writes the same bytes.
    const std::string bytes = kvb::FormatBatchText(file);
    for (;;) {
        int error = 0;
        {
            // The inner scope restores the normal cursor before an error message can appear.
            Hourglass busy;
            error = hooks.writeIo ? kvb::WriteBatchBytes(path.toStdString(), bytes, *hooks.writeIo)
                                  : kvb::WriteBatchBytes(path.toStdString(), bytes);
        }
        if (error == 0) {
            return true;
        }
        // Nothing was replaced; the user may retry (another disk, space made) or give up.
        if (window_.FileErrorMessage(fs::FileErrorOf(error, path.toStdString()).code) != 0) {
            // A reply of zero goes round the loop and writes again; any other gives up.
            return false;
        }
    }
}

bool BatchList::AskAboutMissingEntries() {
    // The flag stays set from the question until its answer has been carried out, so a call
    // arriving in between returns false and does not ask again. A running show is not interrupted
    // either.
    if (asking_ || session_.playback.AutoPLAYActive) {
        return false;
    }
    const QListWidget& list = window_.LstBatch;
    bool missing = false;
    for (int row = 0; row < list.count() && !missing; ++row) {
        const QListWidgetItem* item = list.item(row);
        // Only selected entries are checked, and the scan stops at the first missing one, so
        // several missing files lead to one question.
        missing = item->isSelected() && !Exists(EntryPathOf(*item));
    }
    if (!missing) {
        return false;
    }
    asking_ = true;
    PlayMessageSound(platform::kQuestion);
    const int answer = session_.services.prompter->MessageBox(
        QStringLiteral("File not found in Batch Listbox.\nDo you wish to remove this entry now?"),
        platform::kYesNo | platform::kQuestion, QStringLiteral("Batch Listbox"));
    if (answer == platform::kReplyYes) {
        RemoveSelectedRows();
        window_.ClearListSelection(shell::kBatchList);
        UpdateBatchButtons();
    } else {
        window_.CloseMedia();
        window_.ClearListSelection(shell::kBatchList);
        window_.ClearFileInfo();
        window_.ShowDirectoryTotals();
        window_.RefreshFileList();
    }
    asking_ = false;
    // True means the question was put, whichever answer was given.
    return true;
}

} // namespace kv::batch
