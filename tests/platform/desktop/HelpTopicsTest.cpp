/*
 * Checks the help index, the topic files and the two searches over them. One half reads the real
 * help folder and makes sure that context numbers, keywords and contents entries lead to files
 * that exist; the other half feeds small texts to the parser and to the searches to pin down error
 * reports, matching and order. Tests on the real folder share one index, read on first use, while
 * the parser tests build their own.
 */
#include "platform/desktop/help/HelpTopics.h"

#include "platform/desktop/help/HelpContexts.h"
#include "platform/desktop/help/HelpIndex.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <set>

using namespace kv::platform;

namespace {

// The macro has to expand to a string literal, since QStringLiteral builds its data at compile
// time.
const QString kHelpDir = QStringLiteral(KV_HELP_DIR);

const HelpIndex& ProgramIndex() {
    // A local static is set up on the first call only, so the tests that ask for it share one read
    // of the index.
    static const HelpIndex index = ReadHelpIndex(kHelpDir);
    return index;
}

bool TopicExists(const QString& file) {
    return QFileInfo(QDir(kHelpDir).filePath(file)).isFile();
}

// The numbers the menus and dialogs pass to the help engine.
class EveryContextNumber : public ::testing::TestWithParam<int> {};

// Looked up with find and asserted first, so an unmapped number fails with its own message before
// the iterator is used.
TEST_P(EveryContextNumber, OpensATopicFileThatExists) {
    const auto& contexts = ProgramIndex().topicOfContext;
    const auto found = contexts.find(GetParam());
    ASSERT_NE(found, contexts.end()) << "no topic for context " << GetParam();
    EXPECT_TRUE(TopicExists(found->second)) << found->second.toStdString();
}

// GoogleTest takes only letters, digits and underscores in a parameter name, so 1009 becomes
// Context1009.
std::string ContextName(const ::testing::TestParamInfo<int>& info) {
    return "Context" + std::to_string(info.param);
}

// The numbers of the menu tables as they stand, whatever the constants say.
constexpr int kMenuContexts[] = {1,    1001, 1002, 1003, 1004, 1005, 1007, 1008,
                                 1009, 1010, 1011, 1014, 1015, 1016, 1020, 1022};

INSTANTIATE_TEST_SUITE_P(Menus, EveryContextNumber, ::testing::ValuesIn(kMenuContexts),
                         ContextName);

// The suite has its own prefix, so a number that is also in the menu list still gives a distinct
// test name.
INSTANTIATE_TEST_SUITE_P(Program, EveryContextNumber, ::testing::ValuesIn(help::kAllContexts),
                         ContextName);

TEST(HelpIndexFile, ReadsWithoutProblemsAndNamesOnlyTopicsThatExist) {
    const HelpIndex& index = ProgramIndex();
    EXPECT_TRUE(index.problems.isEmpty()) << index.problems.join("\n").toStdString();
    // Empty lists would let the loops below pass without checking anything, so they end the test
    // here.
    ASSERT_FALSE(index.keywords.empty());
    ASSERT_FALSE(index.contents.empty());
    for (const auto& [context, file] : index.topicOfContext) {
        EXPECT_TRUE(TopicExists(file)) << context << " " << file.toStdString();
    }
    for (const auto& keyword : index.keywords) {
        EXPECT_TRUE(TopicExists(keyword.file)) << keyword.text.toStdString();
    }
    for (const auto& entry : index.contents) {
        EXPECT_TRUE(TopicExists(entry.file)) << entry.title.toStdString();
    }
    // Ties the constant used by the code to the number written in the index; at() throws if that
    // number has no entry.
    EXPECT_EQ(index.topicOfContext.at(help::kContents), QString(kContentsTopic));
    EXPECT_TRUE(TopicExists(kHowToUseHelpTopic));
}

TEST(HelpIndexFile, EveryTopicIsInTheContentsAndHasATitle) {
    // A set, because only the presence of a file counts, not how often or where the contents name
    // it.
    std::set<QString> listed;
    for (const auto& entry : ProgramIndex().contents) {
        listed.insert(entry.file);
    }
    const auto topics = LoadHelpTopics(kHelpDir);
    // Guards the loop against a folder that was read as empty or nearly so.
    ASSERT_GE(topics.size(), 30u);
    for (const HelpTopicText& topic : topics) {
        EXPECT_TRUE(listed.count(topic.file)) << topic.file.toStdString();
        // A topic without a title element gets its file name as title, so equality here means that
        // the element is missing.
        EXPECT_NE(topic.title, topic.file) << "no <title> in " << topic.file.toStdString();
        EXPECT_GT(topic.text.size(), 100) << topic.file.toStdString();
    }
}

// The topics describe this program on its own system.
TEST(HelpIndexFile, NoTopicSpeaksOfAnotherSystemsHelpFiles) {
    for (const HelpTopicText& topic : LoadHelpTopics(kHelpDir)) {
        // Plain substrings are looked for without regard to case, so "Help Files" is caught by
        // "help file" as well.
        for (const char* word : {".hlp", "WinHelp", "help file"}) {
            EXPECT_FALSE(topic.text.contains(QLatin1String(word), Qt::CaseInsensitive))
                << topic.file.toStdString() << " mentions " << word;
        }
    }
}

struct BadLine {
    // Becomes the test's name, so it has to be unique and free of spaces.
    const char* name;
    // Put in as the second line of a three-line index.
    const char* text;
};

class HelpIndexParse : public ::testing::TestWithParam<BadLine> {};

TEST_P(HelpIndexParse, ReportsTheLineAndKeepsTheOthers) {
    // The bad line stands between two good ones, which shows that the parser goes on after an
    // error and counts lines from 1.
    const QString text = QStringLiteral("context 1 contents.html\n%1\nkeyword rename.html Rename\n")
                             .arg(QString::fromUtf8(GetParam().text));
    const HelpIndex index = ParseHelpIndex(text);
    ASSERT_EQ(index.problems.size(), 1) << index.problems.join("\n").toStdString();
    EXPECT_TRUE(index.problems[0].startsWith("line 2:")) << index.problems[0].toStdString();
    EXPECT_EQ(index.topicOfContext.at(1), "contents.html");
    // Still one keyword, so the faulty keyword lines, such as the one naming notes.txt, add
    // nothing to the list.
    ASSERT_EQ(index.keywords.size(), 1u);
    EXPECT_EQ(index.keywords[0].text, "Rename");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HelpIndexParse,
    ::testing::Values(BadLine{"ContextWithoutFile", "context 1009"},
                      BadLine{"ContextNotANumber", "context prefs preferences.html"},
                      BadLine{"ContextTwice", "context 1 how-to-use-help.html"},
                      BadLine{"FileOutsideTheFolder", "context 7 ../secret.html"},
                      BadLine{"NotATopic", "keyword notes.txt Notes"},
                      BadLine{"KeywordWithoutText", "keyword rename.html"},
                      BadLine{"ContentsWithoutTitle", "contents 0 rename.html"},
                      BadLine{"NegativeDepth", "contents -1 rename.html Rename"},
                      BadLine{"UnknownEntry", "topic 1 contents.html"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

TEST(HelpIndexParse, ReadsEachKindWithItsLastFieldWhole) {
    // Comments and blank lines are skipped without a problem, and several spaces may separate two
    // fields. The last field runs to the end of the line, so "Rename, folder" keeps its comma and
    // its space.
    const HelpIndex index = ParseHelpIndex(QStringLiteral("# a comment\n\n"
                                                          "context 1009   preferences.html\n"
                                                          "keyword rename.html Rename, folder\n"
                                                          "contents 2 preferences-mouse.html "
                                                          "Mouse and buttons\n"));
    EXPECT_TRUE(index.problems.isEmpty());
    EXPECT_EQ(index.topicOfContext.at(1009), "preferences.html");
    ASSERT_EQ(index.keywords.size(), 1u);
    EXPECT_EQ(index.keywords[0].text, "Rename, folder");
    EXPECT_EQ(index.keywords[0].file, "rename.html");
    ASSERT_EQ(index.contents.size(), 1u);
    EXPECT_EQ(index.contents[0].depth, 2);
    EXPECT_EQ(index.contents[0].file, "preferences-mouse.html");
    EXPECT_EQ(index.contents[0].title, "Mouse and buttons");
}

TEST(HelpIndexRead, AFolderWithoutIndexGivesAProblem) {
    // A missing folder is reported in the returned index, which is otherwise usable and has no
    // contexts.
    const HelpIndex index = ReadHelpIndex(QStringLiteral("/nonexistent/help"));
    EXPECT_TRUE(index.topicOfContext.empty());
    ASSERT_EQ(index.problems.size(), 1);
    EXPECT_TRUE(index.problems[0].contains("index.txt"));
}

TEST(KeywordSearch, FindsWhatHoldsTheTypedTextBeginningsFirst) {
    const HelpIndex index = ParseHelpIndex(QStringLiteral("keyword a.html Rotate\n"
                                                          "keyword b.html Copy files\n"
                                                          "keyword c.html Files, copying\n"
                                                          "keyword d.html copy picture\n"
                                                          "keyword e.html Palette\n"));
    QStringList found;
    // "Copy files" and "copy picture" begin with the typed text and come first; "Files, copying"
    // only holds it further on and comes last, though it stands before "copy picture" in the
    // index.
    for (const auto& keyword : KeywordsMatching(index, QStringLiteral("cop"))) {
        found << keyword.text;
    }
    EXPECT_EQ(found.join('|').toStdString(), "Copy files|copy picture|Files, copying");
    // Spaces around the typed text and its case do not count, so this finds Palette.
    EXPECT_EQ(KeywordsMatching(index, QStringLiteral("  PAL ")).size(), 1u);
    // Empty text matches all five entries, so an untouched search field can list the whole index.
    EXPECT_EQ(KeywordsMatching(index, QString()).size(), 5u);
    EXPECT_TRUE(KeywordsMatching(index, QStringLiteral("zoom")).empty());
}

TEST(KeywordSearch, TheProgramsIndexFindsItsTopics) {
    const auto found = KeywordsMatching(ProgramIndex(), QStringLiteral("dither"));
    ASSERT_FALSE(found.empty());
    // The first match matters most to the reader; the assertion above keeps front() off an empty
    // result.
    EXPECT_EQ(found.front().file, "dither-method.html");
}

// Three topics small enough to count matches by hand. The last one has no title, to show what
// stands in for it.
std::vector<HelpTopicText> SmallTopics() {
    return {TopicTextOf("a.html", "<html><head><title>Rotation</title></head><body>"
                                  "<p>Rotate a picture by 90 degrees. Rotate again.</p></body>"),
            TopicTextOf("b.html", "<html><head><title>Printing</title></head><body>"
                                  "<p>A picture printed on one <b>page</b>.</p></body>"),
            TopicTextOf("c.html", "<html><body><p>Pages and <i>degrees</i>.</p></body>")};
}

// The files found, in order, as one readable text.
std::string Files(const std::vector<HelpSearchHit>& hits) {
    QStringList files;
    for (const auto& hit : hits) {
        files << hit.file;
    }
    return files.join(' ').toStdString();
}

TEST(FullTextSearch, NeedsEveryWordAndMatchesWordBeginnings) {
    const auto topics = SmallTopics();
    EXPECT_EQ(topics[0].title, "Rotation");
    EXPECT_EQ(topics[2].title, "c.html");
    // The markup is stripped before the search sees the text, so tag names cannot match a query.
    EXPECT_FALSE(topics[1].text.contains('<'));
    // As many matches each: by title.
    EXPECT_EQ(Files(SearchHelpTopics(topics, "PICTURE")), "b.html a.html");
    // a.html has "picture" but no word beginning with "page", and c.html has "Pages" but no
    // picture, so only b.html meets both.
    EXPECT_EQ(Files(SearchHelpTopics(topics, "picture page")), "b.html");
    // One match each, so the titles decide: "c.html", standing in for the missing title, against
    // "Rotation". It comes first only when case is ignored, as a capital R has a lower code than a
    // small c.
    EXPECT_EQ(Files(SearchHelpTopics(topics, "degree")), "c.html a.html");
    // Most matches first: "rotat" is three times in a.html, title included.
    const auto hits = SearchHelpTopics(topics, "rotat");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].occurrences, 3);
    // Word beginnings only, and a query without words finds nothing.
    EXPECT_TRUE(SearchHelpTopics(topics, "otate").empty());
    EXPECT_TRUE(SearchHelpTopics(topics, " ,; ").empty());
}

TEST(FullTextSearch, FindsAWordThatIsOnlyInATopicBody) {
    const QString word = QStringLiteral("MemAvailable");
    // The word must be absent from keywords and titles, or a hit would not prove that bodies are
    // searched. These checks fail if the help texts change so that the word no longer suits.
    for (const auto& keyword : ProgramIndex().keywords) {
        ASSERT_FALSE(keyword.text.contains(word, Qt::CaseInsensitive));
    }
    const auto topics = LoadHelpTopics(kHelpDir);
    for (const auto& topic : topics) {
        ASSERT_FALSE(topic.title.contains(word, Qt::CaseInsensitive));
    }
    // The query is in lower case while the topic writes the word with capitals.
    EXPECT_EQ(Files(SearchHelpTopics(topics, word.toLower())), "about.html");
}

} // namespace
