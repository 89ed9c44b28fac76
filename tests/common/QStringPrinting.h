#pragma once

#include <QString>
#include <QStringView>
#include <ostream>

// Lets failing checks show texts as text rather than as raw bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(QStringView text, std::ostream* os) {
    *os << '"' << text.toString().toStdString() << '"';
}
