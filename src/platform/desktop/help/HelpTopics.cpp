/*
 * Provides the full-text search over the help topics. LoadHelpTopics reads the HTML files and has
 * TopicTextOf reduce each one to a title and plain text; SearchHelpTopics then compares the words
 * of a query with those texts in memory. Both sides are cut by WordsOf, so they agree on case and
 * on where a word ends.
 */
#include "platform/desktop/help/HelpTopics.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>

namespace kv::platform {

namespace {

QStringList WordsOf(const QString& text) {
    // With Unicode properties on, accented letters count as part of a word and do not split it.
    static const QRegularExpression separators(QStringLiteral("[^\\w]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return text.toCaseFolded().split(separators, Qt::SkipEmptyParts);
}

} // namespace

HelpTopicText TopicTextOf(const QString& file, const QString& html) {
    QTextDocument document;
    // Parsing as a document drops the tags and resolves entities, so a search for a tag name does
    // not match markup.
    document.setHtml(html);
    HelpTopicText topic;
    topic.file = file;
    topic.title = document.metaInformation(QTextDocument::DocumentTitle).trimmed();
    if (topic.title.isEmpty()) {
        topic.title = file;
    }
    topic.text = document.toPlainText();
    return topic;
}

std::vector<HelpTopicText> LoadHelpTopics(const QString& helpDir) {
    std::vector<HelpTopicText> topics;
    const QDir dir(helpDir);
    const QStringList files = dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        // A file that cannot be opened is left out without a message.
        if (file.open(QIODevice::ReadOnly)) {
            topics.push_back(TopicTextOf(name, QString::fromUtf8(file.readAll())));
        }
    }
    return topics;
}

std::vector<HelpSearchHit> SearchHelpTopics(const std::vector<HelpTopicText>& topics,
                                            const QString& query) {
    const QStringList wanted = WordsOf(query);
    std::vector<HelpSearchHit> hits;
    if (wanted.isEmpty()) {
        return hits;
    }
    for (const HelpTopicText& topic : topics) {
        const QStringList words = WordsOf(topic.title + QLatin1Char(' ') + topic.text);
        int total = 0;
        bool every = true;
        for (const QString& word : wanted) {
            // For the query "copy file", a topic with the words "copy", "copying" and "files"
            // scores 2 + 1 = 3. A topic without any word that begins with "file" is dropped,
            // however often "copy" occurs.
            const auto count = std::count_if(words.begin(), words.end(),
                                             [&](const QString& w) { return w.startsWith(word); });
            if (count == 0) {
                every = false;
                break;
            }
            total += static_cast<int>(count);
        }
        if (every) {
            hits.push_back({topic.file, topic.title, total});
        }
    }
    // Topics equal in both count and title keep the order they were given in.
    std::stable_sort(hits.begin(), hits.end(), [](const HelpSearchHit& a, const HelpSearchHit& b) {
        if (a.occurrences != b.occurrences) {
            return a.occurrences > b.occurrences;
        }
        return QString::compare(a.title, b.title, Qt::CaseInsensitive) < 0;
    });
    return hits;
}

} // namespace kv::platform
