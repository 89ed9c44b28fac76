/*
 * Stands in for the desktop with objects that record their calls and answer from preset values.
 * The factory places them in a Services bundle and hands back typed pointers, through which a test
 * sets answers and reads the records.
 */
#include "platform/desktop/ScriptedServices.h"

#include "platform/desktop/MessageStyle.h"

#include <cstdio>

namespace kv::platform {

// Each call is recorded first, then takes the next scripted reply, which is not checked against
// the buttons in `style`. With the script used up, kYesNo answers kReplyYes and kRetryCancel
// answers kReplyRetry, so no run waits for a user.
int ScriptedPrompter::MessageBox(const QString& text, int style, const QString& title) {
    shown.push_back({text, style, title});
    if (echoToStandardError) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
    }
    if (!replies.empty()) {
        const int reply = replies.front();
        replies.pop_front();
        return reply;
    }
    switch (ButtonsOf(style)) {
    case kAbortRetryIgnore:
        return kReplyAbort;
    case kYesNoCancel:
    case kYesNo:
        return kReplyYes;
    case kRetryCancel:
        return kReplyRetry;
    default:
        return kReplyOk;
    }
}

ScriptedServices MakeScriptedServices(Services& services) {
    auto prompter = std::make_unique<ScriptedPrompter>();
    auto sounds = std::make_unique<ScriptedSounds>();
    auto screen = std::make_unique<FixedScreenMetrics>();
    auto instance = std::make_unique<ScriptedInstanceLock>();
    auto help = std::make_unique<ScriptedHelpEngine>();
    auto starter = std::make_unique<ScriptedProgramStarter>();
    auto facts = std::make_unique<ScriptedSystemFacts>();
    // The raw pointers must be taken before the moves below, which leave the local owners null.
    // Replacing a member of `services` later leaves its pointer here dangling.
    ScriptedServices handles{prompter.get(), sounds.get(),  screen.get(), instance.get(),
                             help.get(),     starter.get(), facts.get()};
    services.prompter = std::move(prompter);
    services.sounds = std::move(sounds);
    services.screen = std::move(screen);
    services.instance = std::move(instance);
    services.help = std::move(help);
    services.starter = std::move(starter);
    services.facts = std::move(facts);
    return handles;
}

} // namespace kv::platform
