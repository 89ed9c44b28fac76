// The search run over its own controls, without the main window: all drives, the start
// folders that fail and the questions they bring.
#include "files/search/SearchRun.h"

#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/ScriptedServices.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

namespace kv::files {
namespace {

// Owns the widgets, the scripted prompter and sounds, and the busy flag that the search run works
// on through pointers. Tests set the pattern and the check box, start the run, and read the
// outcome back from the labels, the list and the recorded prompts and effects.
class SearchRunPage : public ::testing::Test {
protected:
    void SetUp() override {
        // The sizes are chosen for the total: 4 + 2 = 6 bytes in this folder. The one byte on the
        // stick would make it 7 if that volume were searched by mistake.
        fixed.Write("a.wav", "1234");
        fixed.Write("deep/b.wav", "12");
        stick.Write("c.wav", "1");
        // One volume per reason: a fixed one to search, a removable one, one whose folder does not
        // exist, and one with a network file system. The device numbers differ, so no two volumes
        // pass for the same one.
        volumes = {
            Volume(fixed.path().string() + "/", 1, "ext4", false),
            Volume(stick.path().string() + "/", 2, "vfat", true),
            Volume("/nonexistent-kv-volume/inner/", 3, "ext4", false),
            Volume(stick.path().string() + "/deep-net/", 4, "nfs", false),
        };
        SearchControls controls{&pattern, &button,  &allDrives, &list,
                                &total,   &folders, &files,     &skipped};
        SearchHost host;
        host.prompter = &prompter;
        host.sounds = &sounds;
        host.busy = &busy;
        host.currentDir = [this] { return QByteArray::fromStdString(fixed.path().string()); };
        host.volumes = [this] { return volumes; };
        host.effectSound = [this](int effect) { effects.push_back(effect); };
        run = std::make_unique<SearchRun>(controls, host);
        QObject::connect(run.get(), &SearchRun::searchFinished, [this] { ++finished; });
    }

    static fs::Volume Volume(const std::string& drive, unsigned minor, const char* type,
                             bool removable) {
        fs::Volume v;
        v.drive = drive;
        v.device = makedev(240, minor);
        v.fsType = type;
        v.removable = removable;
        return v;
    }

    void RunAndWait() {
        // The count is taken before the start, so a run that finishes inside RunSearch is noticed
        // too.
        const int before = finished;
        run->RunSearch();
        QDeadlineTimer deadline(20000);
        // The search needs the event loop to make progress, so events are pumped here until the
        // finish signal arrives or 20 seconds have passed.
        while (finished == before && !deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        // A failed assertion leaves this helper only; the calling test still goes on to its own
        // checks.
        ASSERT_GT(finished, before);
    }

    std::vector<QByteArray> Found() const {
        std::vector<QByteArray> paths;
        for (int row = 0; row < list.count(); ++row) {
            // The path is read from the item's data as raw bytes, not from the text it displays.
            paths.push_back(list.item(row)->data(Qt::UserRole).toByteArray());
        }
        return paths;
    }

    QByteArray In(const test::TestDir& dir, const char* name) const {
        return QByteArray::fromStdString((dir.path() / name).string());
    }

    test::TestDir fixed;
    test::TestDir stick;
    std::vector<fs::Volume> volumes;
    QLineEdit pattern;
    QPushButton button;
    QCheckBox allDrives;
    QListWidget list;
    QLabel total, folders, files, skipped;
    platform::ScriptedPrompter prompter;
    ScriptedSoundPlayer sounds;
    bool busy = false;
    std::vector<int> effects;
    int finished = 0;
    // Declared last so that it is destroyed first, while the widgets and the flag it points to
    // still exist.
    std::unique_ptr<SearchRun> run;
};

TEST_F(SearchRunPage, AllDrivesSearchesTheFixedVolumesAndAsksAboutOneThatIsGone) {
    // The files are named in lower case, so finding them also shows that matching ignores case.
    pattern.setText("*.WAV");
    allDrives.setChecked(true);
    prompter.replies = {platform::kReplyRetry, platform::kReplyCancel};
    RunAndWait();
    // The stick is removable and the network mount is no drive of its own: neither searched.
    EXPECT_EQ(Found(), (std::vector<QByteArray>{In(fixed, "a.wav"), In(fixed, "deep/b.wav")}));
    // The gone volume: its question, Retry walks it again, Cancel gives up.
    ASSERT_EQ(prompter.shown.size(), 2u);
    for (const auto& box : prompter.shown) {
        EXPECT_EQ(box.text, "That path doesn't exist.");
        EXPECT_EQ(box.title, "File Error");
    }
    EXPECT_EQ(files.text(), "2");
    EXPECT_EQ(total.text(), "          file(s) found (6 bytes)");
    // Giving up on the missing volume does not abort the run: it still ends with the completion
    // effect, sounded once after the one for the start.
    EXPECT_EQ(effects, (std::vector<int>{kEffectGo, kEffectComplete}));
    EXPECT_FALSE(busy);
    EXPECT_FALSE(run->Running());
    EXPECT_EQ(button.text(), "&Search");
}

TEST_F(SearchRunPage, TheTreeOfTheOpenFolderOnlyWithoutAllDrives) {
    pattern.setText("*.wav");
    RunAndWait();
    EXPECT_EQ(Found(), (std::vector<QByteArray>{In(fixed, "a.wav"), In(fixed, "deep/b.wav")}));
    EXPECT_TRUE(prompter.shown.empty());
    // The start folder counts as well: the folder itself and "deep" make 2.
    EXPECT_EQ(folders.text(), "2");
}

TEST_F(SearchRunPage, RunAgainAndStopWithoutASearchDoNothing) {
    run->RunAgain();
    run->Stop();
    // Anything queued by the two calls gets its chance to show before the checks.
    QApplication::processEvents();
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(effects.empty());
}

TEST_F(SearchRunPage, ResetWhileRunningDropsTheSearchAndFreesTheBusyFlag) {
    pattern.setText("*.wav");
    // Started without waiting: the events are not pumped before the reset, so the run is still
    // under way when it is dropped.
    run->RunSearch();
    EXPECT_TRUE(busy);
    EXPECT_EQ(button.text(), "Stop");
    run->ResetSearch();
    EXPECT_FALSE(busy);
    EXPECT_FALSE(run->Running());
    EXPECT_EQ(button.text(), "&Search");
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(folders.text(), "0");
    QApplication::processEvents();
    EXPECT_EQ(list.count(), 0); // nothing of the dropped walk arrives later
    EXPECT_TRUE(prompter.shown.empty());
}

} // namespace
} // namespace kv::files
