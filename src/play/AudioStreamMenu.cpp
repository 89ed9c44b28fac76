/*
 * Builds the stream menu anew for each stream count and keeps one item checked. A chosen item goes
 * through SelectAudioStream, which tells the owner's selectStream callback and then moves the
 * check mark.
 */
#include "play/AudioStreamMenu.h"

#include <algorithm>

namespace kv::play {

AudioStreamMenu::AudioStreamMenu(QWidget* parent) : mnuSetAudio("SetAudio", parent) {
    mnuSetAudio.setObjectName("mnuSetAudio");
    SetAudioStreamItems(1);
}

void AudioStreamMenu::SetAudioStreamItems(int streamCount) {
    // The old actions are deleted here because removeAction only takes them out of the menu.
    for (auto& [index, item] : mnuSA) {
        mnuSetAudio.removeAction(item);
        delete item;
    }
    mnuSA.clear();
    count_ = std::max(streamCount, 1);
    for (int n = 1; n <= count_; ++n) {
        QAction* item = mnuSetAudio.addAction(QString("Stream %1").arg(n));
        item->setObjectName(QString("mnuSA(%1)").arg(n));
        item->setData(n);
        item->setCheckable(true);
        QObject::connect(item, &QAction::triggered, &mnuSetAudio,
                         [this, n] { SelectAudioStream(n); });
        mnuSA[n] = item;
    }
    mnuSA[1]->setChecked(count_ > 1);
    mnuSetAudio.setEnabled(count_ > 1);
    // Still empty when the constructor makes the first item, so that call tells nobody.
    if (itemsShown) {
        itemsShown(count_ > 1);
    }
}

void AudioStreamMenu::SelectAudioStream(int index) {
    if (mnuSA.find(index) == mnuSA.end()) {
        return;
    }
    if (selectStream) {
        selectStream(mnuSA[index]->data().toInt());
    }
    // A click toggles a checkable action by itself; setting each item again keeps the current
    // stream checked when it is chosen twice.
    for (auto& [n, item] : mnuSA) {
        item->setChecked(n == index);
    }
}

void AudioStreamMenu::Reset() {
    SetAudioStreamItems(1);
    mnuSA[1]->setChecked(false);
}

} // namespace kv::play
