#include "platform/formats/quicktime/PictReader.h"

#include "platform/formats/core/Bytes.h"

#include <algorithm>
#include <vector>

namespace kv::formats {
namespace {

constexpr std::uint64_t kFileHeaderBytes = 512;
constexpr std::uint64_t kReadLimit = 256 * 1024;
constexpr int kMaxOpcodes = 4096;
constexpr std::uint32_t kDefaultResolution = 72u << 16;

struct Picture {
    QtImageDescription description;
    bool resolutionFromHeader = false;
};

// The pixel map that follows rowBytes of a BitsRect/PackBitsRect or the base address of a
// DirectBitsRect: its depth and resolution.
void ReadPixelMap(Cursor& c, Picture& picture) {
    const std::uint16_t rowBytes = c.U16BE();
    if ((rowBytes & 0x8000) == 0) {
        picture.description.depth = 1; // a plain bitmap
        return;
    }
    c.Skip(8 + 2 + 2 + 4); // bounds, version, pack type and size
    const std::uint32_t hRes = c.U32BE();
    const std::uint32_t vRes = c.U32BE();
    c.Skip(2); // pixel type
    const std::uint16_t pixelSize = c.U16BE();
    if (!c.ok()) {
        return;
    }
    picture.description.depth = pixelSize;
    if (!picture.resolutionFromHeader && hRes != 0 && vRes != 0) {
        picture.description.horizontalResolution = hRes;
        picture.description.verticalResolution = vRes;
    }
}

// The image description inside a CompressedQuickTime opcode's data.
bool ReadCompressedQuickTime(std::span<const std::uint8_t> data, Picture& picture) {
    Cursor c(data);
    c.Skip(2 + 36); // version, matrix
    const std::uint32_t matteSize = c.U32BE();
    c.Skip(8 + 2 + 8 + 4); // matte rectangle, mode, source rectangle, accuracy
    const std::uint32_t maskSize = c.U32BE();
    c.Skip(matteSize);
    c.Skip(maskSize);
    if (!c.ok()) {
        return false;
    }
    const auto description = ParseImageDescription(data.subspan(c.position()));
    if (!description) {
        return false;
    }
    const QtImageDescription frame = picture.description;
    picture.description = *description;
    if (picture.description.width == 0 || picture.description.height == 0) {
        picture.description.width = frame.width;
        picture.description.height = frame.height;
    }
    return true;
}

// Length of the data of a version 2 opcode that is neither drawn here nor known to end the
// walk, by the reserved ranges' rules; nothing when it cannot be told.
std::optional<std::uint64_t> DataLength(std::uint16_t op, Cursor& c) {
    switch (op) {
    case 0x0000: // NOP
    case 0x001C: // HiliteMode
    case 0x001E: // DefHilite
    case 0x0038: // frameSameRect and its kin
    case 0x0039:
    case 0x003A:
    case 0x003B:
    case 0x003C:
        return 0;
    case 0x0003: // TxFace, font, mode ...
    case 0x0004:
    case 0x0005:
    case 0x0008:
    case 0x000D:
    case 0x0015:
    case 0x0016:
    case 0x00A0: // ShortComment
        return 2;
    case 0x0006:
    case 0x0007:
    case 0x000B:
    case 0x000C:
    case 0x000E:
    case 0x000F:
        return 4;
    case 0x001A: // RGB colours
    case 0x001B:
    case 0x001D:
    case 0x001F:
        return 6;
    case 0x0002: // patterns
    case 0x0009:
    case 0x000A:
    case 0x0010:
        return 8;
    case 0x0001: { // Clip: a region, whose size counts itself
        const std::uint16_t regionSize = c.U16BE();
        return regionSize >= 2 ? regionSize - 2u : 0u;
    }
    case 0x00A1: // LongComment
        c.Skip(2);
        return c.U16BE();
    default:
        break;
    }
    if ((op >= 0x0024 && op <= 0x0027) || (op >= 0x0092 && op <= 0x0097) ||
        (op >= 0x009C && op <= 0x009F) || (op >= 0x00A2 && op <= 0x00AF)) {
        return c.U16BE();
    }
    if (op >= 0x00B0 && op <= 0x00CF) {
        return 0;
    }
    if (op >= 0x00D0 && op <= 0x00FE) {
        return c.U32BE();
    }
    if (op >= 0x0100 && op <= 0x7FFF) {
        return (op >> 8) * std::uint64_t{2};
    }
    if (op >= 0x8000 && op <= 0x80FF) {
        return 0;
    }
    return std::nullopt;
}

std::optional<Picture> ReadPicture(std::span<const std::uint8_t> bytes) {
    Cursor c(bytes);
    c.Skip(2); // the picture size of old pictures
    const auto top = c.I16BE();
    const auto left = c.I16BE();
    const auto bottom = c.I16BE();
    const auto right = c.I16BE();
    const std::uint16_t version = c.U16BE();
    if (!c.ok() || bottom <= top || right <= left) {
        return std::nullopt;
    }
    Picture picture;
    picture.description.compressionType = MakeFourCC("qdrw");
    picture.description.compressorName = kQuickDrawCompressorName;
    picture.description.width = static_cast<std::uint16_t>(right - left);
    picture.description.height = static_cast<std::uint16_t>(bottom - top);
    picture.description.horizontalResolution = kDefaultResolution;
    picture.description.verticalResolution = kDefaultResolution;
    if (version == 0x1101) {
        return picture; // version 1: one-byte opcodes, black and white drawing
    }
    if (version != 0x0011 || c.U16BE() != 0x02FF) {
        return std::nullopt;
    }
    for (int i = 0; i < kMaxOpcodes && c.ok(); ++i) {
        if (c.position() % 2 != 0) {
            c.Skip(1); // version 2 opcodes start on even offsets
        }
        const std::uint16_t op = c.U16BE();
        if (!c.ok() || op == 0x00FF) {
            break;
        }
        if (op == 0x0C00) { // header
            const auto data = c.Take(24);
            if (c.ok() && static_cast<std::int16_t>(GetU16BE(data.data())) == -2) {
                picture.description.horizontalResolution = GetU32BE(data.data() + 4);
                picture.description.verticalResolution = GetU32BE(data.data() + 8);
                picture.resolutionFromHeader = true;
            }
            continue;
        }
        if (op == 0x0090 || op == 0x0091 || op == 0x0098 || op == 0x0099) {
            ReadPixelMap(c, picture);
            break;
        }
        if (op == 0x009A || op == 0x009B) {
            c.Skip(4); // base address
            ReadPixelMap(c, picture);
            break;
        }
        if (op == 0x8200 || op == 0x8201) {
            const std::uint32_t size = c.U32BE();
            const auto data = c.Take(std::min<std::size_t>(size, c.remaining()));
            if (c.ok() && op == 0x8200) {
                ReadCompressedQuickTime(data, picture);
            }
            break;
        }
        const auto length = DataLength(op, c);
        if (!length || *length > c.remaining()) {
            break;
        }
        c.Skip(static_cast<std::size_t>(*length));
    }
    return picture;
}

} // namespace

PictResult ReadPictDescription(const ByteSource& source) {
    PictResult result;
    const std::uint64_t size = std::min(source.Size(), kReadLimit);
    const auto bytes = source.ReadBlock(0, size, kReadLimit);
    if (!bytes) {
        result.error = "The picture cannot be read";
        return result;
    }
    const std::span<const std::uint8_t> all(*bytes);
    // Files carry a 512-byte header for the application that wrote them; resources do not.
    for (const std::uint64_t start : {kFileHeaderBytes, std::uint64_t{0}}) {
        if (start >= all.size()) {
            continue;
        }
        if (auto picture = ReadPicture(all.subspan(start))) {
            result.description = picture->description;
            return result;
        }
    }
    result.error = "Not a picture (PICT) file";
    return result;
}

} // namespace kv::formats
