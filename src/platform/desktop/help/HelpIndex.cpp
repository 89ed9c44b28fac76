/*
 * Turns the text of the help folder's index file into the lists and the map that the help window
 * and engine use, and filters the keywords for what a user types. ReadHelpIndex loads the file and
 * passes its text to ParseHelpIndex, which sorts each line by its first word and cuts it with
 * SplitFields. Failures do not stop the work: they are gathered as texts in `problems`, beside
 * whatever could be read.
 */
#include "platform/desktop/help/HelpIndex.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace kv::platform {

namespace {

// The first `count` space-separated fields of `line`, then the rest of it as one more field;
// fewer fields when the line has fewer.
QStringList SplitFields(QStringView line, int count) {
    // With count 2, "keyword copy.html Copying  files" gives "keyword", "copy.html" and "Copying
    // files", the inner spaces of the rest kept. A full line thus has count + 1 fields, which is
    // what the callers test for.
    QStringList fields;
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        while (at < line.size() && line[at].isSpace()) {
            ++at;
        }
        if (at >= line.size()) {
            return fields;
        }
        qsizetype end = at;
        while (end < line.size() && !line[end].isSpace()) {
            ++end;
        }
        fields.append(line.mid(at, end - at).toString());
        at = end;
    }
    const QString rest = line.mid(at).trimmed().toString();
    if (!rest.isEmpty()) {
        fields.append(rest);
    }
    return fields;
}

// A topic file is a plain name inside the help folder.
bool IsTopicFileName(const QString& name) {
    // Without a slash or a leading dot the name cannot lead out of the help folder or into a
    // subfolder.
    return name.endsWith(QLatin1String(".html")) && !name.contains(QLatin1Char('/')) &&
           !name.startsWith(QLatin1Char('.'));
}

} // namespace

HelpIndex ParseHelpIndex(const QString& text) {
    HelpIndex index;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Trimming also drops the carriage return of a file with Windows line ends.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const auto problem = [&](const QString& what) {
            // The number counts from 1 and includes blank and comment lines, so it agrees with a
            // text editor.
            index.problems.append(QStringLiteral("line %1: %2").arg(n + 1).arg(what));
        };
        const QStringList head = SplitFields(line, 1);
        const QString kind = head.value(0);
        if (kind == QLatin1String("context")) {
            const QStringList fields = SplitFields(line, 2);
            bool number = false;
            // value() gives an empty string for an absent field, which fails as a number instead
            // of reading past the list.
            const int context = fields.value(1).toInt(&number);
            if (fields.size() != 3 || !number || !IsTopicFileName(fields[2])) {
                problem(QStringLiteral("a context needs a number and a topic file"));
            } else if (!index.topicOfContext.emplace(context, fields[2]).second) {
                problem(QStringLiteral("context %1 given twice").arg(context));
            }
        } else if (kind == QLatin1String("keyword")) {
            const QStringList fields = SplitFields(line, 2);
            if (fields.size() != 3 || !IsTopicFileName(fields[1])) {
                problem(QStringLiteral("a keyword needs a topic file and its text"));
            } else {
                // The line has the file before the text, the struct the text before the file.
                index.keywords.push_back({fields[2], fields[1]});
            }
        } else if (kind == QLatin1String("contents")) {
            const QStringList fields = SplitFields(line, 3);
            bool number = false;
            const int depth = fields.value(1).toInt(&number);
            // No negative depth gets past here; the contents tree relies on that when it converts
            // the depth to an unsigned size.
            if (fields.size() != 4 || !number || depth < 0 || !IsTopicFileName(fields[2])) {
                problem(QStringLiteral("a contents entry needs a depth, a topic file and a title"));
            } else {
                index.contents.push_back({depth, fields[2], fields[3]});
            }
        } else {
            problem(QStringLiteral("unknown entry \"%1\"").arg(kind));
        }
    }
    return index;
}

HelpIndex ReadHelpIndex(const QString& helpDir) {
    QFile file(QDir(helpDir).filePath(QLatin1String(kHelpIndexFile)));
    if (!file.open(QIODevice::ReadOnly)) {
        HelpIndex index;
        // Both texts go in with one arg call, so a "%2" in the path is not taken for a
        // placeholder.
        index.problems.append(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        return index;
    }
    return ParseHelpIndex(QString::fromUtf8(file.readAll()));
}

std::vector<HelpIndex::Keyword> KeywordsMatching(const HelpIndex& index, const QString& typed) {
    const QString wanted = typed.trimmed();
    std::vector<HelpIndex::Keyword> found;
    for (const HelpIndex::Keyword& keyword : index.keywords) {
        if (keyword.text.contains(wanted, Qt::CaseInsensitive)) {
            found.push_back(keyword);
        }
    }
    const auto rank = [&](const HelpIndex::Keyword& keyword) {
        return keyword.text.startsWith(wanted, Qt::CaseInsensitive) ? 0 : 1;
    };
    // For "co", "Colors" and "Copy" have rank 0 and come before "Disk contents" with rank 1,
    // though all three hold the letters.
    std::stable_sort(found.begin(), found.end(),
                     [&](const HelpIndex::Keyword& a, const HelpIndex::Keyword& b) {
                         if (rank(a) != rank(b)) {
                             return rank(a) < rank(b);
                         }
                         return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
                     });
    return found;
}

} // namespace kv::platform
