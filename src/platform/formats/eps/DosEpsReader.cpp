/*
 * Recognises Encapsulated PostScript files, either plain text or wrapped in the DOS binary header,
 * and extracts the bounding box and the embedded previews. ReadDosEpsHeader checks the magic bytes
 * and the range of each non-empty section, and the info and preview readers go through it before
 * they load a section. Plain files have no such header, so the whole file is the PostScript text.
 * Failures return an empty value and, if the caller passed a string, a reason; a differing
 * checksum or a lacking bounding box is not a failure.
 */
#include "platform/formats/eps/DosEpsReader.h"

#include "platform/formats/core/Bytes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kv::formats {

namespace {

// Four magic bytes, six 32-bit offset and length fields and a 16-bit checksum: 4 + 24 + 2.
constexpr std::size_t kHeaderSize = 30;
// Bounds how much PostScript is loaded from the start or the tail of the section, however long it
// is.
constexpr std::uint64_t kCommentScan = 64 * 1024;
constexpr std::string_view kBoundingBox = "%%BoundingBox:";

bool Fail(std::string* error, const char* text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Exclusive or of the 14 little-endian words that precede the checksum field at byte 28.
std::uint16_t WordChecksum(const std::uint8_t* bytes) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 28; i += 2) {
        sum ^= static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8);
    }
    return sum;
}

// Folds the same 28 bytes into a single byte. This equals the two halves of the word result
// combined: 0x1234 there means 0x26 here.
std::uint8_t ByteChecksum(const std::uint8_t* bytes) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 28; ++i) {
        sum ^= bytes[i];
    }
    return sum;
}

// Splits text at CR, LF or CR LF.
template <typename Visit> void ForEachLine(std::string_view text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (!visit(text.substr(start, end - start))) {
            return;
        }
        start = end;
        // Taking at most one CR and then at most one LF makes CR LF a single break but LF LF two,
        // so blank lines are visited as empty views.
        if (start < text.size() && text[start] == '\r') {
            ++start;
        }
        if (start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
}

std::string ReadText(const ByteSource& source, std::uint64_t offset, std::uint64_t length) {
    std::string text(static_cast<std::size_t>(length), '\0');
    const std::size_t got = source.ReadAt(offset, text.data(), text.size());
    // A short read shrinks the text instead of leaving NULs at its end.
    text.resize(got);
    return text;
}

// `atEnd` tells a box deferred to the end of the text apart from no box at all.
struct BoxSearch {
    std::optional<EpsBoundingBox> box;
    bool atEnd = false;
};

// Reads the header comments: they end at %%EndComments or at the first line that is not
// a comment.
BoxSearch BoxFromHeader(std::string_view text) {
    BoxSearch search;
    bool first = true;
    ForEachLine(text, [&](std::string_view line) {
        // The first line is passed over untested, since a leading Ctrl-D would make it fail the
        // prefix test below and end the search.
        if (first) {
            first = false;
            return true;
        }
        if (line.substr(0, 2) != "%%" && line.substr(0, 2) != "%!") {
            return false;
        }
        if (line.substr(0, 13) == "%%EndComments") {
            return false;
        }
        if (line.substr(0, kBoundingBox.size()) == kBoundingBox) {
            std::string_view rest = line.substr(kBoundingBox.size());
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
                rest.remove_prefix(1);
            }
            if (rest.substr(0, 7) == "(atend)") {
                search.atEnd = true;
            } else {
                // A malformed box leaves `box` empty, and the search still stops here.
                search.box = ParseBoundingBoxLine(line);
            }
            return false;
        }
        return true;
    });
    return search;
}

// Scans the whole text, so the last box that parses wins; a later "(atend)" or malformed line does
// not displace it.
std::optional<EpsBoundingBox> LastBox(std::string_view text) {
    std::optional<EpsBoundingBox> last;
    ForEachLine(text, [&](std::string_view line) {
        if (line.substr(0, kBoundingBox.size()) == kBoundingBox) {
            if (auto box = ParseBoundingBoxLine(line)) {
                last = box;
            }
        }
        return true;
    });
    return last;
}

