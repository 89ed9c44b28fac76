#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace kv::platform {

// The help folder's index file: which topic each context number opens, the keyword index and
// the contents tree. One entry a line, fields separated by spaces, the last one taking the
// rest of the line; "#" starts a comment line:
//   context NUMBER FILE
//   keyword FILE TEXT
//   contents DEPTH FILE TITLE
struct HelpIndex {
    struct Keyword {
        QString text;
        QString file;
    };
    struct ContentsEntry {
        int depth = 0;
        QString file;
        QString title;
    };
    std::map<int, QString> topicOfContext;
    std::vector<Keyword> keywords;
    std::vector<ContentsEntry> contents;
    // One text for each line that could not be read ("line 12: ..."), for the tests and the
    // help window's notice; the other lines still count.
    QStringList problems;
};

inline constexpr char kHelpIndexFile[] = "index.txt";
inline constexpr char kContentsTopic[] = "contents.html";
inline constexpr char kHowToUseHelpTopic[] = "how-to-use-help.html";

HelpIndex ParseHelpIndex(const QString& text);

// The index file of `helpDir`; a folder without one gives an empty index with a problem.
HelpIndex ReadHelpIndex(const QString& helpDir);

// The keywords that hold `typed` (without regard to case), those that begin with it first,
// each group in alphabetical order; every keyword when `typed` is empty.
std::vector<HelpIndex::Keyword> KeywordsMatching(const HelpIndex& index, const QString& typed);

} // namespace kv::platform
