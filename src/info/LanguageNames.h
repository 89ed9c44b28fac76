#pragma once

#include <QString>

namespace kv::info {

// The name of a language or code page number of a version resource's translation: both kinds
// share one table, so a language-neutral resource (0) reads "Seven-bit ASCII". A number the
// table does not hold reads "Undefined".
QString LanguageName(int number);

} // namespace kv::info
