/*
 * Turns the text of a batch file into settings lines and entries, and back again. The text is
 * split into lines first, then checked for its line count and mark, and only then moved into the
 * result, so a rejected text leaves the file part empty. The settings lines are taken over
 * whatever they hold; BatchSettingsUsable judges their shape separately.
 */
#include "platform/formats/kvb/BatchFile.h"

#include <algorithm>

namespace kv::formats::kvb {

namespace {

bool AllDigits(std::string_view text, std::size_t length) {
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::vector<std::string> SplitBatchLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A CR is dropped only together with the LF after it: "a\r\nb\r" gives "a" and "b\r".
        if (end != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        // After a final LF, start equals the text size and the loop ends, so "a\n" is one line. An
        // empty line in the middle is kept and becomes an empty entry.
        start = end + 1;
    }
    return lines;
}

ParsedBatch ParseBatchText(std::string_view text) {
    ParsedBatch parsed;
    std::vector<std::string> lines = SplitBatchLines(text);
    if (lines.size() < 4) {
        parsed.rejection = BatchRejection::TooFewLines;
        return parsed;
    }
    if (!lines[0].starts_with(kBatchMark)) {
        parsed.rejection = BatchRejection::WrongHeader;
        return parsed;
    }
    parsed.file.options = std::move(lines[1]);
    parsed.file.volumes = std::move(lines[2]);
    parsed.file.entries.assign(std::make_move_iterator(lines.begin() + 3),
                               std::make_move_iterator(lines.end()));
    return parsed;
}

bool BatchSettingsUsable(const BatchFile& file) {
    return AllDigits(file.options, kOptionsLength) && AllDigits(file.volumes, kVolumesLength);
}

std::string FormatBatchText(const BatchFile& file) {
    std::string text;
    const auto line = [&text](std::string_view part) {
        text += part;
        text += "\r\n";
    };
    line(kBatchHeader);
    line(file.options);
    line(file.volumes);
    for (const std::string& entry : file.entries) {
        line(entry);
    }
    return text;
}

} // namespace kv::formats::kvb
