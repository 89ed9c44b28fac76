/*
 * Reads arbitrary bytes as a QuickTime movie, works out its length and walks its user data type by
 * type, counting the items of a type and passing that count on as the index to fetch.
 */
#include "platform/formats/quicktime/QuickTimeReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::formats::MemorySource source({data, size});
    const auto result = kv::formats::ReadQuickTime(source);
    if (result.info) {
        const auto& info = *result.info;
        volatile double seconds = info.Seconds();
        (void)seconds;
        // Walk the user data types the way the player does, bounded by the item count.
        std::uint32_t type = kv::formats::GetNextUserDataType(info, 0);
        // Type 0 ends the walk; the bound ends it even if types should repeat.
        for (std::size_t i = 0; type != 0 && i <= info.userData.size(); ++i) {
            const std::size_t count = kv::formats::CountUserDataType(info, type);
            (void)kv::formats::GetMovieUserData(info, type, count);
            type = kv::formats::GetNextUserDataType(info, type);
        }
    }
    return 0;
}
