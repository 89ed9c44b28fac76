#pragma once

#include <QString>

namespace kv::common {

// A number written as a signed number: a space stands in for the plus sign (" 640"),
// a negative number keeps its "-" ("-5").
inline QString SignedNumberText(qint64 value) {
    const QString digits = QString::number(value);
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

} // namespace kv::common
