#pragma once

#include <optional>
#include <string>

namespace kv::formats::kvb {

// The file a batch entry stands for. An entry that exists as written is itself. Otherwise it
// is looked up one component at a time without regard to case, with backslashes taken as
// separators: an absolute entry from the root; an entry with a drive letter ("C:\PICS\A.BMP")
// or a relative one under `batchFolder` (the folder of the batch file), first with its whole
// path ("PICS/A.BMP") and then by its file name alone ("A.BMP"). Nothing when none is found.
std::optional<std::string> FindBatchEntry(const std::string& entry, const std::string& batchFolder);

// Each entry found, or kept as written when it is not (a missing entry).
std::string ResolveBatchEntry(const std::string& entry, const std::string& batchFolder);

} // namespace kv::formats::kvb
