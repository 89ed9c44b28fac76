/*
 * Maps extensions to one code per media type, and a code back to its other spellings, by scanning
 * one small alias table. Table entries must be upper case, because inputs are upper-cased before
 * they are compared.
 */
#include "platform/formats/core/MediaExtensions.h"

#include <array>

namespace kv::formats {

namespace {

struct Alias {
    std::string_view code;
    std::string_view spelling;
};

// Longer and newer spellings of the media types' extensions, each under its type's code.
constexpr std::array kAliases = {
    Alias{"JPG", "JPEG"}, Alias{"JPG", "JPE"},  Alias{"JPG", "JFIF"}, Alias{"JPG", "JIF"},
    Alias{"TIF", "TIFF"}, Alias{"MPG", "MPEG"}, Alias{"MPG", "MPE"},  Alias{"MPG", "MPV"},
    Alias{"MPG", "M1V"},  Alias{"MPG", "M2V"},  Alias{"MPG", "VOB"},  Alias{"MID", "MIDI"},
    Alias{"MOV", "QT"},   Alias{"WAV", "WAVE"}, Alias{"PIC", "PICT"}, Alias{"PIC", "PCT"},
};

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // ASCII arithmetic keeps the result independent of the locale; other bytes pass through
        // unchanged.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

} // namespace

std::string CanonicalExtension(std::string_view extension) {
    // The last dot counts, so "a.b.jpeg" yields JPEG and then JPG. Text without a dot is taken
    // whole as the extension.
    const std::size_t dot = extension.rfind('.');
    const std::string ext =
        Upper(dot == std::string_view::npos ? extension : extension.substr(dot + 1));
    for (const Alias& alias : kAliases) {
        if (ext == alias.spelling) {
            return std::string(alias.code);
        }
    }
    return ext;
}

std::vector<std::string> ExtensionAliases(std::string_view code) {
    std::vector<std::string> spellings;
    const std::string upper = Upper(code);
    for (const Alias& alias : kAliases) {
        // Only codes are compared: "jpg" finds four spellings, "jpeg" finds none.
        if (upper == alias.code) {
            spellings.emplace_back(alias.spelling);
        }
    }
    return spellings;
}

} // namespace kv::formats
