#include "app/BatchListWiring.h"

#include "app/Session.h"
#include "batch/list/BatchList.h"
#include "batch/list/BatchPage.h"
#include "play/MainPlayer.h"
#include "shell/FM1.h"
#include "shell/buttons/MainToolbar.h"

namespace kv::app {

batch::BatchList& WireBatchList(Session& session, shell::FM1& window, play::MainPlayer* player) {
    auto* page =
        new batch::BatchPage(window, session.options.shareDir + "/pictures", window.Toolbar->rcBB);
    auto* list = new batch::BatchList(session, window, *page);
    if (player) {
        list->hooks.refuseDuringAutoPlay = [player] { return player->RefuseDuringAutoPLAY(); };
        // A batch file chosen in the file list is opened into the batch list on its page.
        player->openBatchFile = [list, &window](const QByteArray& path) {
            window.SelectTab(3);
            list->LoadBatchFile(path);
            list->UpdateBatchButtons();
        };
    }
    window.missingBatchEntry = [list] { return list->AskAboutMissingEntries(); };
    return *list;
}

} // namespace kv::app
