// The wave routine bound to the panel.
#include "info/InfoPanel.h"
#include "info/WaveInfo.h"

namespace kv::info {

// The panel is held by reference and must outlive the routine. An empty `context` means a default
// WaveInfoContext, so not paused; an unreadable file leaves the panel unchanged.
InfoRoutine WaveInfoRoutine(InfoPanel& panel, std::function<WaveInfoContext()> context) {
    return [&panel, context = std::move(context)](InfoLines& lines, const CurrentFileNames& names) {
        const auto outcome = ShowWaveInfoOfFile(lines, names.CurrentFullPath,
                                                context ? context() : WaveInfoContext{});
        if (outcome) {
            ApplyInfoOutcome(panel, *outcome);
        }
    };
}

} // namespace kv::info
