#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::formats::kvb {

// The first line every batch file is written with; a reader compares its first six
// characters only.
inline constexpr std::string_view kBatchHeader = "D95095 Kestrelvista 95 Batch File";
inline constexpr std::string_view kBatchMark = "D95095";
inline constexpr std::size_t kOptionsLength = 42;
inline constexpr std::size_t kVolumesLength = 12;

// A batch file: the two settings lines as they were stored, and the entries in file order.
struct BatchFile {
    std::string options;
    std::string volumes;
    std::vector<std::string> entries;

    bool operator==(const BatchFile&) const = default;
};

// The lines of `text`: ended by CR LF or by LF, the last one with or without an end.
std::vector<std::string> SplitBatchLines(std::string_view text);

// Why a text is not a batch file.
enum class BatchRejection {
    None,
    TooFewLines, // header, two settings lines and at least one entry are needed
    WrongHeader,
};

struct ParsedBatch {
    BatchFile file;
    BatchRejection rejection = BatchRejection::None;
    bool ok() const { return rejection == BatchRejection::None; }
};

// The whole file or nothing: a rejected text gives no entries.
ParsedBatch ParseBatchText(std::string_view text);

// The settings lines may be offered to the user only when they have the shape the settings
// store writes: 42 and 12 digits.
bool BatchSettingsUsable(const BatchFile& file);

// The file's bytes: the header, the two settings lines and every entry, each line ended by
// CR LF. Entries are written as they are stored.
std::string FormatBatchText(const BatchFile& file);

} // namespace kv::formats::kvb
