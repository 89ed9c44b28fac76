#include "platform/profile/ProfileFile.h"

#include "platform/profile/ProfileText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace kv::profile {

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Folds only the letters A to Z; other bytes stay, so "É" and "é" are different names.
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

bool HoldsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A name that would read back as another name, or end its line early, is not written.
bool IsWritableKey(std::string_view key) {
    // KeyOfLine cuts at the first '=', so a key "a=b" would come back as "a"; it also skips lines
    // that start with ';' or '['.
    return !key.empty() && !HoldsLineBreak(key) && key.find('=') == std::string_view::npos &&
           key.front() != ';' && key.front() != '[' && TrimBlanks(key) == key;
}

bool IsWritableSection(std::string_view section) {
    // The empty name passes, since "[]" reads back as the empty section name.
    return !HoldsLineBreak(section) && section.find(']') == std::string_view::npos &&
           TrimBlanks(section) == section;
}

std::string Reason(int code) {
    return std::strerror(code);
}

} // namespace

std::optional<std::string_view> SectionOfLine(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    // Text after the bracket is ignored, so "[Main] x" is the header "Main". Without a ']' the
    // line is no header and stays in the section before it.
    const auto close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return TrimBlanks(line.substr(1, close - 1));
}

std::optional<std::string_view> KeyOfLine(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';' || line.front() == '[') {
        return std::nullopt;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return TrimBlanks(line.substr(0, equals));
}

// The bytes to save. A line that was only decoded for reading has changed off, so its original
// bytes go back into the file.
std::string_view ProfileFile::BytesOf(const Line& line) const {
    if (line.changed) {
        return texts_[static_cast<std::size_t>(line.own)];
    }
    return std::string_view(bytes_).substr(line.begin, line.size);
}

// The text to compare and read: the decoded or changed copy when there is one, otherwise the
// loaded bytes.
std::string_view ProfileFile::TextOf(const Line& line) const {
    if (line.own >= 0) {
        return texts_[static_cast<std::size_t>(line.own)];
    }
    return std::string_view(bytes_).substr(line.begin, line.size);
}

ProfileFile::Line ProfileFile::NewLine(std::string text) {
    texts_.push_back(std::move(text));
    Line line;
    // An index, unlike a pointer, stays right while texts_ grows.
    line.own = static_cast<std::int32_t>(texts_.size() - 1);
    line.changed = true;
    line.cr = crlf_;
    return line;
}

ProfileFile ProfileFile::Parse(std::string bytes) {
    ProfileFile profile;
    profile.bytes_ = std::move(bytes);
    // Taken after the move, so the view covers the profile's own bytes. Lines store offsets and
    // not views, which keeps them right when the profile is moved.
    const std::string_view all = profile.bytes_;
    std::size_t at = 0;
    if (all.starts_with(kByteOrderMark)) {
        profile.bom_ = true;
        at = kByteOrderMark.size();
    }
    profile.sections_.emplace_back();
    while (at < all.size()) {
        auto end = all.find('\n', at);
        Line line;
        line.newline = end != std::string_view::npos;
        if (!line.newline) {
            end = all.size();
        }
        line.begin = at;
        line.size = end - at;
        // "a=1\r\n" gives size 3 with cr and newline set, so the '\r' stays out of the value but
        // is written back.
        if (line.size > 0 && all[end - 1] == '\r') {
            line.cr = true;
            --line.size;
            // One line ended by "\r\n" is enough to give new lines that ending; a lone '\r' at the
            // end of the file does not count.
            profile.crlf_ = profile.crlf_ || line.newline;
        }
        const std::string_view bytesOfLine = all.substr(line.begin, line.size);
        if (!IsValidUtf8(bytesOfLine)) {
            profile.texts_.push_back(DecodeProfileLine(bytesOfLine));
            line.own = static_cast<std::int32_t>(profile.texts_.size() - 1);
        }
        if (SectionOfLine(profile.TextOf(line))) {
            profile.sections_.emplace_back();
        }
        profile.sections_.back().lines.push_back(line);
        at = end + 1;
    }
    profile.IndexSections();
    return profile;
}

