/*
 * Checks how a numeric file error becomes a message box, a warning sound and a decision, and when
 * a disk counts as refusing a write. Each case builds a fresh scripted prompter and sound player,
 * makes one call and reads back what the two recorded, so no reply or sound leaks from one row
 * into the next. The disk cases go from the bare rule on a state, through a check with an injected
 * probe, to a made-up volume list and finally the live system.
 */
#include "files/FileErrors.h"

#include "common/QStringPrinting.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/ScriptedServices.h"
#include "support/TestDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace kv::files;
using kv::platform::ScriptedPrompter;
namespace style = kv::platform;

// The buttons field holds the button set alone; the test adds the warning icon itself, since that
// is the same for each row.
struct MessageCase {
    int code;
    const char16_t* text;
    int buttons;
};

// Codes 61, 68 and 76 offer Retry and Cancel, the others only OK. A new code with a message needs
// a row here, and must not be among the codes that the unknown-code test expects to stay silent.
const MessageCase kMessages[] = {
    {52, u"That file name is illegal.", style::kOkOnly},
    {64, u"That file name is illegal.", style::kOkOnly},
    {53, u"File not found.", style::kOkOnly},
    {54, u"Can't open your file for that type of access.", style::kOkOnly},
    {55, u"That file is already open.", style::kOkOnly},
    {57, u"Device I/O error.", style::kOkOnly},
    {61, u"Destination drive full.  Insert a new disk to continue.", style::kRetryCancel},
    {62,
     u"This file has a nonstandard end-of-file marker,or an attempt was made to read beyond "
     u"the end-of-file marker.",
     style::kOkOnly},
    {68, u"That device appears to be unavailable.", style::kRetryCancel},
    {70,
     u"Permission denied.  An attempt was made to write to a write-protected disk or to access "
     u"a locked file.",
     style::kOkOnly},
    {71, u"The disk is not ready.", style::kOkOnly},
    {75, u"File access error.", style::kOkOnly},
    {76, u"That path doesn't exist.", style::kRetryCancel},
};

TEST(FileErrorMessage, EveryKnownErrorShowsItsTextButtonsWarningIconAndTitle) {
    for (const auto& c : kMessages) {
        SCOPED_TRACE(c.code);
        ScriptedPrompter prompter;
        prompter.replies = {style::kReplyOk};
        ScriptedSoundPlayer sounds;
        FileErrorMessage(c.code, prompter, sounds);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, QString::fromUtf16(c.text));
        // A box style is the sum of a button set and an icon, so code 61 must give kRetryCancel +
        // kExclamation.
        EXPECT_EQ(prompter.shown[0].style, c.buttons + style::kExclamation);
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("File Error"));
        EXPECT_EQ(sounds.played, std::vector<int>{kWarningSound});
    }
}

// Retry gives kRetryStep, Ignore gives kIgnoreError, OK and Cancel both give kGiveUp. The row for
// 75 answers Ignore although its box offers only OK, which pins the decision to the reply and not
// to the buttons shown.
TEST(FileErrorMessage, AnswersBecomeDecisions) {
    struct Case {
        int code;
        int reply;
        int decision;
    };
    const Case cases[] = {
        {53, style::kReplyOk, kGiveUp},     {61, style::kReplyRetry, kRetryStep},
        {61, style::kReplyCancel, kGiveUp}, {68, style::kReplyRetry, kRetryStep},
        {76, style::kReplyCancel, kGiveUp}, {75, style::kReplyIgnore, kIgnoreError},
        {70, style::kReplyOk, kGiveUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " answered " << c.reply);
        ScriptedPrompter prompter;
        prompter.replies = {c.reply};
        ScriptedSoundPlayer sounds;
        EXPECT_EQ(FileErrorMessage(c.code, prompter, sounds), c.decision);
    }
}

// Several of these codes border on known ones: 51 lies just below 52, 56 between 55 and 57, 77
// just above 76. A range test in place of exact codes would show a box for some of them.
TEST(FileErrorMessage, UnknownCodesShowNothingAndHearNothing) {
    for (const int code : {0, 5, 51, 56, 58, 63, 69, 72, 77, -1}) {
        SCOPED_TRACE(code);
        ScriptedPrompter prompter;
        ScriptedSoundPlayer sounds;
        EXPECT_EQ(FileErrorMessage(code, prompter, sounds), kUnknownFileError);
        EXPECT_TRUE(prompter.shown.empty());
        // The list of sounds asked for is the stricter one to check: it would also catch a request
        // made while sounds are off.
        EXPECT_TRUE(sounds.asked.empty());
    }
}

// The switch belongs to the sound player, so the error code path requests the sound either way: it
// appears in asked but not in played, and the box still shows.
TEST(FileErrorMessage, SoundIsAskedForButSilentWhenSoundsAreOff) {
    ScriptedPrompter prompter;
    ScriptedSoundPlayer sounds;
    sounds.soundsOn = false;
    EXPECT_EQ(FileErrorMessage(53, prompter, sounds), kGiveUp);
    EXPECT_EQ(sounds.asked, std::vector<int>{kWarningSound});
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_EQ(prompter.shown.size(), 1u);
}

