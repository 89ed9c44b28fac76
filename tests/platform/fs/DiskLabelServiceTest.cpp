/*
 * Checks the code that labels a volume by calling the UDisks2 service over D-Bus. The fixture
 * starts a private dbus-daemon and opens two connections to it: FakeDiskService answers on one and
 * the code under test calls through the other. Label starts a request and runs the Qt event loop
 * until the callback fires; the test then checks the error it received and the calls the fake
 * recorded. A test that wants the fake to be found by its bus name has to call OfferService first.
 */
#include "platform/fs/VolumeLabel.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace kv::fs {
namespace {

// The disk service as a test plays it: every call it receives is kept, ResolveDevice answers
// with `resolvedObject` (or an unknown-method error when that is empty), SetLabel with
// `setLabelError` (or success when that is empty).
class FakeDiskService final : public QDBusVirtualObject {
public:
    // The signature is kept along with the arguments so that a test can check the types sent and
    // not just the values.
    struct Call {
        QString path;
        QString interface;
        QString member;
        QString signature;
        QVariantList arguments;
    };

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Recording comes before answering, so a call that gets an error reply is counted too.
        calls.push_back({message.path(), message.interface(), message.member(), message.signature(),
                         message.arguments()});
        QDBusConnection bus = connection;
        if (message.member() == QLatin1String("ResolveDevice")) {
            if (resolvedObject.isEmpty()) {
                bus.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), "no such method"));
            } else {
                // The reply is an array of object paths, here with a single entry.
                bus.send(message.createReply(
                    QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(resolvedObject)})));
            }
            return true;
        }
        if (message.member() == QLatin1String("SetLabel")) {
            bus.send(setLabelError.isEmpty()
                         ? message.createReply()
                         : message.createErrorReply(setLabelError, QStringLiteral("refused")));
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    QString resolvedObject = QStringLiteral("/org/freedesktop/UDisks2/block_devices/sdz1");
    QString setLabelError;
    std::vector<Call> calls;
};

// A message bus of the test's own, with the fake disk service on it.
class DiskLabelService : public ::testing::Test {
protected:
    // QCoreApplication keeps references to argc and argv, which therefore have to outlive it,
    // hence the statics. A process may have only one such object at a time, so the tests of the
    // suite share it.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_DiskLabelServiceTest";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app.reset(); }

    void SetUp() override {
        daemon.setProgram(QStringLiteral("dbus-daemon"));
        // --nofork keeps the daemon a direct child that QProcess can stop. --print-address makes
        // it write its address to standard output, which is why the check below also waits for
        // something to read.
        daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--print-address")});
        daemon.start();
        if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000)) {
            GTEST_SKIP() << "no message bus daemon to run";
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        // The two connections have different names, which makes them separate clients of the bus;
        // with one name, connectToBus would return the same connection twice.
        server = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("disks")));
        ASSERT_TRUE(server->isConnected());
        // SubPath sends the fake the calls for the paths below this one, so it plays both the
        // manager and the block devices. This does not claim the service's bus name; OfferService
        // does.
        ASSERT_TRUE(server->registerVirtualObject(QStringLiteral("/org/freedesktop/UDisks2"),
                                                  &disks, QDBusConnection::SubPath));
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("program")));
        ASSERT_TRUE(client->isConnected());
    }

    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when neither connection exists. Disconnecting
        // by name matters because the next test uses the same names and must not be given a
        // connection to a bus that is gone. The daemon is stopped last, once its clients have
        // left.
        if (server) {
            server->unregisterObject(QStringLiteral("/org/freedesktop/UDisks2"),
                                     QDBusConnection::UnregisterTree);
            QDBusConnection::disconnectFromBus(QStringLiteral("disks"));
        }
        if (client) {
            QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        }
        server.reset();
        client.reset();
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(5000);
        }
    }

    void OfferService() {
        ASSERT_TRUE(server->registerService(QStringLiteral("org.freedesktop.UDisks2")));
    }

    // Asks for the label and runs the event loop until the answer came.
    std::optional<FileError> Label(const Volume& volume, const std::string& label) {
        auto service = MakeDiskLabelService(*client);
        std::optional<FileError> answer;
        service->SetLabel(volume, label, [&answer](FileError error) { answer = error; });
        // Taken before the event loop gets a turn, so it is true only if SetLabel called back
        // directly.
        answeredAtOnce = answer.has_value();
        const QDeadlineTimer deadline(20000);
        // After 20 seconds without an answer the result stays empty, and the caller's ASSERT_TRUE
        // fails instead of the run hanging. An answer that is present can still hold an error:
        // success is a present answer that converts to false.
        while (!answer && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return answer;
    }

    static Volume Stick(const char* device) {
        Volume volume;
        volume.drive = "/media/me/STICK/";
        volume.fsType = "vfat";
        volume.source = device;
        volume.removable = true;
        return volume;
    }

    static inline std::unique_ptr<QCoreApplication> app;
    QProcess daemon;
    QString address;
    FakeDiskService disks;
    std::unique_ptr<QDBusConnection> server;
    std::unique_ptr<QDBusConnection> client;
    bool answeredAtOnce = false;
};