// emplace keeps the first of several sections with the same folded name; later ones stay in the
// file but are not found. The index holds positions, so it has to be rebuilt after a section is
// erased.
void ProfileFile::IndexSections() {
    sectionIndex_.clear();
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        const auto name = SectionOfLine(TextOf(sections_[i].lines.front()));
        sectionIndex_.emplace(Folded(name.value_or("")), i);
    }
}

ProfileFile ProfileFile::Load(const std::filesystem::path& file) {
    std::string bytes;
    // For reading, a missing and an unreadable file both count as an empty profile; LoadForUpdate
    // tells them apart.
    if (ReadWholeFile(file, &bytes) != FileRead::Read) {
        return {};
    }
    return Parse(std::move(bytes));
}

std::optional<ProfileFile> ProfileFile::LoadForUpdate(const std::filesystem::path& file,
                                                      std::string* error) {
    std::string bytes;
    switch (ReadWholeFile(file, &bytes, error)) {
    case FileRead::Missing:
        return ProfileFile{};
    case FileRead::Unreadable:
        return std::nullopt;
    case FileRead::Read:
        break;
    }
    return Parse(std::move(bytes));
}

std::size_t ProfileFile::FindSection(std::string_view section) const {
    const auto found = sectionIndex_.find(Folded(section));
    return found == sectionIndex_.end() ? npos : found->second;
}

std::size_t ProfileFile::FindKey(const Section& section, std::string_view key) const {
    // The key index is built on the first lookup and again after RemoveKey clears the flag. As
    // with sections, the first of several equal keys wins.
    if (!section.indexed) {
        section.keys.clear();
        for (std::size_t i = 1; i < section.lines.size(); ++i) {
            if (const auto name = KeyOfLine(TextOf(section.lines[i]))) {
                section.keys.emplace(Folded(*name), i);
            }
        }
        section.indexed = true;
    }
    const auto found = section.keys.find(Folded(key));
    return found == section.keys.end() ? npos : found->second;
}

std::optional<std::string> ProfileFile::Value(std::string_view section,
                                              std::string_view key) const {
    const std::size_t header = FindSection(section);
    if (header == npos) {
        return std::nullopt;
    }
    const Section& lines = sections_[header];
    const std::size_t line = FindKey(lines, key);
    if (line == npos) {
        return std::nullopt;
    }
    const std::string_view text = TextOf(lines.lines[line]);
    // FindKey returns only lines that hold a '=', so the search succeeds. The value starts after
    // the first one: "a=b=c" gives "b=c".
    std::string_view value = TrimBlanks(text.substr(text.find('=') + 1));
    // One matching pair of quotes is taken off and blanks inside it are kept. The size test leaves
    // a single quote character as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

std::vector<std::string> ProfileFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    const std::size_t header = FindSection(section);
    if (header == npos) {
        return keys;
    }
    std::unordered_set<std::string> seen;
    const auto& lines = sections_[header].lines;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto name = KeyOfLine(TextOf(lines[i]));
        // Keys that differ only in case are listed once, in the spelling of the first.
        if (name && seen.insert(Folded(*name)).second) {
            keys.emplace_back(*name);
        }
    }
    return keys;
}

std::vector<std::string> ProfileFile::Sections() const {
    std::vector<std::string> sections;
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        const auto name = SectionOfLine(TextOf(sections_[i].lines.front())).value_or("");
        // Lists a repeated section once, at the position the index points to. Every header is
        // indexed, so at() finds its name.
        if (sectionIndex_.at(Folded(name)) == i) {
            sections.emplace_back(name);
        }
    }
    return sections;
}

bool ProfileFile::HasSection(std::string_view section) const {
    return FindSection(section) != npos;
}