// The sound comes before the box, as the user hears it while the box opens.
TEST(FileErrorMessage, SoundPlaysBeforeTheBoxShows) {
    // Notes how many sounds have been played at the moment the box opens. A count of 0 would mean
    // the sound came after it.
    struct OrderPrompter final : kv::platform::Prompter {
        const ScriptedSoundPlayer* sounds = nullptr;
        std::size_t soundsBeforeBox = 0;
        int MessageBox(const QString&, int, const QString&) override {
            soundsBeforeBox = sounds->played.size();
            return style::kReplyOk;
        }
    };
    ScriptedSoundPlayer sounds;
    OrderPrompter prompter;
    prompter.sounds = &sounds;
    FileErrorMessage(57, prompter, sounds);
    EXPECT_EQ(prompter.soundsBeforeBox, 1u);
}

// The caller's own wording, which the refusal box must show unchanged, line break included.
const QString kMessage = QStringLiteral("Cannot change the attributes.\nMake sure the disk is not "
                                        "write-protected.");

// Refusal takes both conditions: a removable disk and one of the codes 57, 61, 68 or 70. Code 76
// passes even on a removable disk, and 61 passes on a fixed one.
TEST(DiskWriteRefused, OnlyARemovableDiskThatCannotTakeDataIsRefused) {
    struct Case {
        bool removable;
        int writable;
        bool refused;
    };
    const Case cases[] = {
        {true, 61, true},   {true, 70, true},   {true, 68, true},
        {true, 57, true},   {true, 0, false},   {true, 76, false},
        {false, 61, false}, {false, 70, false}, {false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.removable << " " << c.writable);
        EXPECT_EQ(DiskWriteRefused(DiskState{c.removable, kv::fs::FileError{c.writable}}),
                  c.refused);
    }
}

TEST(CheckDiskWritable, FullRemovableDiskGivesTheCallersMessageAndTheWarningSound) {
    ScriptedPrompter prompter;
    ScriptedSoundPlayer sounds;
    QByteArray probed;
    // Takes the place of the real disk lookup and keeps the path it was given, to show that the
    // caller's path arrives unaltered.
    const DiskStateProbe full = [&](const QByteArray& path) {
        probed = path;
        return DiskState{true, kv::fs::FileError{61}};
    };
    // True means that the write is refused and the user has been told, so a caller goes on only
    // after false.
    EXPECT_TRUE(
        CheckDiskWritable(QByteArray("/media/kv/STICK/a.bmp"), kMessage, prompter, sounds, full));
    EXPECT_EQ(probed, QByteArray("/media/kv/STICK/a.bmp"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, kMessage);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Disk Write Error"));
    EXPECT_EQ(style::IconOf(prompter.shown[0].style), style::kExclamation);
    EXPECT_EQ(sounds.played, std::vector<int>{kWarningSound});
}

TEST(CheckDiskWritable, WritableOrFixedDisksPassSilently) {
    // One state per condition that is lacking: a removable disk without an error, and a full disk
    // that is not removable.
    for (const DiskState state : {DiskState{true, {}}, DiskState{false, kv::fs::FileError{61}}}) {
        ScriptedPrompter prompter;
        ScriptedSoundPlayer sounds;
        EXPECT_FALSE(CheckDiskWritable(QByteArray("/x/a"), kMessage, prompter, sounds,
                                       [&](const QByteArray&) { return state; }));
        EXPECT_TRUE(prompter.shown.empty());
        EXPECT_TRUE(sounds.asked.empty());
    }
}

// A volume list of our own: the temporary directory as a removable stick, mounted read-only
// or writable.
TEST(CheckDiskWritable, ReadOnlyMountOfARemovableVolumeIsRefused) {
    kv::test::TestDir dir;
    const auto file = dir.Write("photo.bmp", "BM");
    const std::string root = std::filesystem::canonical(dir.path()).string() + "/";
    kv::fs::Volume stick;
    stick.drive = root;
    stick.removable = true;
    stick.readOnly = true;
    const QByteArray path = QByteArray::fromStdString(file.string());

    // A read-only volume is reported as code 70, one of the refused codes, so the same state also
    // makes CheckDiskWritable below show its box.
    const DiskState readOnly = DiskStateOf(path, {stick});
    EXPECT_TRUE(readOnly.removable);
    EXPECT_EQ(readOnly.writable.code, 70);
    ScriptedPrompter prompter;
    ScriptedSoundPlayer sounds;
    EXPECT_TRUE(CheckDiskWritable(path, kMessage, prompter, sounds,
                                  [&](const QByteArray& p) { return DiskStateOf(p, {stick}); }));
    EXPECT_EQ(prompter.shown.size(), 1u);

    // The state above was worked out from a copy of the volume, so changing the flag needs a new
    // DiskStateOf call to have an effect.
    stick.readOnly = false;
    const DiskState writable = DiskStateOf(path, {stick});
    EXPECT_TRUE(writable.removable);
    EXPECT_EQ(writable.writable.code, 0);
    EXPECT_FALSE(DiskWriteRefused(writable));
}

TEST(CheckDiskWritable, TheLiveSystemLetsATemporaryDirectoryBeWritten) {
    kv::test::TestDir dir;
    const auto file = dir.Write("a.txt", "x");
    ScriptedPrompter prompter;
    ScriptedSoundPlayer sounds;
    // No probe is passed, so the default one looks at the real disk of the temporary folder.
    EXPECT_FALSE(
        CheckDiskWritable(QByteArray::fromStdString(file.string()), kMessage, prompter, sounds));
    EXPECT_TRUE(prompter.shown.empty());
}

} // namespace
