#include "platform/profile/ProfileFile.h"
#include "platform/profile/ProfileText.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Any bytes as a settings file: decoding, parsing, lookups and edits must stay sound.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = kv::profile::DecodeProfileBytes(
        std::string_view(reinterpret_cast<const char*>(data), size));
    auto profile = kv::profile::ProfileFile::Parse(text);
    for (const auto& section : profile.Sections()) {
        for (const auto& key : profile.Keys(section)) {
            (void)profile.Value(section, key);
        }
    }
    (void)profile.Value("MAIN", "Init");
    profile.SetValue("MAIN", "Init", "111011000000000401010101000000000000010000");
    profile.RemoveKey("PROGRAM", "User1");
    profile.RemoveSection("BATCH");
    const auto reparsed = kv::profile::ProfileFile::Parse(profile.Text());
    if (reparsed.Value("MAIN", "Init") != "111011000000000401010101000000000000010000") {
        __builtin_trap();
    }
    return 0;
}
