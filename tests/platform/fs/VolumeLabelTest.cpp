/*
 * Checks how a device name becomes a UDisks2 object path, how D-Bus error names become the
 * program's file error codes, and that labelling fails for volumes no disk service can label. The
 * first two are plain tables. The last two tests call the real label functions and need the
 * QCoreApplication that the LabelChange fixture holds.
 */
#include "platform/fs/VolumeLabel.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace kv::fs {
namespace {

TEST(DiskService, ObjectPathsEscapeEverythingButLettersAndDigits) {
    const std::pair<const char*, const char*> rows[] = {
        {"sdb1", "sdb1"}, {"dm-0", "dm_2d0"}, {"mmcblk0p1", "mmcblk0p1"},
        {"a_b", "a_5fb"}, {"x.y", "x_2ey"},
    };
    // In "dm-0" the dash is byte 2d and becomes "_2d". The underscore is escaped too, as "_5f", so
    // that an escape cannot be confused with a plain name.
    for (const auto& [name, element] : rows) {
        EXPECT_EQ(DiskServiceObjectPath(name),
                  std::string("/org/freedesktop/UDisks2/block_devices/") + element);
    }
}

TEST(DiskService, ErrorNamesMapToFileErrors) {
    const std::pair<const char*, int> rows[] = {
        {"", 0},
        {"org.freedesktop.DBus.Error.ServiceUnknown", 68},
        {"org.freedesktop.DBus.Error.NoServer", 68},
        {"org.freedesktop.DBus.Error.UnknownObject", 68},
        {"org.freedesktop.DBus.Error.UnknownMethod", 68},
        {"org.freedesktop.DBus.Error.NoReply", 68},
        {"org.freedesktop.UDisks2.Error.NotAuthorized", 70},
        {"org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain", 70},
        {"org.freedesktop.UDisks2.Error.NotAuthorizedDismissed", 70},
        {"org.freedesktop.DBus.Error.AccessDenied", 70},
        {"org.freedesktop.UDisks2.Error.DeviceBusy", 55},
        {"org.freedesktop.DBus.Error.InvalidArgs", 52},
        {"org.freedesktop.UDisks2.Error.Failed", 75},
        {"org.freedesktop.UDisks2.Error.NotSupported", 75},
        {"something.else", 75},
    };
    // An empty name means no error and gives 0; a name outside the known groups falls back to 75.
    for (const auto& [name, code] : rows) {
        EXPECT_EQ(FileErrorFromDiskServiceError(name), code) << name;
    }
}

class LabelChange : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static because QCoreApplication keeps references to argc and argv for its whole life.
        static int argc = 1;
        static char name[] = "test_VolumeLabelTest";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Destroys the application with the suite, before static objects are torn down.
    static void TearDownTestSuite() { app.reset(); }

    static inline std::unique_ptr<QCoreApplication> app;
};

TEST_F(LabelChange, AVolumeWithoutADiskCannotBeLabelled) {
    Volume memory;
    memory.drive = "/dev/shm/";
    // A tmpfs has no block device behind it, so setting and removing a label both fail.
    memory.fsType = "tmpfs";
    memory.source = "tmpfs";
    EXPECT_EQ(SetVolumeLabel(memory, "NEWLABEL").code, 68);
    EXPECT_EQ(RemoveVolumeLabel(memory).code, 68);
}

// Whether or not this machine runs a disk service, a device it does not know is never
// reported as labelled.
TEST_F(LabelChange, AnUnknownDiskIsUnavailableNotLabelled) {
    Volume missing;
    missing.drive = "/media/nobody/NONE/";
    missing.fsType = "vfat";
    missing.source = "/dev/kv-no-such-disk";
    EXPECT_EQ(SetVolumeLabel(missing, "NEWLABEL").code, 68);
}

} // namespace
} // namespace kv::fs
