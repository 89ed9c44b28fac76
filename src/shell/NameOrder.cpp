/*
 * Puts file names into collation order, for one comparison at a time or for a whole list. Both
 * ways share one collator and settle equal names by their bytes, so they agree on the result. The
 * list sorts decode each name once into a key, sort positions by those keys, and only then move
 * the items.
 */
#include "shell/NameOrder.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <numeric>

namespace kv::shell {

namespace {

QCollator NameCollator() {
    QLocale locale = QLocale(QLocale::system().collation());
    if (locale.language() == QLocale::C) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    collator.setIgnorePunctuation(false);
    return collator;
}

const QCollator& Collator() {
    // Built on the first call and kept, so a later change of the system locale has no effect on
    // the order.
    static const QCollator collator = NameCollator();
    return collator;
}

QString Decoded(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Each name's key is made once; a sort then compares keys, not names.
template <class T, class NameOf> void SortByKeys(std::vector<T>& items, NameOf nameOf) {
    const QCollator& collator = Collator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(items.size());
    for (const T& item : items) {
        keys.push_back(collator.sortKey(Decoded(nameOf(item))));
    }
    // Positions are sorted instead of items, because keys[i] belongs to items[i] only while
    // neither moves.
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int byKey = keys[a].compare(keys[b]);
        if (byKey != 0) {
            return byKey < 0;
        }
        return std::string_view(nameOf(items[a])) < std::string_view(nameOf(items[b]));
    });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const std::size_t i : order) {
        // Each position occurs once in the order, so no item is moved from twice.
        sorted.push_back(std::move(items[i]));
    }
    items = std::move(sorted);
}

} // namespace

bool NameOrderLess(std::string_view a, std::string_view b) {
    const int byCollation = Collator().compare(Decoded(a), Decoded(b));
    // "a.txt" and "A.txt" collate as equal; the bytes then put "A.txt" first (0x41 before 0x61).
    if (byCollation != 0) {
        return byCollation < 0;
    }
    return a < b;
}

void SortByNameOrder(std::vector<fs::FileEntry>& entries) {
    SortByKeys(entries,
               [](const fs::FileEntry& entry) -> const std::string& { return entry.name; });
}

void SortByNameOrder(std::vector<std::string>& names) {
    SortByKeys(names, [](const std::string& name) -> const std::string& { return name; });
}

} // namespace kv::shell