bool ProfileFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    // Checked before anything is touched, so a refused text leaves the profile unchanged.
    if (!IsWritableSection(section) || !IsWritableKey(key) || HoldsLineBreak(value)) {
        return false;
    }
    std::string text = std::string(key) + "=" + std::string(value);
    const std::size_t header = FindSection(section);
    if (header == npos) {
        // Finds the last line of the file, passing over an empty section 0, and adds a blank line
        // unless one is there already. An empty profile gets none.
        for (auto last = sections_.rbegin(); last != sections_.rend(); ++last) {
            if (!last->lines.empty()) {
                if (!TrimBlanks(TextOf(last->lines.back())).empty()) {
                    last->lines.push_back(NewLine(""));
                }
                break;
            }
        }
        Section added;
        added.lines.push_back(NewLine("[" + std::string(section) + "]"));
        added.lines.push_back(NewLine(std::move(text)));
        sections_.push_back(std::move(added));
        // The section is added at the end, so the positions already in the index still hold.
        sectionIndex_.emplace(Folded(section), sections_.size() - 1);
        return true;
    }
    Section& lines = sections_[header];
    const std::size_t existing = FindKey(lines, key);
    if (existing != npos) {
        Line& line = lines.lines[existing];
        const Line replacement = NewLine(std::move(text));
        // Only the text is replaced; the line keeps its own cr and newline flags, and with them
        // its line end.
        line.own = replacement.own;
        line.changed = true;
        return true;
    }
    // A new key goes after the section's last non-blank line, before the gap to the next one.
    // Only blank lines follow it, so the key index stays right.
    std::size_t insert = lines.lines.size();
    // Stops at 1 so that the key lands behind the header. With a header, one key and one blank
    // line, insert goes from 3 to 2.
    while (insert > 1 && TrimBlanks(TextOf(lines.lines[insert - 1])).empty()) {
        --insert;
    }
    lines.lines.insert(lines.lines.begin() + static_cast<std::ptrdiff_t>(insert),
                       NewLine(std::move(text)));
    // The FindKey call above has already built the index, so adding this entry keeps it complete.
    lines.keys.emplace(Folded(key), insert);
    return true;
}

void ProfileFile::RemoveKey(std::string_view section, std::string_view key) {
    const std::size_t header = FindSection(section);
    if (header == npos) {
        return;
    }
    Section& lines = sections_[header];
    const std::size_t line = FindKey(lines, key);
    if (line != npos) {
        lines.lines.erase(lines.lines.begin() + static_cast<std::ptrdiff_t>(line));
        // The lines behind the erased one have moved up, and a later duplicate of the key may now
        // be the first, so the index is built anew at the next lookup.
        lines.indexed = false;
    }
}

void ProfileFile::RemoveSection(std::string_view section) {
    const std::size_t header = FindSection(section);
    if (header == npos) {
        return;
    }
    // Everything up to the next header goes, comments and blank lines included. A later section of
    // the same name is found from then on.
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(header));
    IndexSections();
}

std::string ProfileFile::Text() const {
    std::string text;
    text.reserve(bytes_.size() + 256);
    if (bom_) {
        text += kByteOrderMark;
    }
    // A last line without a line end that no longer is the last gets the file's line end.
    const Line* open = nullptr;
    for (const auto& section : sections_) {
        for (const auto& line : section.lines) {
            if (open) {
                // When the open line already wrote its own '\r', only the '\n' is still needed.
                text += crlf_ && !open->cr ? "\r\n" : "\n";
            }
            text += BytesOf(line);
            if (line.cr) {
                text += '\r';
            }
            if (line.newline) {
                text += '\n';
            }
            open = line.newline ? nullptr : &line;
        }
    }
    return text;
}

bool ProfileFile::Save(const std::filesystem::path& file, std::string* error) const {
    return ReplaceFileAtomically(file, Text(), error);
}

