/*
 * Turns the text of the search field into the patterns for the walk, and words the counts and
 * messages of a search. ChooseSearchPatterns either takes the filter's patterns or checks the
 * typed ones, then widens the list and splits it into pieces. The verdict tells the caller which
 * way it went.
 */
#include "files/search/SearchPatterns.h"

#include "common/NumberFormat.h"
#include "platform/fs/Listing.h"

namespace kv::files {

namespace {

bool HoldsIllegalCharacter(const QString& text) {
    for (const QChar c : text) {
        if (c == u'<' || c == u'=' || c == u'>' || c == u'?' || c == u'[' || c == u']' ||
            c == u' ' || c == u'/' || c == u'\t') {
            return true;
        }
    }
    return false;
}

std::vector<std::string> Pieces(const QString& list) {
    return fs::SplitPatternList(list.toUtf8().toStdString());
}

} // namespace

SearchPatternChoice ChooseSearchPatterns(const QString& typed, const FilterPatterns& filter,
                                         const std::function<QString(const QString&)>& expand) {
    SearchPatternChoice choice;
    const auto widened = [&](const QString& list) { return expand ? expand(list) : list; };
    // Comes before the checks, so the filter's own text is accepted even when it is longer than a
    // typed pattern may be.
    if (typed.isEmpty() || (!filter.fieldText.isEmpty() && typed == filter.fieldText)) {
        choice.verdict = SearchPatternChoice::kFromFilter;
        choice.patterns = Pieces(widened(filter.patterns));
        return choice;
    }
    // 127 characters pass and 128 are refused. The typed text is measured, before `expand` can
    // lengthen it.
    if (typed.size() >= kSearchSpecLimit) {
        choice.verdict = SearchPatternChoice::kTooLarge;
        return choice;
    }
    if (HoldsIllegalCharacter(typed)) {
        choice.verdict = SearchPatternChoice::kIllegal;
        return choice;
    }
    choice.patterns = Pieces(widened(typed));
    if (choice.patterns.empty()) {
        choice.verdict = SearchPatternChoice::kIllegal; // only ";" typed
    }
    return choice;
}

QString SearchCountText(std::uint64_t count) {
    return common::FormatPattern(count, u"#,###,##0");
}

QString FoundLine(std::uint64_t totalBytes) {
    return kFoundLineEmpty + " (" + common::FormatPattern(totalBytes, u"###,###,###,##0") +
           " bytes)";
}

QString DriveUnavailableText(const QString& drive) {
    return "Drive " + drive + " appears to be unavailable.";
}

} // namespace kv::files
