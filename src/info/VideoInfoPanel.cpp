// The video routine bound to the panel, and what an outcome sets in the panel.
#include "info/InfoPanel.h"
#include "info/VideoInfo.h"

#include <QLabel>
#include <QSlider>

namespace kv::info {

// Also used by the wave routine. The settings area is switched first, so the slider is disabled
// after that call. An outcome with loopSliderEnabled true doesn't enable the slider here; it stays
// as the settings call left it.
void ApplyInfoOutcome(InfoPanel& panel, const InfoOutcome& outcome) {
    panel.Label8->setText(outcome.heading);
    ApplySettingsArea(panel, outcome.settings);
    if (!outcome.loopSliderEnabled) {
        panel.SldLoops2->setEnabled(false);
    }
}

void ApplySettingsArea(InfoPanel& panel, SettingsAreaState state) {
    switch (state) {
    case SettingsAreaState::StillMediaSettings:
        panel.StillMediaSettings();
        break;
    case SettingsAreaState::TimedMediaSettings:
        panel.TimedMediaSettings();
        break;
    case SettingsAreaState::AnimationSettings:
        panel.AnimationSettings();
        break;
    }
}

// The routine keeps a reference to the panel, so the panel must outlive it. An empty `context`
// gives a default VideoInfoContext.
InfoRoutine VideoInfoRoutine(InfoPanel& panel, std::function<VideoInfoContext()> context,
                             std::function<void(const VideoInfoResult&)> streams) {
    return [&panel, context = std::move(context),
            streams = std::move(streams)](InfoLines& lines, const CurrentFileNames& names) {
        const auto result = ShowVideoInfoOfFile(lines, names.CurrentFullPath,
                                                context ? context() : VideoInfoContext{});
        // Without a result neither the panel nor `streams` is touched.
        if (result) {
            ApplyInfoOutcome(panel, result->outcome);
            if (streams) {
                streams(*result);
            }
        }
    };
}

} // namespace kv::info