// The member pointer picks the header section to load, so both previews share these checks and
// differ in the `missing` text.
std::optional<std::vector<std::uint8_t>> ReadSection(const ByteSource& source,
                                                     ByteRange DosEpsHeader::*section,
                                                     const char* missing, std::string* error,
                                                     std::uint64_t limit) {
    std::array<std::uint8_t, 4> head{};
    // A source without the DOS magic, such as plain EPS, has no place for a preview and gets the
    // `missing` message instead of a header error. One under four bytes goes on to the header
    // reader, which reports it as too short.
    if (source.ReadExact(0, head.data(), head.size()) && !LooksLikeDosEps(head)) {
        Fail(error, missing);
        return std::nullopt;
    }
    const auto header = ReadDosEpsHeader(source, error);
    if (!header) {
        return std::nullopt;
    }
    const ByteRange range = (*header).*section;
    if (range.empty()) {
        Fail(error, missing);
        return std::nullopt;
    }
    // ReadBlock would refuse this too, but its empty result could not be told from a failed read.
    if (range.length > limit) {
        Fail(error, "EPS preview too large");
        return std::nullopt;
    }
    auto bytes = source.ReadBlock(range.offset, range.length, limit);
    if (!bytes) {
        Fail(error, "EPS preview could not be read");
    }
    return bytes;
}

} // namespace

bool LooksLikeDosEps(std::span<const std::uint8_t> head) {
    return head.size() >= 4 && head[0] == 0xC5 && head[1] == 0xD0 && head[2] == 0xD3 &&
           head[3] == 0xC6;
}

// Accepts a start such as "%!PS-Adobe-3.0 EPSF-3.0": digits, a dot, digits, at least one blank,
// then "EPSF-". The version after "EPSF-" is not examined.
bool LooksLikePlainEps(std::span<const std::uint8_t> head) {
    std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    // Some DOS programs put a Ctrl-D in front.
    if (!text.empty() && text.front() == '\x04') {
        text.remove_prefix(1);
    }
    constexpr std::string_view kStart = "%!PS-Adobe-";
    if (text.substr(0, kStart.size()) != kStart) {
        return false;
    }
    std::size_t i = kStart.size();
    auto digits = [&] {
        const std::size_t begin = i;
        // isdigit is undefined for negative char values, hence the cast.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        return i > begin;
    };
    if (!digits() || i >= text.size() || text[i] != '.') {
        return false;
    }
    ++i;
    if (!digits()) {
        return false;
    }
    const std::size_t spaces = i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    return i > spaces && text.substr(i, 5) == "EPSF-";
}

// The values 10.5 -0.2 99.1 200 become 10 -1 100 200. Text after the fourth number is ignored.
std::optional<EpsBoundingBox> ParseBoundingBoxLine(std::string_view line) {
    if (line.substr(0, kBoundingBox.size()) != kBoundingBox) {
        return std::nullopt;
    }
    // Copied so the number parser always finds a terminator.
    std::string rest(line.substr(kBoundingBox.size()));
    const char* p = rest.c_str();
    std::array<double, 4> values{};
    for (double& value : values) {
        while (*p == ' ' || *p == '\t') {
            ++p;
        }
        // strtod would skip other white space and accept words such as "nan", so the first
        // character is vetted here. "-inf" still gets through and is caught by the finite test.
        if (*p != '-' && *p != '+' && *p != '.' && !std::isdigit(static_cast<unsigned char>(*p))) {
            return std::nullopt;
        }
        char* end = nullptr;
        value = std::strtod(p, &end);
        // The 1e9 bound keeps the later conversions within a 32-bit int.
        if (end == p || !std::isfinite(value) || std::fabs(value) > 1e9) {
            return std::nullopt;
        }
        p = end;
    }
    // Fractions, which some writers give although the numbers should be whole, round outward.
    return EpsBoundingBox{
        static_cast<int>(std::floor(values[0])), static_cast<int>(std::floor(values[1])),
        static_cast<int>(std::ceil(values[2])), static_cast<int>(std::ceil(values[3]))};
}

