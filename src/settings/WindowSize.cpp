/*
 * Turns stored window size texts into numbers and back, applying the same range both ways, so a
 * size outside it is read as 0 and written as "0".
 */
#include "settings/WindowSize.h"

namespace kv::settings {

namespace {

int SizeOf(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    // toInt accepts a leading plus, hence the separate test: " 800 " gives 800, while "+800", "-5"
    // and "100000" give 0.
    return ok && !text.trimmed().startsWith('+') && value > 0 && value <= kLargestWindowSize ? value
                                                                                             : 0;
}

QString SizeText(int value) {
    return QString::number(value > 0 && value <= kLargestWindowSize ? value : 0);
}

} // namespace

WindowSize ParseWindowSize(const std::function<QString(const QString& key)>& read) {
    WindowSize size;
    size.width = SizeOf(read(kWindowWidthKey));
    size.compactHeight = SizeOf(read(kCompactHeightKey));
    size.expandedHeight = SizeOf(read(kExpandedHeightKey));
    size.maximized = read(kWindowMaximizedKey).trimmed() == QStringLiteral("1");
    return size;
}

std::vector<std::pair<QString, QString>> WindowSizeValues(const WindowSize& size) {
    // An unset size still yields its key, with "0", which ParseWindowSize reads back as nothing
    // stored.
    return {{kWindowWidthKey, SizeText(size.width)},
            {kCompactHeightKey, SizeText(size.compactHeight)},
            {kExpandedHeightKey, SizeText(size.expandedHeight)},
            {kWindowMaximizedKey, size.maximized ? QStringLiteral("1") : QStringLiteral("0")}};
}

} // namespace kv::settings
