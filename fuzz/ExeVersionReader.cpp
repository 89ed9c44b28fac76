#include "platform/formats/exe/ExeVersionReader.h"

#include "platform/formats/exe/IconReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void QueryAll(const kv::formats::VersionBlock& block) {
    (void)kv::formats::QueryFixedFileInfo(block);
    auto pairs = kv::formats::QueryTranslations(block);
    // The panel reads strings of one chosen pair; a few pairs cover that.
    pairs.resize(std::min<std::size_t>(pairs.size(), 4));
    pairs.push_back({0x0409, 0x04E4});
    for (const auto& pair : pairs) {
        for (const char* name : {"CompanyName", "FileDescription", "LegalCopyright"}) {
            (void)kv::formats::QueryStringValue(block, pair, name);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::formats::MemorySource source({data, size});
    const auto result = kv::formats::GetFileVersionInfo(source);
    if (result.block) {
        QueryAll(*result.block);
    }
    (void)kv::formats::ExtractFirstIcon(source);
    // The input as a bare version tree too, in both text widths.
    if (size <= 65536) {
        for (bool wide : {true, false}) {
            QueryAll(kv::formats::VersionBlock{{data, data + size}, wide});
        }
    }
    return 0;
}
