/*
 * Answers profile reads and writes in the manner of fixed-buffer calls, on top of ProfileFile. The
 * calls that take a path parse the file again each time and hand it to the same logic that serves
 * an already parsed profile. String results are cut by ValueResult or ListResult, which count
 * characters and not bytes. A write loads the file, changes one key or section in memory and saves
 * the whole text.
 */
#include "platform/profile/PrivateProfile.h"

#include "platform/profile/ProfileFile.h"
#include "platform/profile/ProfileText.h"

#include <limits>
#include <vector>

namespace kv::profile {

namespace {

// The number of characters (UTF-8 code points) in the text.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte "é"
        // adds 1.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// The first `characters` characters of UTF-8 text, never splitting one.
std::string_view FirstCharacters(std::string_view text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut falls on the lead byte of the first unwanted character, so the last kept one
            // stays whole.
            if (seen == characters) {
                return text.substr(0, i);
            }
            ++seen;
        }
    }
    return text;
}

ProfileString ValueResult(std::string_view value, std::size_t bufferSize) {
    if (bufferSize == 0) {
        return {};
    }
    std::string_view kept = value;
    // One place is set aside for the terminator: with bufferSize 5, "abcdef" comes back as "abcd"
    // with length 4.
    if (bufferSize != kWholeValue && CharacterCount(value) > bufferSize - 1) {
        kept = FirstCharacters(value, bufferSize - 1);
    }
    return {std::string(kept), CharacterCount(kept)};
}

ProfileString ListResult(const std::vector<std::string>& names, std::size_t bufferSize) {
    std::string list;
    for (const auto& name : names) {
        list += name;
        list += '\0';
    }
    // The names "ab" and "cd" take 6 characters with their NULs and 7 with the final one. A buffer
    // of 6 therefore keeps the first 4, "ab", NUL and "c", adds a NUL and reports length 4.
    if (bufferSize != kWholeValue && CharacterCount(list) + 1 > bufferSize) {
        // Cut lists keep room for the two terminators, as the fixed buffers did.
        if (bufferSize < 2) {
            return {};
        }
        std::string cut(FirstCharacters(list, bufferSize - 2));
        const std::size_t length = CharacterCount(cut);
        cut += '\0';
        return {cut, length};
    }
    return {list, CharacterCount(list)};
}

} // namespace

ProfileString GetProfileString(const ProfileFile& profile,
                               const std::optional<std::string_view>& section,
                               const std::optional<std::string_view>& key,
                               std::string_view defaultValue, std::size_t bufferSize) {
    if (!section) {
        return ListResult(profile.Sections(), bufferSize);
    }
    if (!key) {
        return ListResult(profile.Keys(*section), bufferSize);
    }
    // A key that is there with an empty value gives that empty value; the default serves only a
    // missing key.
    if (const auto value = profile.Value(*section, *key)) {
        return ValueResult(*value, bufferSize);
    }
    // Trailing blanks of a default are dropped, as the platform did.
    std::string_view fallback = defaultValue;
    while (!fallback.empty() && fallback.back() == ' ') {
        fallback.remove_suffix(1);
    }
    return ValueResult(fallback, bufferSize);
}

ProfileString GetPrivateProfileString(const std::optional<std::string_view>& section,
                                      const std::optional<std::string_view>& key,
                                      std::string_view defaultValue,
                                      const std::filesystem::path& file, std::size_t bufferSize) {
    return GetProfileString(ProfileFile::Load(file), section, key, defaultValue, bufferSize);
}

int GetProfileInt(const ProfileFile& profile, std::string_view section, std::string_view key,
                  int defaultValue) {
    const auto value = profile.Value(section, key);
    if (!value) {
        return defaultValue;
    }
    long long number = 0;
    for (const char c : *value) {
        if (c < '0' || c > '9') {
            break;
        }
        number = number * 10 + (c - '0');
        // Tested after each digit, so the sum stays far below the limit of long long however long
        // the value is. "12ab" gives 12 and "-5" gives 0.
        if (number > std::numeric_limits<int>::max()) {
            return std::numeric_limits<int>::max();
        }
    }
    return static_cast<int>(number);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& file) {
    return GetProfileInt(ProfileFile::Load(file), section, key, defaultValue);
}

bool WritePrivateProfileString(std::string_view section, const std::optional<std::string_view>& key,
                               const std::optional<std::string_view>& value,
                               const std::filesystem::path& file, std::string* error) {
    // A missing file gives an empty profile to fill, but an unreadable one ends the write here;
    // otherwise the save would replace its content with this one entry.
    auto profile = ProfileFile::LoadForUpdate(file, error);
    if (!profile) {
        return false;
    }
    // Removing a key or section that is not there is no error, and the file is still saved.
    if (!key) {
        profile->RemoveSection(section);
    } else if (!value) {
        profile->RemoveKey(section, *key);
    } else if (!profile->SetValue(section, *key, *value)) {
        if (error) {
            *error = "the text holds a line break or is not a valid name";
        }
        return false;
    }
    return profile->Save(file, error);
}

std::size_t CountListEntries(std::string_view list) {
    std::size_t count = 0;
    std::size_t at = 0;
    // An empty name ends the list, which is how the closing second NUL is recognised; a last name
    // without its NUL still counts.
    while (at < list.size() && list[at] != '\0') {
        const auto end = list.find('\0', at);
        ++count;
        if (end == std::string_view::npos) {
            break;
        }
        at = end + 1;
    }
    return count;
}

} // namespace kv::profile
