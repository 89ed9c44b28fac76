#include "platform/profile/ProfileFile.h"

#include "platform/profile/ProfileText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::profile {

namespace {
constexpr std::size_t npos = static_cast<std::size_t>(-1);
} // namespace

std::optional<std::string_view> SectionOfLine(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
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

ProfileFile ProfileFile::Parse(std::string_view text) {
    ProfileFile profile;
    profile.crlf_ = text.find("\r\n") != std::string_view::npos;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        profile.lines_.push_back({std::string(line)});
        at = end + 1;
    }
    return profile;
}

ProfileFile ProfileFile::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return Parse(DecodeProfileBytes(bytes.str()));
}

std::optional<ProfileFile> ProfileFile::LoadForUpdate(const std::filesystem::path& file,
                                                      std::string* error) {
    std::error_code code;
    if (!std::filesystem::exists(file, code)) {
        if (code && code != std::errc::no_such_file_or_directory) {
            if (error) {
                *error = "cannot read " + file.string() + ": " + code.message();
            }
            return std::nullopt;
        }
        return ProfileFile{};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) {
            *error = "cannot read " + file.string() + ": " + std::strerror(errno);
        }
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return Parse(DecodeProfileBytes(bytes.str()));
}

std::size_t ProfileFile::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionOfLine(lines_[i].text);
        if (name && EqualsNoCase(*name, section)) {
            return i;
        }
    }
    return npos;
}

std::size_t ProfileFile::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionOfLine(lines_[i].text)) {
        ++i;
    }
    return i;
}

std::size_t ProfileFile::FindKey(std::size_t header, std::string_view key) const {
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto name = KeyOfLine(lines_[i].text);
        if (name && EqualsNoCase(*name, key)) {
            return i;
        }
    }
    return npos;
}

std::optional<std::string> ProfileFile::Value(std::string_view section,
                                              std::string_view key) const {
    const std::size_t header = FindSection(section);
    if (header == npos) {
        return std::nullopt;
    }
    const std::size_t line = FindKey(header, key);
    if (line == npos) {
        return std::nullopt;
    }
    std::string_view text = lines_[line].text;
    std::string_view value = TrimBlanks(text.substr(text.find('=') + 1));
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
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto name = KeyOfLine(lines_[i].text);
        if (!name) {
            continue;
        }
        bool seen = false;
        for (const auto& known : keys) {
            seen = seen || EqualsNoCase(known, *name);
        }
        if (!seen) {
            keys.emplace_back(*name);
        }
    }
    return keys;
}

std::vector<std::string> ProfileFile::Sections() const {
    std::vector<std::string> sections;
    for (const auto& line : lines_) {
        const auto name = SectionOfLine(line.text);
        if (!name) {
            continue;
        }
        bool seen = false;
        for (const auto& known : sections) {
            seen = seen || EqualsNoCase(known, *name);
        }
        if (!seen) {
            sections.emplace_back(*name);
        }
    }
    return sections;
}

bool ProfileFile::HasSection(std::string_view section) const {
    return FindSection(section) != npos;
}

void ProfileFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    std::string line = std::string(key) + "=" + std::string(value);
    std::size_t header = FindSection(section);
    if (header == npos) {
        if (!lines_.empty() && !TrimBlanks(lines_.back().text).empty()) {
            lines_.push_back({""});
        }
        lines_.push_back({"[" + std::string(section) + "]"});
        lines_.push_back({std::move(line)});
        return;
    }
    const std::size_t existing = FindKey(header, key);
    if (existing != npos) {
        lines_[existing].text = std::move(line);
        return;
    }
    // A new key goes after the section's last non-blank line, before the gap to the next one.
    std::size_t insert = SectionEnd(header);
    while (insert > header + 1 && TrimBlanks(lines_[insert - 1].text).empty()) {
        --insert;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), {std::move(line)});
}

void ProfileFile::RemoveKey(std::string_view section, std::string_view key) {
    const std::size_t header = FindSection(section);
    if (header == npos) {
        return;
    }
    const std::size_t line = FindKey(header, key);
    if (line != npos) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
    }
}

void ProfileFile::RemoveSection(std::string_view section) {
    const std::size_t header = FindSection(section);
    if (header == npos) {
        return;
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
}

std::string ProfileFile::Text() const {
    const char* end = crlf_ ? "\r\n" : "\n";
    std::string text;
    for (const auto& line : lines_) {
        text += line.text;
        text += end;
    }
    return text;
}

bool ProfileFile::Save(const std::filesystem::path& file, std::string* error) const {
    return ReplaceFileAtomically(file, Text(), error);
}

bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                           std::string* error) {
    const auto fail = [&](const std::string& what) {
        if (error) {
            *error = what + ": " + std::strerror(errno);
        }
        return false;
    };
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    std::string pattern = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
        return fail("cannot create a temporary file in " + dir.string());
    }
    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & umask.
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0) {
        ::fchmod(descriptor, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(descriptor, 0666 & ~mask);
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int saved = errno;
            ::close(descriptor);
            ::unlink(pattern.c_str());
            errno = saved;
            return fail("cannot write " + file.string());
        }
        written += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(descriptor) == 0;
    int saved = errno;
    const bool closed = ::close(descriptor) == 0;
    if (!synced || !closed) {
        saved = synced ? errno : saved;
        ::unlink(pattern.c_str());
        errno = saved;
        return fail("cannot write " + file.string());
    }
    if (::rename(pattern.c_str(), file.c_str()) != 0) {
        const int saved = errno;
        ::unlink(pattern.c_str());
        errno = saved;
        return fail("cannot replace " + file.string());
    }
    return true;
}

} // namespace kv::profile
