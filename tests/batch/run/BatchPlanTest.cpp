/*
 * Checks what PlanBatch decides from the entries' paths and the options: a target for each entry,
 * the preview text and the progress title, or a refusal with a title, a text and no entries. The
 * tests start from small options, change what they need and compare the targets in entry order.
 * The last two tests check the exact bytes of the log's header and error lines, which are separate
 * from planning.
 */
#include "batch/run/BatchPlan.h"

#include "batch/run/BatchLog.h"
#include "common/QStringPrinting.h"

#include <gtest/gtest.h>

namespace {

using namespace kv::batch;

BatchOptions RenameOptions() {
    BatchOptions options;
    options.rename = true;
    options.targetDir = "/pics/out/";
    return options;
}

// Refusal rows that give no entries use these three, so their counters run over three values.
const std::vector<QByteArray> kThree = {"/pics/a.bmp", "/pics/b.bmp", "/pics/c.bmp"};

std::vector<QByteArray> Targets(const BatchPlan& plan) {
    std::vector<QByteArray> targets;
    for (const PlannedEntry& entry : plan.entries) {
        targets.push_back(entry.target);
    }
    return targets;
}

TEST(BatchPlan, ThePreviewNamesTheFirstAndTheLastNewName) {
    BatchOptions options = RenameOptions();
    options.useBasePattern = true;
    options.basePattern = "TRIP";
    options.counter = true;
    options.counterInName = true;
    options.counterStart = "1";
    options.counterStep = "1";
    const BatchPlan plan = PlanBatch(kThree, options);
    // The streamed text is evaluated only when the assertion fails, that is when there is a
    // refusal to read.
    ASSERT_FALSE(plan.Refused()) << plan.refusal->text.toStdString();
    EXPECT_EQ(Targets(plan), (std::vector<QByteArray>{"/pics/out/TRIP1.bmp", "/pics/out/TRIP2.bmp",
                                                      "/pics/out/TRIP3.bmp"}));
    EXPECT_EQ(plan.previewText, "3 files shall be Renamed\nStarting with: TRIP1.bmp\n"
                                "Ending with:  TRIP3.bmp\nOK to continue?");
    EXPECT_EQ(plan.progressTitle, "Batch Rename...");
}

// No counterInName is set, yet the counter lands in the base, since Save As takes the extension
// from the format. With 0F as the start the hexadecimal count goes 0F, 10, 11.
TEST(BatchPlan, SaveAsNamesTheFormatInThePreviewAndTheTitle) {
    BatchOptions options = RenameOptions();
    options.saveAs = true;
    options.format = kTif;
    options.useBasePattern = true;
    options.basePattern = "SCAN";
    options.counter = true;
    options.counterStart = "0F";
    options.counterStep = "1";
    options.hexadecimal = true;
    const BatchPlan plan = PlanBatch(kThree, options);
    ASSERT_FALSE(plan.Refused()) << plan.refusal->text.toStdString();
    EXPECT_EQ(Targets(plan),
              (std::vector<QByteArray>{"/pics/out/SCAN0F.tif", "/pics/out/SCAN10.tif",
                                       "/pics/out/SCAN11.tif"}));
    EXPECT_TRUE(plan.previewText.startsWith("3 files shall be Renamed and Saved As: TIF\n"));
    EXPECT_EQ(plan.progressTitle, "Batch Rename/Save As...");
}

TEST(BatchPlan, SaveAsAloneKeepsTheNamesAndAsksNothing) {
    BatchOptions options;
    options.saveAs = true;
    options.format = kJpg;
    // No slash at the end here: the planner puts it between folder and name.
    options.targetDir = "/out";
    const BatchPlan plan = PlanBatch({"/pics/PHOTO.BMP"}, options);
    ASSERT_FALSE(plan.Refused());
    EXPECT_EQ(Targets(plan), (std::vector<QByteArray>{"/out/PHOTO.jpg"}));
    // A name of today's file systems needs long names.
    EXPECT_TRUE(PlanBatch({"/pics/Holiday Photo.BMP"}, options).Refused());
    options.longNames = true;
    EXPECT_EQ(Targets(PlanBatch({"/pics/Holiday Photo.BMP"}, options)),
              (std::vector<QByteArray>{"/out/Holiday Photo.jpg"}));
    EXPECT_TRUE(plan.previewText.isEmpty());
    EXPECT_EQ(plan.progressTitle, "Batch Save As...");
}

struct RefusalRow {
    const char* name;
    std::function<void(BatchOptions&)> arrange;
    std::vector<QByteArray> entries;
    const char* title;
    const char* text;
};

class Refusals : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(Refusals, StopTheRunBeforeAnythingIsAsked) {
    const RefusalRow& row = GetParam();
    // A row changes a plain rename, so its lambda shows the whole cause of the refusal.
    BatchOptions options = RenameOptions();
    row.arrange(options);
    const BatchPlan plan = PlanBatch(row.entries.empty() ? kThree : row.entries, options);
    ASSERT_TRUE(plan.Refused());
    EXPECT_EQ(plan.refusal->title, QString::fromUtf8(row.title));
    EXPECT_EQ(plan.refusal->text, QString::fromUtf8(row.text));
    // A refused plan must carry no targets, so that a caller cannot act on half of it.
    EXPECT_TRUE(plan.entries.empty());
}

std::vector<RefusalRow> RefusalRows() {
    const auto counter = [](BatchOptions& o, const char* start, bool inName) {
        o.counter = true;
        o.counterStart = start;
        o.counterStep = "1";
        o.counterInName = inName;
    };
    return {
        {"WidthFourInTheExtension",
         [&](BatchOptions& o) { counter(o, "0001", false); },
         {},
         "Batch Rename/Save As Error",
         "Invalid entry!  Final Value is too large for an Extension."},
        {"EmptyBasePattern",
         [](BatchOptions& o) {
             o.useBasePattern = true;
             // Blanks alone count as an empty pattern.
             o.basePattern = "  ";
         },
         {},
         "Batch Rename/Save As Error",
         "Invalid entry!"},
        {"EmptyExtensionPattern",
         [](BatchOptions& o) {
             o.extensionMode = kExtensionPattern;
             o.extensionPattern = "";
         },
         {},
         "Batch Rename/Save As Error",
         "Invalid entry!"},
        {"EmptyCounterStep",
         [&](BatchOptions& o) {
             counter(o, "1", true);
             o.counterStep = "";
         },
         {},
         "Batch Rename/Save As Error",
         "Invalid entry!"},
        {"CounterBelowZero",
         [&](BatchOptions& o) {
             counter(o, "1", true);
             // Three entries would count 1, 0, -1.
             o.decreasing = true;
         },
         {},
         "Batch Rename/Save As Error",
         "Invalid entry!  The counter would go below 0."},
        {"TwoEntriesOneTarget",
         [](BatchOptions& o) {
             // Without a counter the three entries all become SAME.bmp; the text names the first
             // two that clash.
             o.useBasePattern = true;
             o.basePattern = "SAME";
         },
         {},
         "Batch Rename/Save As Error",
         "Invalid entry!  /pics/a.bmp and /pics/b.bmp would both become /pics/out/SAME.bmp."},
        {"ATargetThatIsALaterEntry",
         [](BatchOptions& o) {
             // With a.bmp renamed first, the file a.JPG would be in the way before its own turn,
             // so the order of the entries matters here.
             o.targetDir = "/pics/";
             o.extensionMode = kExtensionPattern;
             o.extensionPattern = "JPG";
         },
         {"/pics/a.bmp", "/pics/a.JPG"},
         "Batch Rename/Save As Error",
         "Invalid entry!  /pics/a.bmp would become /pics/a.JPG, which is still to be processed."},
        {"ANameTooLong",
         [](BatchOptions& o) {
             o.useBasePattern = true;
             // Ten letters without a counter are refused, not cut. Refusals by the name check
             // carry the shorter title Batch Rename Error.
             o.basePattern = "LETTERHEAD";
         },
         {"/pics/a.bmp"},
         "Batch Rename Error",
         "FileName too long"},
        {"AnIllegalName",
         [](BatchOptions& o) {
             o.useBasePattern = true;
             o.basePattern = "../x";
             o.longNames = true;
         },
         {"/pics/a.bmp"},
         "Batch Rename Error",
         "That file name is illegal."},
        {"NothingToDo",
         [](BatchOptions& o) { o.rename = false; },
         {},
         "Batch Error",
         "Nothing to do!"},
    };
}

INSTANTIATE_TEST_SUITE_P(Rows, Refusals, ::testing::ValuesIn(RefusalRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatchPlan, PagesAppendedToOneTiffShareItsName) {
    BatchOptions options = RenameOptions();
    options.saveAs = true;
    options.format = kTif;
    // Appending makes equal targets lawful: three entries that would clash as in
    // TwoEntriesOneTarget become pages of one file.
    options.tiffAppend = true;
    options.useBasePattern = true;
    options.basePattern = "ALBUM";
    const BatchPlan plan = PlanBatch(kThree, options);
    ASSERT_FALSE(plan.Refused());
    EXPECT_EQ(Targets(plan), std::vector<QByteArray>(3, "/pics/out/ALBUM.tif"));
}

// The targets differ from their own sources in case alone and from the other entry in the base, so
// neither is taken for a file still to be processed.
TEST(BatchPlan, ARenameThatOnlyChangesCaseIsNoCollision) {
    BatchOptions options = RenameOptions();
    options.targetDir = "/pics/";
    options.extensionMode = kExtensionPattern;
    options.extensionPattern = "BMP";
    const BatchPlan plan = PlanBatch({"/pics/a.bmp", "/pics/b.bmp"}, options);
    ASSERT_FALSE(plan.Refused());
    EXPECT_EQ(Targets(plan), (std::vector<QByteArray>{"/pics/a.BMP", "/pics/b.BMP"}));
}

TEST(BatchLogText, ARunWithoutErrorsHasItsFiveLines) {
    // Single digits in the date and time show the padding with zeros, and 3 and 7 show that the
    // month comes before the day.
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 2));
    const QByteArray header = BatchLogHeader("/home/me/trip.kvb", when);
    const QList<QByteArray> lines = header.split('\n');
    // split leaves an empty piece after the last line feed, hence six pieces, and keeps the CR at
    // the end of the others.
    ASSERT_EQ(lines.size(), 6); // five lines, each ending in CR LF
    EXPECT_EQ(lines[0], "Kestrelvista 95 Batch Rename/Save As Error Log\r");
    EXPECT_EQ(lines[1], "Batch File: /home/me/trip.kvb\r");
    EXPECT_EQ(lines[2], "Processed on: 03-07-2026 at: 09:05:02\r");
    EXPECT_EQ(lines[3], "Item #  Filename      Error\r");
    EXPECT_EQ(lines[4], QByteArray(80, '-') + "\r");
    EXPECT_TRUE(lines[5].isEmpty());
    EXPECT_EQ(BatchLogHeader({}, when).split('\n')[1], "Batch File: \r");
}

TEST(BatchLogText, AnErrorLineHasItsColumns) {
    // The item number is right-aligned to 5 columns and, after three blanks, the name to 12, the
    // length of a full short name with its dot. PIC3.tif has 8 characters and gets 4 blanks more;
    // a longer name is not cut but pushes the rest to the right.
    EXPECT_EQ(BatchLogErrorLine(3, "PIC3.tif", 6, "ImageMan Corrupt picture"),
              "    3       PIC3.tif  6  ImageMan Corrupt picture\r\n");
    EXPECT_EQ(BatchLogErrorLine(1234, "a-very-long-name.tif", 53, "File not found"),
              " 1234   a-very-long-name.tif  53  File not found\r\n");
    // A name that is not UTF-8 is written as it is shown.
    EXPECT_EQ(BatchLogErrorLine(0, "caf\xe9.tif", 1, "x"), "    0    caf\\351.tif  1  x\r\n");
}

} // namespace
