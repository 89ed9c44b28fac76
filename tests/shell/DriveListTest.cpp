/*
 * Checks that the drive list follows the mounted volumes and that the browser copes when its own
 * volume goes away. Most tests hand the window a fake volume source, change its list through Mount
 * and Unmount, and read Drive1 straight afterwards: the window reacts to the changed signal within
 * the emit, so no events need to be processed. The last test keeps the program's own source.
 */
#include "platform/fs/MountTableWatcher.h"
#include "shell/StartedProgram.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// A mount table the test writes.
class FakeVolumes final : public fs::VolumeSource {
public:
    std::vector<fs::Volume> Volumes() const override { return volumes; }
    void Mount(const std::string& drive, const std::string& label = {}) {
        fs::Volume v;
        v.drive = drive;
        v.label = label;
        volumes.push_back(v);
        // Emitted after the list is altered, because the window asks for Volumes() in response and
        // must get the new state.
        emit changed();
    }
    void Unmount(const std::string& drive) {
        // An unknown drive removes nothing, but the signal is sent all the same.
        std::erase_if(volumes, [&](const fs::Volume& v) { return v.drive == drive; });
        emit changed();
    }
    std::vector<fs::Volume> volumes;
};

class DriveList : public test::StartedProgram {
protected:
    shell::FM1& StartWithFakeVolumes() {
        shell::FM1& window = Start();
        auto source = std::make_unique<FakeVolumes>();
        // The plain pointer is taken before ownership moves to the window, so that tests can still
        // change the list.
        fake = source.get();
        // Filled directly, without a signal: the window is not connected yet and picks up this
        // single root entry when it gets the source.
        fake->volumes = {{}};
        fake->volumes[0].drive = "/";
        window.SetVolumeSource(std::move(source));
        return window;
    }

    static QStringList Drives(const shell::FM1& window) {
        QStringList drives;
        for (int i = 0; i < window.Drive1.count(); ++i) {
            // The item data holds the bare path; the visible text may add a label, as in
            // "/media/me/STICK/  [STICK]".
            drives << window.Drive1.itemData(i).toString();
        }
        return drives;
    }

    FakeVolumes* fake = nullptr;
};

} // namespace

TEST_F(DriveList, AMountedVolumeAppearsAndAnUnmountedOneGoes) {
    shell::FM1& window = StartWithFakeVolumes();
    EXPECT_EQ(Drives(window), QStringList{"/"});
    fake->Mount("/media/me/STICK/", "STICK");
    EXPECT_EQ(Drives(window), (QStringList{"/", "/media/me/STICK/"}));
    EXPECT_EQ(window.Drive1.itemText(1), "/media/me/STICK/  [STICK]");
    // The pictures, given once the window was on the screen, go to later entries too.
    EXPECT_FALSE(window.Drive1.itemIcon(1).isNull());
    for (int i = 0; i < window.Dir1.count(); ++i) {
        EXPECT_FALSE(window.Dir1.item(i)->icon().isNull()) << i;
    }
    // The browser stays where it is.
    EXPECT_EQ(session->currentDir, test::Q(tree) + "/");
    EXPECT_EQ(window.Drive1.currentText(), "/");
    fake->Unmount("/media/me/STICK/");
    EXPECT_EQ(Drives(window), QStringList{"/"});
    EXPECT_EQ(session->currentDir, test::Q(tree) + "/");
}

TEST_F(DriveList, WhenTheCurrentDriveGoesTheBrowserReturnsToTheWindowsDirectory) {
    shell::FM1& window = StartWithFakeVolumes();
    // The tree stands for a volume of its own.
    const std::string treeDrive = tree.string() + "/";
    // The open folder now lies under both "/" and this volume, and the longer path is expected to
    // win.
    fake->Mount(treeDrive);
    EXPECT_EQ(window.Drive1.currentData().toString(), test::Q(tree) + "/");
    // Does nothing but count CloseMedia calls, to show that the player is closed when the volume
    // goes.
    struct CountingPlayer final : shell::MediaPlayer {
        bool ShowMediaFile(const QByteArray&) override { return true; }
        void CloseMedia() override { ++closes; }
        info::CurrentPlayer Current() const override { return info::CurrentPlayer::NoPlayer; }
        void ViewActualSize() override {}
        void ViewFullScreen() override {}
        void CopyToClipboard() override {}
        void ApplyColourOptions(int, int, int) override {}
        void PlayElement() override {}
        int closes = 0;
    } counting;
    shell::MediaPlayer* const player = window.Player();
    window.SetPlayer(&counting);
    fake->Unmount(treeDrive);
    // The real player goes back in at once, as the counting one is a local that dies with this
    // test.
    window.SetPlayer(player);
    const int closes = counting.closes;
    EXPECT_EQ(session->currentDir, test::Q(home.path() / "windows") + "/");
    EXPECT_EQ(Drives(window), QStringList{"/"});
    // More than one close is fine; none is not.
    EXPECT_GE(closes, 1);
    EXPECT_TRUE(window.windowTitle().contains("/windows/"));
    EXPECT_TRUE(handles.prompter->shown.empty());
}

TEST_F(DriveList, OpeningAFolderOfAnotherVolumeShowsThatVolume) {
    shell::FM1& window = StartWithFakeVolumes();
    const std::string treeDrive = tree.string() + "/";
    fake->Mount(treeDrive);
    // The home folder is the tree's parent, so it lies outside the tree's volume and "/" is the
    // entry left to match.
    ASSERT_TRUE(window.ChangeDirectory(QByteArray::fromStdString(home.path().string())));
    EXPECT_EQ(window.Drive1.currentData().toString(), "/");
    ASSERT_TRUE(window.ChangeDirectory(QByteArray::fromStdString(tree.string())));
    EXPECT_EQ(window.Drive1.currentData().toString(), test::Q(tree) + "/");
}

// The program's own source is the kernel's mount table.
TEST_F(DriveList, TheRealListHoldsTheRootVolume) {
    shell::FM1& window = Start();
    // Only the root is checked, since the other mounts depend on the machine.
    EXPECT_TRUE(Drives(window).contains("/"));
}
