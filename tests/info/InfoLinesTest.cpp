/*
 * Checks the numbered text lines that describe a media file and the steps that turn them into
 * display text. Facts about a file go through CommonBlockLines into rows 0 to 6 of an InfoLines
 * table, with size and date written for a given locale. JoinGroups then turns the rows up to a
 * given last line into a list of pieces, ready to be appended one after another. FileNamesOf
 * splits a raw path into the name and directory that such facts need. The tests share only
 * constants and small builders, so they can run in any order.
 */
#include "info/InfoLines.h"

#include "common/QStringPrinting.h"
#include "info/FileNames.h"

#include <gtest/gtest.h>

namespace {

using namespace kv::info;

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// Fixes the name and time so that a test varies just directory and size. The directory carries its
// closing "/", which the Path line drops again.
CommonFacts Facts(const QString& dir, qint64 size) {
    return {QStringLiteral("Clip One.AVI"), dir, size,
            QDateTime(QDate(2026, 12, 22), QTime(15, 7, 42))};
}

TEST(CommonBlockLines, WritesTheSixLinesWithTheirTabs) {
    InfoLines lines;
    CommonBlockLines(lines, Facts(QStringLiteral("/home/kv/Videos/"), 1234567), kUs);
    EXPECT_EQ(lines.Line(0), QStringLiteral("File Name: \t\tClip One.AVI"));
    // The closing "/" of the directory is gone here, unlike in the facts passed in.
    EXPECT_EQ(lines.Line(1), QStringLiteral("Path: \t\t\t/home/kv/Videos"));
    EXPECT_EQ(lines.Line(2), QStringLiteral("File Size: \t\t\t1,234,567 bytes"));
    EXPECT_EQ(lines.Line(3),
              QStringLiteral("Last Change: \t\tTuesday, December 22, 2026, 3:07 PM"));
    EXPECT_EQ(lines.Line(4), QString());
    EXPECT_EQ(lines.Line(5), QStringLiteral("\t\t- File Specifications -"));
    EXPECT_EQ(lines.Line(6), QString());
}

TEST(CommonBlockLines, SizesKeepAtLeastOneDigitAndGroupThousands) {
    // The two largest sizes, 2^31 and 2^40, do not fit a signed 32-bit integer, so a narrowing
    // anywhere on the way to the text would show up here.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 bytes"},
        {999, "999 bytes"},
        {1000, "1,000 bytes"},
        {2147483648LL, "2,147,483,648 bytes"},
        {1099511627776LL, "1,099,511,627,776 bytes"},
    };
    for (const auto& [size, text] : cases) {
        InfoLines lines;
        CommonBlockLines(lines, Facts(QStringLiteral("/d/"), size), kUs);
        EXPECT_EQ(lines.Line(2), QStringLiteral("File Size: \t\t\t") + QString::fromLatin1(text));
    }
}

TEST(CommonBlockLines, PathsOverFortyCharactersAreShortened) {
    struct Case {
        const char* dir;
        const char* shown;
    };
    // The limit applies to the path without its closing "/". In the 41-character case "summer2026"
    // gives way to "...", which leaves 34 characters, while the start and the last two directories
    // stay readable.
    const Case cases[] = {
        // 40 characters once the closing "/" is gone: whole.
        {"/home/kv/pictures/summer2026/beach/abcde/", "/home/kv/pictures/summer2026/beach/abcde"},
        // 41: shortened.
        {"/home/kv/pictures/summer2026/beach/abcdef/", "/home/kv/pictures/.../beach/abcdef"},
        // A root keeps its only separator.
        {"/", "/"},
    };
    for (const auto& c : cases) {
        InfoLines lines;
        CommonBlockLines(lines, Facts(QString::fromLatin1(c.dir), 1), kUs);
        EXPECT_EQ(lines.Line(1), QStringLiteral("Path: \t\t\t") + QString::fromLatin1(c.shown));
    }
}

TEST(CommonBlockLines, MorningTimesAndAnotherLocalesDate) {
    InfoLines lines;
    CommonFacts facts = Facts(QStringLiteral("/d/"), 1);
    // Five minutes past midnight is the edge of the 12-hour clock: hour 0 has to read 12 AM, not 0
    // AM.
    facts.lastWrite = QDateTime(QDate(2025, 3, 1), QTime(0, 5));
    CommonBlockLines(lines, facts, kUs);
    EXPECT_EQ(lines.Line(3), QStringLiteral("Last Change: \t\tSaturday, March 1, 2025, 12:05 AM"));

    const QLocale german(QLocale::German, QLocale::Germany);
    // Reuses the filled table, so this also shows that a second call overwrites the row instead of
    // adding to it.
    CommonBlockLines(lines, facts, german);
    EXPECT_TRUE(lines.Line(3).startsWith(QStringLiteral("Last Change: \t\tSamstag, 1. März 2025")))
        << lines.Line(3).toStdString();
    EXPECT_TRUE(lines.Line(3).endsWith(QStringLiteral("AM")));
}

