// The MIDI routines bound to the panel.
#include "info/InfoPanel.h"
#include "info/MidiInfo.h"

namespace kv::info {

namespace {

InfoRoutine SequencerRoutine(InfoPanel& panel, std::function<MidiInfoContext()> context,
                             bool riff) {
    // The panel is held by reference, so it must outlive the returned routine. `context` is moved
    // in and called at each run, so the lines show the state at that moment.
    return [&panel, context = std::move(context), riff](InfoLines& lines,
                                                        const CurrentFileNames& names) {
        // Calling an empty std::function would throw, so a default context stands in for it.
        const auto outcome = ShowMidiInfoOfFile(lines, names.CurrentFullPath, riff,
                                                context ? context() : MidiInfoContext{});
        // Without an outcome the heading and the settings area stay as they were.
        if (outcome) {
            ApplyInfoOutcome(panel, *outcome);
        }
    };
}

} // namespace

InfoRoutine MidiInfoRoutine(InfoPanel& panel, std::function<MidiInfoContext()> context) {
    return SequencerRoutine(panel, std::move(context), false);
}

InfoRoutine RmiInfoRoutine(InfoPanel& panel, std::function<MidiInfoContext()> context) {
    return SequencerRoutine(panel, std::move(context), true);
}

} // namespace kv::info
