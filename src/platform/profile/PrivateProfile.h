#pragma once

#include "platform/profile/ProfileFile.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kv::profile {

// The private-profile calls with the semantics the settings rely on. A missing section or key
// (std::nullopt) asks for the list of names instead of a value; those lists are the names each
// followed by a NUL, with one more NUL at the end. `bufferSize` limits what comes back as the
// platform's fixed buffers did: a value is cut to bufferSize - 1 characters, a list to
// bufferSize - 2; the result's `length` is the number of characters copied without the final
// terminator. kWholeValue reads without limit.
inline constexpr std::size_t kWholeValue = static_cast<std::size_t>(-1);

struct ProfileString {
    std::string text;
    std::size_t length = 0;
};

ProfileString GetPrivateProfileString(const std::optional<std::string_view>& section,
                                      const std::optional<std::string_view>& key,
                                      std::string_view defaultValue,
                                      const std::filesystem::path& file,
                                      std::size_t bufferSize = kWholeValue);

// The same reads on a profile already parsed, for a caller that reads many keys of one file.
ProfileString GetProfileString(const ProfileFile& profile,
                               const std::optional<std::string_view>& section,
                               const std::optional<std::string_view>& key,
                               std::string_view defaultValue, std::size_t bufferSize = kWholeValue);
int GetProfileInt(const ProfileFile& profile, std::string_view section, std::string_view key,
                  int defaultValue);

// The value's leading decimal digits as a number; `defaultValue` when the key is missing, 0
// when the value does not start with a digit.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& file);

// Writes `value` under `key`; a missing value deletes the key, a missing key deletes the whole
// section. Creates the file when needed; returns false when the file could not be replaced or
// the text was refused (a line break in the value or the key, see ProfileFile::SetValue).
bool WritePrivateProfileString(std::string_view section, const std::optional<std::string_view>& key,
                               const std::optional<std::string_view>& value,
                               const std::filesystem::path& file, std::string* error = nullptr);

// Splits a NUL-separated name list as returned above.
std::size_t CountListEntries(std::string_view list);

} // namespace kv::profile
