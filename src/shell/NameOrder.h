#pragma once

#include "platform/fs/Listing.h"

#include <string>
#include <string_view>
#include <vector>

namespace kv::shell {

// The order of names in the file and directory lists, as desktop file managers show them:
// by the user's collation without regard to case or accents at first, runs of digits by
// their value ("file2" before "file10"). Names the collation holds equal are ordered by
// their bytes, so the order is total. A name that is not UTF-8 is placed by its decodable
// part. Under the C locale names sort as in English.
bool NameOrderLess(std::string_view a, std::string_view b);

void SortByNameOrder(std::vector<fs::FileEntry>& entries);
void SortByNameOrder(std::vector<std::string>& names);

} // namespace kv::shell
