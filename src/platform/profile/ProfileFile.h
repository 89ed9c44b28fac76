#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::profile {

// One INI file held as its lines, so that a write keeps comments, order and unknown lines.
// Section and key names compare without regard to ASCII case; the first of duplicates wins.
class ProfileFile {
public:
    ProfileFile() = default;
    // Parses text with LF or CR LF line ends (already decoded to UTF-8).
    static ProfileFile Parse(std::string_view text);
    // Reads a file; a missing or unreadable file gives an empty profile.
    static ProfileFile Load(const std::filesystem::path& file);
    // Like Load, but only a missing file counts as empty: a file that exists and cannot be
    // read gives nothing, so that a write never replaces what it could not read.
    static std::optional<ProfileFile> LoadForUpdate(const std::filesystem::path& file,
                                                    std::string* error = nullptr);

    // The value with surrounding blanks and one pair of matching quotes removed.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::vector<std::string> Keys(std::string_view section) const;
    std::vector<std::string> Sections() const;
    bool HasSection(std::string_view section) const;

    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);

    std::string Text() const;
    // Replaces the file atomically: the text goes to a temporary file in the same directory,
    // which is flushed and renamed over the old one. Returns false and sets `error` on failure.
    bool Save(const std::filesystem::path& file, std::string* error = nullptr) const;

private:
    struct Line {
        std::string text;
    };
    // Index of the header line of a section, or npos.
    std::size_t FindSection(std::string_view section) const;
    // One past the last line that belongs to the section starting at `header`.
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, std::string_view key) const;

    std::vector<Line> lines_;
    bool crlf_ = false;
};

// The key of a "key=value" line, or nothing for headers, comments and other lines.
std::optional<std::string_view> KeyOfLine(std::string_view line);
// The section name of a "[name]" line.
std::optional<std::string_view> SectionOfLine(std::string_view line);

// Writes `bytes` to `file` through a temporary file in the same directory and a rename.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                           std::string* error = nullptr);

} // namespace kv::profile
