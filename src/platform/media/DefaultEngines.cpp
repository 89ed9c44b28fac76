/*
 * Picks the playback engine by the type of file and hands that choice to a control as a factory,
 * so that the control makes an engine when it first needs one.
 */
#include "platform/media/DefaultEngines.h"

#include "platform/media/MCIWND.h"
#include "platform/media/MpvPlaybackEngine.h"
#include "platform/media/SynthPlaybackEngine.h"

namespace kv::media {

PlaybackEngineFactory DefaultEngineFactory(bool headless) {
    return [headless](const PlaybackRequest& request,
                      PlaybackEvents events) -> std::unique_ptr<PlaybackEngine> {
        switch (request.type) {
        case MciDeviceType::Sequencer:
            return SynthPlaybackEngine::Start(request, std::move(events), headless);
        case MciDeviceType::WaveAudio:
        case MciDeviceType::DigitalVideo:
            return MpvPlaybackEngine::Start(request, std::move(events), headless);
        }
        // Reached by a type that no case names; MCIWND::MakeEngine reports a null engine as a
        // device that is not ready.
        return nullptr;
    };
}

void InstallDefaultEngines(MCIWND& control, bool headless) {
    control.SetHeadlessMedia(headless);
    control.SetEngineFactory(DefaultEngineFactory(headless));
}

} // namespace kv::media
