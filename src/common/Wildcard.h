#pragma once

#include <QStringView>

namespace kv::common {

// Name and number checks: does the whole text fit the pattern?
//   "*" any run of characters (also none)   "?" any one character   "#" one digit 0-9
//   "[list]" one character of the list, ranges written "a-z"; "[!list]" one character
//   not in it; "[]" stands for nothing. Inside a list "*", "?", "#" and "[" are plain.
// Characters are compared exactly (case counts). A malformed pattern (an unclosed "[",
// a range written high to low) matches nothing. Runs in time proportional to
// text length times pattern length, whatever the pattern.
bool MatchesWildcard(QStringView text, QStringView pattern);

// The same, with upper and lower case treated alike.
bool MatchesWildcardNoCase(QStringView text, QStringView pattern);

} // namespace kv::common
