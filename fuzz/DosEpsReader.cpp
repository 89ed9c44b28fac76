/*
 * Feeds arbitrary bytes to both EPS signature checks, the header reader, the information reader
 * and the two preview readers. It traps when an accepted section leaves the file or a TIFF preview
 * outgrows its limit.
 */
#include "platform/formats/eps/DosEpsReader.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace kv::formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    LooksLikeDosEps(bytes);
    LooksLikePlainEps(bytes);
    MemorySource source(bytes);
    std::string error;
    if (const auto header = ReadDosEpsHeader(source, &error)) {
        // Every section the reader accepts lies inside the file.
        for (const ByteRange& range : {header->postScript, header->metafile, header->tiff}) {
            if (!range.empty() && !source.Contains(range.offset, range.length)) {
                __builtin_trap();
            }
        }
    }
    ReadEpsInfo(source, &error);
    if (const auto tiff = ReadEpsTiffPreview(source, &error, 1 << 20)) {
        // The limit passed in is checked again on the way out; a size of exactly 1 << 20 passes.
        if (tiff->size() > (1u << 20)) {
            __builtin_trap();
        }
    }
    ReadEpsMetafilePreview(source, &error, 1 << 20);
    return 0;
}