std::optional<DosEpsHeader> ReadDosEpsHeader(const ByteSource& source, std::string* error) {
    std::array<std::uint8_t, kHeaderSize> bytes{};
    if (!source.ReadExact(0, bytes.data(), bytes.size())) {
        Fail(error, "file too short for an EPS header");
        return std::nullopt;
    }
    if (!LooksLikeDosEps(bytes)) {
        Fail(error, "not a DOS EPS file");
        return std::nullopt;
    }
    DosEpsHeader header;
    Cursor cursor(bytes);
    cursor.Skip(4);
    header.postScript.offset = cursor.U32LE();
    header.postScript.length = cursor.U32LE();
    header.metafile.offset = cursor.U32LE();
    header.metafile.length = cursor.U32LE();
    header.tiff.offset = cursor.U32LE();
    header.tiff.length = cursor.U32LE();
    header.checksum = cursor.U16LE();
    // With all bits set the field counts as not filled in, and nothing is compared.
    if (header.checksum == 0xFFFF) {
        header.checksumState = EpsChecksum::NotGiven;
    } else {
        // Writers disagree on whether the exclusive or runs over words or bytes.
        const bool matches = header.checksum == WordChecksum(bytes.data()) ||
                             header.checksum == ByteChecksum(bytes.data());
        // A mismatch is only recorded; the header is still accepted if its sections fit.
        header.checksumState = matches ? EpsChecksum::Matches : EpsChecksum::Differs;
    }
    // Tested before the loop, which lets empty sections pass: previews are optional, PostScript is
    // not.
    if (header.postScript.empty()) {
        Fail(error, "EPS file has no PostScript section");
        return std::nullopt;
    }
    for (ByteRange* range : {&header.postScript, &header.metafile, &header.tiff}) {
        // An absent preview goes back to default values, and its stored offset is never
        // range-checked.
        if (range->empty()) {
            *range = {};
            continue;
        }
        if (range->offset < kHeaderSize) {
            Fail(error, "EPS section overlaps the header");
            return std::nullopt;
        }
        if (!source.Contains(range->offset, range->length)) {
            Fail(error, "EPS section runs past the end of the file");
            return std::nullopt;
        }
    }
    return header;
}

std::optional<EpsInfo> ReadEpsInfo(const ByteSource& source, std::string* error) {
    std::array<std::uint8_t, 64> head{};
    const std::size_t got = source.ReadAt(0, head.data(), head.size());
    // Covers only the bytes really read, so a short file is not judged by the zeros behind them.
    const std::span<const std::uint8_t> first(head.data(), got);
    EpsInfo info;
    ByteRange postScript;
    if (LooksLikeDosEps(first)) {
        info.kind = EpsKind::DosBinary;
        info.header = ReadDosEpsHeader(source, error);
        if (!info.header) {
            return std::nullopt;
        }
        postScript = info.header->postScript;
    } else if (LooksLikePlainEps(first)) {
        info.kind = EpsKind::PlainText;
        postScript = {0, source.Size()};
    } else {
        Fail(error, "not an EPS file");
        return std::nullopt;
    }
    const std::string text =
        ReadText(source, postScript.offset, std::min(postScript.length, kCommentScan));
    const BoxSearch search = BoxFromHeader(text);
    info.boundingBox = search.box;
    if (search.atEnd) {
        // For a 100000-byte section the tail is 65536 bytes long and starts 34464 bytes in; a
        // shorter section is read whole.
        const std::uint64_t tail = std::min(postScript.length, kCommentScan);
        info.boundingBox =
            LastBox(ReadText(source, postScript.offset + postScript.length - tail, tail));
    }
    return info;
}

std::optional<std::vector<std::uint8_t>>
ReadEpsTiffPreview(const ByteSource& source, std::string* error, std::uint64_t limit) {
    auto bytes =
        ReadSection(source, &DosEpsHeader::tiff, "EPS file has no TIFF preview", error, limit);
    if (!bytes) {
        return std::nullopt;
    }
    const auto& b = *bytes;
    // A TIFF starts with its byte-order mark and the number 42 stored in that order: II 42 0 or MM
    // 0 42.
    const bool little = b.size() >= 4 && b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0;
    const bool big = b.size() >= 4 && b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42;
    if (!little && !big) {
        Fail(error, "EPS preview is not a TIFF image");
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>>
ReadEpsMetafilePreview(const ByteSource& source, std::string* error, std::uint64_t limit) {
    // Unlike the TIFF reader, this hands back the section without looking at its content.
    return ReadSection(source, &DosEpsHeader::metafile, "EPS file has no metafile preview", error,
                       limit);
}

} // namespace kv::formats
