#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv::profile {

// One INI file held as its lines, so that a write keeps comments, order and unknown lines, and
// writes every line it did not change back byte for byte (its encoding and line end included).
// Section and key names compare without regard to ASCII case; the first of duplicates wins.
// Each line reads as UTF-8 when it is valid UTF-8, else as Windows-1252; changed lines are
// written as UTF-8. A leading UTF-8 byte-order mark is read past and written back.
class ProfileFile {
public:
    ProfileFile() = default;
    // Parses the bytes of a file (LF or CR LF line ends).
    static ProfileFile Parse(std::string bytes);
    // Reads a file; a missing or unreadable file gives an empty profile.
    static ProfileFile Load(const std::filesystem::path& file);
    // Like Load, but only a missing file counts as empty: a file that exists and cannot be
    // read gives nothing, so that a write never replaces what it could not read. `error` gets
    // the reason ("Permission denied").
    static std::optional<ProfileFile> LoadForUpdate(const std::filesystem::path& file,
                                                    std::string* error = nullptr);

    // The value with surrounding blanks and one pair of matching quotes removed.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::vector<std::string> Keys(std::string_view section) const;
    std::vector<std::string> Sections() const;
    bool HasSection(std::string_view section) const;

    // Sets a value. Refused (false, nothing changed) when the value or the key holds a line
    // break, the key could not be read back as the same key, or the section name holds "]" or
    // a line break: such text would end the line and start others.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);

    std::string Text() const;
    // Replaces the file atomically: the text goes to a temporary file in the same directory,
    // which is flushed and renamed over the old one. Returns false and sets `error` on failure.
    bool Save(const std::filesystem::path& file, std::string* error = nullptr) const;

private:
    struct Line {
        std::size_t begin = 0; // where the line's bytes start in bytes_
        std::size_t size = 0;
        std::int32_t own = -1; // index in texts_ of the line's decoded or new text
        bool changed = false;  // texts_[own] is written instead of the original bytes
        bool cr = false;       // ends with CR LF
        bool newline = true;   // false only for a last line without a line end
    };
    struct Section {
        std::vector<Line> lines; // the header first, except in the part before any header
        // Folded key name -> index in `lines` of its first line, built on the first lookup.
        mutable std::unordered_map<std::string, std::size_t> keys;
        mutable bool indexed = false;
    };

    std::string_view TextOf(const Line& line) const;
    std::string_view BytesOf(const Line& line) const;
    Line NewLine(std::string text);
    // Index in sections_ of the first section of that name, or npos.
    std::size_t FindSection(std::string_view section) const;
    std::size_t FindKey(const Section& section, std::string_view key) const;
    void IndexSections();

    std::string bytes_;             // the file as read
    std::deque<std::string> texts_; // decoded and new line texts
    std::vector<Section> sections_; // sections_[0]: the lines before the first header
    std::unordered_map<std::string, std::size_t> sectionIndex_;
    bool crlf_ = false;
    bool bom_ = false;
};

// The key of a "key=value" line, or nothing for headers, comments and other lines.
std::optional<std::string_view> KeyOfLine(std::string_view line);
// The section name of a "[name]" line.
std::optional<std::string_view> SectionOfLine(std::string_view line);

enum class FileRead { Read, Missing, Unreadable };
// Reads the whole file into `bytes`; on Unreadable `error` gets the reason.
FileRead ReadWholeFile(const std::filesystem::path& file, std::string* bytes,
                       std::string* error = nullptr);

// Writes `bytes` to `file` through a temporary file in the same directory and a rename.
// `error` gets the reason of a failure ("Permission denied").
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                           std::string* error = nullptr);

// Removes the temporary files ReplaceFileAtomically leaves behind for `fileName` in `dir` when
// the program is killed between creating and renaming one. Returns how many it removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& dir, std::string_view fileName);

} // namespace kv::profile