TEST(CommonBlockLines, AFileThatCannotBeReadIsReportedInItsLines) {
    InfoLines lines;
    // Size and time are left empty. A readable file of size 0 gives "0 bytes", so an unreadable
    // one must stay distinguishable from an empty one.
    CommonBlockLines(lines, {QStringLiteral("gone.wav"), QStringLiteral("/d/"), {}, {}}, kUs);
    EXPECT_EQ(lines.Line(0), QStringLiteral("File Name: \t\tgone.wav"));
    EXPECT_EQ(lines.Line(2),
              QStringLiteral("File Size: \t\t\tN/A (the file can no longer be read)"));
    EXPECT_EQ(lines.Line(3), QStringLiteral("Last Change: \t\tN/A"));
}

TEST(InfoLines, RedimensionEmptiesThirtyOneLinesAndTheTableGrowsOnDemand) {
    InfoLines lines;
    EXPECT_EQ(lines.Count(), 31);
    lines[30] = QStringLiteral("last");
    // Writing past the end enlarges the table to index + 1 rows: index 45 gives 46. Rows written
    // earlier keep their text.
    lines[45] = QStringLiteral("grown");
    EXPECT_EQ(lines.Count(), 46);
    EXPECT_EQ(lines.Line(30), QStringLiteral("last"));
    EXPECT_EQ(lines.Line(45), QStringLiteral("grown"));
    // Reading one past the last row gives an empty string.
    EXPECT_EQ(lines.Line(46), QString());
    lines.InfoLastLine = 45;
    lines.Redimension();
    EXPECT_EQ(lines.Count(), 31);
    EXPECT_EQ(lines.Line(30), QString());
    EXPECT_EQ(lines.InfoLastLine, 3);
}

// Each row holds its own index as text, so a joined piece shows at once which rows went into it.
// Counts above 31 rely on the table growing on write.
InfoLines Numbered(int count) {
    InfoLines lines;
    for (int i = 0; i < count; ++i) {
        lines[i] = QString::number(i);
    }
    return lines;
}

// Builds the expected piece for rows from..to, both included. With leadingBreak the text also
// starts with a line break, as the pieces after the first do: Lines(8, 9, true) is a break, "8", a
// break, "9".
QString Lines(int from, int to, bool leadingBreak) {
    QString text;
    for (int i = from; i <= to; ++i) {
        if (i != from || leadingBreak) {
            text += QStringLiteral("\r\n");
        }
        text += QString::number(i);
    }
    return text;
}

TEST(JoinGroups, UpToLineSevenIsOnePiece) {
    const InfoLines lines = Numbered(40);
    EXPECT_EQ(JoinGroups(lines, 3), QStringList{Lines(0, 3, false)});
    EXPECT_EQ(JoinGroups(lines, 7), QStringList{Lines(0, 7, false)});
    EXPECT_EQ(JoinGroups(lines, 0), QStringList{QStringLiteral("0")});
}

TEST(JoinGroups, LongerBlocksComeInGroupsOfSeven) {
    const InfoLines lines = Numbered(40);
    EXPECT_EQ(JoinGroups(lines, 8), (QStringList{Lines(0, 7, false), Lines(8, 8, true)}));
    EXPECT_EQ(JoinGroups(lines, 14), (QStringList{Lines(0, 7, false), Lines(8, 14, true)}));
    EXPECT_EQ(JoinGroups(lines, 22), (QStringList{Lines(0, 7, false), Lines(8, 14, true),
                                                  Lines(15, 21, true), Lines(22, 22, true)}));
    // Appending the pieces gives the same text as one join.
    EXPECT_EQ(JoinGroups(lines, 39).join(QString()), Lines(0, 39, false));
}

TEST(JoinGroups, LinesBeyondTheTableAreEmpty) {
    const InfoLines lines = Numbered(2);
    // Rows 2 and 3 were not written, yet they still get their breaks: "0", break, "1", break,
    // nothing, break, nothing.
    EXPECT_EQ(JoinGroups(lines, 3), QStringList{QStringLiteral("0\r\n1\r\n\r\n")});
}

TEST(FileNamesOf, SplitsAPathKeepingItsCase) {
    struct Case {
        const char* path;
        const char* name;
        const char* dir;
    };
    const Case cases[] = {
        {"/home/kv/Videos/Clip One.AVI", "Clip One.AVI", "/home/kv/Videos/"},
        {"/home/kv/clip one.avi", "clip one.avi", "/home/kv/"},
        {"/README", "README", "/"},
        {"/home/kv/.hidden", ".hidden", "/home/kv/"},
        {"bare.txt", "bare.txt", ""},
    };
    for (const auto& c : cases) {
        // The directory keeps its closing "/", so directory plus name gives the full path again. A
        // bare name has an empty directory, and a file in the root has "/".
        const CurrentFileNames names = FileNamesOf(QByteArray(c.path));
        EXPECT_EQ(names.CurrentFileName, QByteArray(c.name));
        EXPECT_EQ(names.CurrentDir, QByteArray(c.dir));
        EXPECT_EQ(names.CurrentFullPath, QByteArray(c.path));
    }
}

} // namespace