FileRead ReadWholeFile(const std::filesystem::path& file, std::string* bytes, std::string* error) {
    const auto unreadable = [&](int code) {
        if (error) {
            *error = Reason(code);
        }
        return FileRead::Unreadable;
    };
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        // Both codes mean that there is no such file, which LoadForUpdate treats as a new profile
        // and not as a failure.
        if (errno == ENOENT || errno == ENOTDIR) {
            return FileRead::Missing;
        }
        return unreadable(errno);
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        // Saved first, because close may overwrite errno.
        const int code = errno;
        ::close(descriptor);
        return unreadable(code);
    }
    bytes->clear();
    // The size is only a hint for the reservation; the loop reads until the end of the file,
    // whatever size was reported.
    if (S_ISREG(info.st_mode)) {
        bytes->reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int code = errno;
            ::close(descriptor);
            return unreadable(code);
        }
        if (n == 0) {
            break;
        }
        bytes->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(descriptor);
    return FileRead::Read;
}

// Writes the bytes to a temporary file, syncs it and renames it over the target, so a reader finds
// either the old content or the new. A failure before the rename leaves the target as it was.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                           std::string* error) {
    const auto fail = [&](int code) {
        if (error) {
            *error = Reason(code);
        }
        return false;
    };
    // The temporary file lies in the target's directory because rename cannot cross file systems.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    // mkstemp writes the chosen name into this string, which the unlink and rename below then use.
    std::string pattern = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
        return fail(errno);
    }
    const auto abandon = [&](int code) {
        ::unlink(pattern.c_str());
        return fail(code);
    };
    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & umask.
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0) {
        ::fchmod(descriptor, old.st_mode & 07777);
    } else {
        // umask can be read only by setting it, so the old mask is put back at once. A mask of 022
        // gives 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(descriptor, 0666 & ~mask);
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take only part of the data, so each round goes on from what is already
        // written.
        const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            const int code = n < 0 ? errno : ENOSPC;
            ::close(descriptor);
            return abandon(code);
        }
        written += static_cast<std::size_t>(n);
    }
    // The data has to reach the disk before the rename, or a crash could leave the name pointing
    // at incomplete content.
    if (::fsync(descriptor) != 0) {
        const int code = errno;
        ::close(descriptor);
        return abandon(code);
    }
    // Some file systems report a failed write only at close, so its result decides whether the
    // rename goes ahead.
    if (::close(descriptor) != 0) {
        return abandon(errno);
    }
    if (::rename(pattern.c_str(), file.c_str()) != 0) {
        return abandon(errno);
    }
    // The rename itself reaches the disk with the directory.
    const int directory = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file is already replaced here, so a directory that cannot be opened does not turn the
    // result into a failure.
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

// Clears what ReplaceFileAtomically leaves behind when the program ends before its rename. A
// leftover looks the same as a file still being written, so call it while no save of fileName is
// under way.
int RemoveStaleTemporaryFiles(const std::filesystem::path& dir, std::string_view fileName) {
    // mkstemp replaces the six X of "." + name + ".XXXXXX" with letters and digits.
    const std::string prefix = "." + std::string(fileName) + ".";
    const auto isTemporary = [&](const std::string& name) {
        // For "a.ini" the prefix is ".a.ini.", 7 characters, so only names of exactly 13 can
        // match.
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) {
            return false;
        }
        for (std::size_t i = prefix.size(); i < name.size(); ++i) {
            const char c = name[i];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
                return false;
            }
        }
        return true;
    };
    int removed = 0;
    std::error_code code;
    for (std::filesystem::directory_iterator it(dir, code), end; !code && it != end;
         it.increment(code)) {
        const auto type = it->symlink_status(code).type();
        if (code || (type != std::filesystem::file_type::regular &&
                     type != std::filesystem::file_type::symlink)) {
            // The loop condition tests code, so an entry whose type cannot be read must not leave
            // it set and end the walk.
            code.clear();
            continue;
        }
        if (isTemporary(it->path().filename().string())) {
            // A separate code, so a file that cannot be removed is not counted and does not stop
            // the walk.
            std::error_code removal;
            removed += std::filesystem::remove(it->path(), removal) ? 1 : 0;
        }
    }
    return removed;
}

} // namespace kv::profile
