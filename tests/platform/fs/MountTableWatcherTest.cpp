#include "platform/fs/MountTableWatcher.h"

#include "support/TestDir.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace kv;

namespace {

bool HasDrive(const std::vector<fs::Volume>& volumes, const std::string& drive) {
    return std::any_of(volumes.begin(), volumes.end(),
                       [&](const fs::Volume& v) { return v.drive == drive; });
}

// Runs the event loop until the watcher reports a change; gives up after a generous bound so
// that a watcher that never reports fails instead of hanging.
bool WaitForChange(fs::MountTableWatcher& watcher) {
    QEventLoop loop;
    bool changed = false;
    QObject::connect(&watcher, &fs::VolumeSource::changed, &loop, [&] {
        changed = true;
        loop.quit();
    });
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    return changed;
}

} // namespace

// The mounts of this test stay in a mount namespace of its own, so nothing else on the machine
// sees the bind mount come and go.
TEST(MountTableWatcher, NoticesABindMountAndItsUnmount) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "no mount namespace of our own: " << std::strerror(errno);
    }
    test::TestDir dir;
    const auto source = dir.MakeDir("source");
    const auto target = dir.MakeDir("target");
    const std::string drive = target.string() + "/";

    fs::MountTableWatcher watcher;
    ASSERT_TRUE(watcher.Watching());
    ASSERT_FALSE(HasDrive(watcher.Volumes(), drive));
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "mounting is not permitted here: " << std::strerror(errno);
    }
    EXPECT_TRUE(WaitForChange(watcher));
    EXPECT_TRUE(HasDrive(watcher.Volumes(), drive));

    ASSERT_EQ(::umount(target.c_str()), 0) << std::strerror(errno);
    EXPECT_TRUE(WaitForChange(watcher));
    EXPECT_FALSE(HasDrive(watcher.Volumes(), drive));
}

TEST(MountTableWatcher, AMissingMountTableIsNotWatchedAndListsNothing) {
    test::TestDir dir;
    fs::VolumeSources sources;
    sources.mountInfoPath = (dir.path() / "no-such-mountinfo").string();
    fs::MountTableWatcher watcher(sources);
    EXPECT_FALSE(watcher.Watching());
    EXPECT_TRUE(watcher.Volumes().empty());
}
