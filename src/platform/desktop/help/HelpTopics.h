#pragma once

#include <QString>
#include <vector>

namespace kv::platform {

// A topic as the full-text search reads it.
struct HelpTopicText {
    QString file;  // the name inside the help folder
    QString title; // the HTML title, else the file name
    QString text;  // the words a reader sees, tags and markup taken out
};

// Every topic file (*.html) of `helpDir`, in file-name order.
std::vector<HelpTopicText> LoadHelpTopics(const QString& helpDir);

// The title and visible text of one topic's HTML.
HelpTopicText TopicTextOf(const QString& file, const QString& html);

struct HelpSearchHit {
    QString file;
    QString title;
    int occurrences = 0;
};

// The topics whose text holds every word of `query` (without regard to case; a word matches
// the beginning of a word of the text), most occurrences first, then by title. A query without
// a word finds nothing.
std::vector<HelpSearchHit> SearchHelpTopics(const std::vector<HelpTopicText>& topics,
                                            const QString& query);

} // namespace kv::platform