TEST_F(DiskLabelService, ResolvesTheDeviceThenSetsTheLabelOfItsFileSystem) {
    OfferService();
    const auto answer = Label(Stick("/dev/sdz1"), "CAF\xC3\x89");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    EXPECT_FALSE(answeredAtOnce) << "the answer comes through the event loop";
    ASSERT_EQ(disks.calls.size(), 2u);

    const auto& resolve = disks.calls[0];
    EXPECT_EQ(resolve.path, "/org/freedesktop/UDisks2/Manager");
    EXPECT_EQ(resolve.interface, "org.freedesktop.UDisks2.Manager");
    EXPECT_EQ(resolve.member, "ResolveDevice");
    // Two dictionaries from string to variant; the first names the device.
    EXPECT_EQ(resolve.signature, "a{sv}a{sv}");
    const auto device = qdbus_cast<QVariantMap>(resolve.arguments.value(0));
    EXPECT_EQ(device.value(QStringLiteral("path")).toString(), "/dev/sdz1");

    const auto& set = disks.calls[1];
    // This is the path the fake returned, which proves that the second call uses the result of the
    // first.
    EXPECT_EQ(set.path, "/org/freedesktop/UDisks2/block_devices/sdz1");
    EXPECT_EQ(set.interface, "org.freedesktop.UDisks2.Filesystem");
    EXPECT_EQ(set.member, "SetLabel");
    EXPECT_EQ(set.signature, "sa{sv}");
    // The bytes C3 89 are the UTF-8 form of U+00C9, so the label has to be decoded as UTF-8 on its
    // way to the bus.
    EXPECT_EQ(set.arguments.value(0).toString(), QStringLiteral("CAF\u00C9"));
}

TEST_F(DiskLabelService, AnEmptyLabelRemovesIt) {
    OfferService();
    const auto answer = Label(Stick("/dev/sdz1"), "");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    ASSERT_EQ(disks.calls.size(), 2u);
    EXPECT_EQ(disks.calls[1].member, "SetLabel");
    // Removal has no call of its own; the empty string is sent like any other label.
    EXPECT_EQ(disks.calls[1].arguments.value(0).toString(), "");
}

TEST_F(DiskLabelService, AServiceThatCannotResolveIsAskedUnderTheDevicesOwnName) {
    OfferService();
    disks.resolvedObject.clear();
    const auto answer = Label(Stick("/dev/dm-0"), "DATA");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    ASSERT_EQ(disks.calls.size(), 2u);
    // D-Bus object paths do not allow '-', so it is written as an underscore and its hexadecimal
    // code: dm-0 becomes dm_2d0. The failed ResolveDevice is the first of the two calls.
    EXPECT_EQ(disks.calls[1].path, "/org/freedesktop/UDisks2/block_devices/dm_2d0");
}

TEST_F(DiskLabelService, ARefusalIsAFileErrorNeverASuccess) {
    OfferService();
    const std::pair<const char*, int> rows[] = {
        {"org.freedesktop.UDisks2.Error.NotAuthorizedDismissed", 70},
        {"org.freedesktop.UDisks2.Error.DeviceBusy", 55},
        {"org.freedesktop.UDisks2.Error.Failed", 75},
    };
    for (const auto& [name, code] : rows) {
        // The rows share one fake whose resolve step keeps succeeding, so the error under test
        // comes from SetLabel.
        disks.setLabelError = QString::fromLatin1(name);
        const auto answer = Label(Stick("/dev/sdz1"), "HOLIDAY");
        ASSERT_TRUE(answer) << name;
        EXPECT_EQ(answer->code, code) << name;
    }
}

TEST_F(DiskLabelService, WithoutTheServiceTheDeviceIsUnavailable) {
    // OfferService is left out, so the fake is on the bus but does not own the service's name, and
    // no call reaches it.
    const auto answer = Label(Stick("/dev/sdz1"), "HOLIDAY");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 68);
    EXPECT_TRUE(disks.calls.empty());
}

TEST_F(DiskLabelService, AVolumeWithoutADiskIsAnsweredAtOnceWithoutAsking) {
    // Offering the service gives the empty call list its meaning: the fake could have been reached
    // but was not asked.
    OfferService();
    Volume memory;
    memory.drive = "/dev/shm/";
    memory.fsType = "tmpfs";
    // The source is no device path, so there is nothing to resolve, and the callback fires before
    // SetLabel returns.
    memory.source = "tmpfs";
    const auto answer = Label(memory, "HOLIDAY");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 68);
    EXPECT_TRUE(answeredAtOnce);
    EXPECT_TRUE(disks.calls.empty());
}

} // namespace
} // namespace kv::fs
