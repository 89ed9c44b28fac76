// The animation routine bound to the panel.
#include "info/AnimationInfo.h"
#include "info/InfoPanel.h"

#include <QLabel>
#include <QSlider>

namespace kv::info {

// The frame count and the speed slider are set before ShowAnimationDuration is called, so that
// call finds the new file's values in the panel.
void ApplyAnimationInfo(InfoPanel& panel, const AnimationInfoShown& shown) {
    if (shown.settings) {
        ApplySettingsArea(panel, *shown.settings);
    }
    panel.Label8->setText(shown.heading);
    panel.AnimationFrames = shown.frames;
    panel.SldSpeed->setValue(shown.speedSlider);
    panel.PanSpeed->setText(shown.speedCaption);
    panel.ShowAnimationDuration();
    panel.SldLoops->setValue(shown.loops);
    panel.PanLoop->setText(QString::number(shown.loops));
    // Sliders are only disabled here; for an animation that is not paused this step leaves their
    // state as it was.
    if (!shown.slidersEnabled) {
        panel.SldSpeed->setEnabled(false);
        panel.SldLoops->setEnabled(false);
    }
}

InfoRoutine AnimationInfoRoutine(InfoPanel& panel,
                                 std::function<const formats::FlicPlayer*()> control,
                                 std::function<void(const QString&)> setPlayState) {
    // The panel is captured by reference and must outlive the returned routine. `control` is asked
    // anew on every run, so a player opened later is found.
    return [&panel, control = std::move(control), setPlayState = std::move(setPlayState)](
               InfoLines& lines, const CurrentFileNames& names) {
        const formats::FlicPlayer* player = control ? control() : nullptr;
        std::optional<AnimationFacts> facts;
        if (player != nullptr && player->IsOpen()) {
            facts = AnimationFactsOf(*player);
        } else {
            facts = AnimationFactsOfFile(names.CurrentFullPath);
        }
        // Without facts the lines end at 3, and neither the panel nor the play state is changed.
        if (!facts) {
            lines.InfoLastLine = 3;
            return;
        }
        const AnimationInfoShown shown = ShowAnimationInfo(lines, names.CurrentFileName, *facts);
        ApplyAnimationInfo(panel, shown);
        if (setPlayState) {
            setPlayState(shown.playState);
        }
    };
}

} // namespace kv::info
