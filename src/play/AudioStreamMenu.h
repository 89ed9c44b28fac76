#pragma once

#include <QMenu>
#include <functional>
#include <map>

namespace kv::play {

// The audio stream menu of the player: item 1 always, items 2 to n for a video with n audio
// streams; choosing one sends its number to the player holding the video.
class AudioStreamMenu {
public:
    explicit AudioStreamMenu(QWidget* parent);
    void SetAudioStreamItems(int streamCount);
    void SelectAudioStream(int index);
    // Back to one unchecked item.
    void Reset();
    int AudioStreamCount() const { return count_; }
    QMenu mnuSetAudio;
    std::map<int, QAction*> mnuSA;
    std::function<void(int stream)> selectStream;
    // Told whether the menu has more than one stream, after every change of its items (the
    // main window shows its stream button while it has).
    std::function<void(bool shown)> itemsShown;

private:
    int count_ = 1;
};

} // namespace kv::play
