#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kv::common {

// One line of an information text: the label (it already ends in ": "), `tabs` TAB
// characters, then the value. A negative tab count is taken as none.
QString InfoLine(QStringView label, int tabs, QStringView value);

// The lines of an information text joined with carriage return and line feed.
QString JoinInfoLines(const QStringList& lines);

} // namespace kv::common
