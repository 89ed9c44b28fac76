#include "platform/profile/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Any bytes as a settings file: parsing, lookups and edits must stay sound, an unchanged file
// must come back byte for byte, and text that would break a line is never written.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto profile = kv::profile::ProfileFile::Parse(bytes);
    if (profile.Text() != bytes) {
        __builtin_trap();
    }
    for (const auto& section : profile.Sections()) {
        for (const auto& key : profile.Keys(section)) {
            (void)profile.Value(section, key);
        }
    }
    (void)profile.Value("MAIN", "Init");
    const std::string before = profile.Text();
    if (profile.SetValue("MAIN", "lp", "inj\n[LAUNCHER]\nProg1=x") ||
        profile.SetValue("MA]IN", "lp", "x") || profile.SetValue("MAIN", "l\rp", "x") ||
        profile.Text() != before) {
        __builtin_trap();
    }
    if (!profile.SetValue("MAIN", "Init", "111011000000000401010101000000000000010000")) {
        __builtin_trap();
    }
    profile.RemoveKey("PROGRAM", "User1");
    profile.RemoveSection("BATCH");
    const auto reparsed = kv::profile::ProfileFile::Parse(profile.Text());
    if (reparsed.Value("MAIN", "Init") != "111011000000000401010101000000000000010000") {
        __builtin_trap();
    }
    if (reparsed.Text() != profile.Text()) {
        __builtin_trap();
    }
    return 0;
}
