/*
 * Relabels the file system of a mounted volume by two D-Bus calls to the disk service: the first
 * turns the device path into a service object, the second sets the label on that object.
 * DiskLabelService chains the calls through reply callbacks, while SetVolumeLabel makes them one
 * after the other and blocks. Both build their messages and read their replies with the same
 * helpers, so the two routes give the same file error for the same answer. The service's error
 * names are translated into file error codes by one table.
 */
#include "platform/fs/VolumeLabel.h"

#include "platform/fs/ErrorCodes.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>
#include <cstdio>

namespace kv::fs {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kManagerPath = QStringLiteral("/org/freedesktop/UDisks2/Manager");
constexpr int kLookupTimeoutMs = 10000;
constexpr int kChangeTimeoutMs = 120000; // leaves the user time to answer a password prompt

// An error reply without a name is looked up as "unknown", since an empty name maps to 0 and would
// report a failed change as success.
FileError ErrorOf(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ErrorMessage) {
        return {};
    }
    const auto name = reply.errorName().toStdString();
    return FileError{FileErrorFromDiskServiceError(name.empty() ? "unknown" : name)};
}

QDBusMessage ResolveCall(const std::string& source) {
    auto call = QDBusMessage::createMethodCall(kService, kManagerPath,
                                               QStringLiteral("org.freedesktop.UDisks2.Manager"),
                                               QStringLiteral("ResolveDevice"));
    QVariantMap options;
    options.insert(QStringLiteral("path"), QString::fromStdString(source));
    // The first map says which device is meant, the second holds the call's options. Both must be
    // sent, even when empty, because they are part of the method's signature.
    call << options << QVariantMap();
    return call;
}

QDBusMessage SetLabelCall(const QString& object, const std::string& label) {
    auto call = QDBusMessage::createMethodCall(kService, object,
                                               QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                                               QStringLiteral("SetLabel"));
    call << QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())) << QVariantMap();
    return call;
}

// The object a ResolveDevice reply names, or the one made from the device name when the
// service cannot resolve.
QString ResolvedObject(const QDBusMessage& reply, const std::string& source) {
    // An error reply, a reply without arguments and an empty list of objects all fall through to
    // the name built below, so a failed lookup does not end the change by itself.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const auto paths = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().first());
        if (!paths.isEmpty()) {
            return paths.first().path();
        }
    }
    // "/dev/sdb1" has its last slash at index 4, so the name passed on is "sdb1".
    const auto slash = source.rfind('/');
    return QString::fromStdString(DiskServiceObjectPath(source.substr(slash + 1)));
}

// Runs `then` with the reply of `call` once it arrives.
void CallThen(QDBusConnection& bus, const QDBusMessage& call, int timeoutMs,
              std::function<void(const QDBusMessage&)> then) {
    // The watcher has no parent and is its own context object, so it lives until the reply or the
    // timeout arrives and then deletes itself. `then` is moved into the connection and may safely
    // outlive the caller's frame.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [then = std::move(then)](QDBusPendingCallWatcher* finished) {
                         then(finished->reply());
                         // Deletion is deferred because the watcher is still emitting the signal
                         // that runs this lambda.
                         finished->deleteLater();
                     });
}

// Holds the connection and no state per request, so several label changes can be under way at
// once, each with its own callbacks.
class DiskLabelService final : public LabelService {
public:
    explicit DiskLabelService(QDBusConnection bus) : bus_(std::move(bus)) {}

    void SetLabel(const Volume& volume, const std::string& label,
                  std::function<void(FileError)> done) override {
        if (!volume.source.starts_with("/dev/")) {
            done(FileError{kDeviceUnavailable}); // memory and network file systems have no disk
            return;
        }
        if (!bus_.isConnected()) {
            done(FileError{kDeviceUnavailable});
            return;
        }
        // The lambda owns copies of the connection, source and label and does not capture `this`;
        // the service object may therefore be destroyed before the lookup is answered. It is
        // mutable because CallThen takes the connection by non-const reference.
        CallThen(bus_, ResolveCall(volume.source), kLookupTimeoutMs,
                 [bus = bus_, source = volume.source, label,
                  done = std::move(done)](const QDBusMessage& resolved) mutable {
                     // The second call starts from the first one's reply whatever that was, and
                     // `done` hears the outcome of this second call alone.
                     CallThen(bus, SetLabelCall(ResolvedObject(resolved, source), label),
                              kChangeTimeoutMs,
                              [done](const QDBusMessage& reply) { done(ErrorOf(reply)); });
                 });
    }

private:
    QDBusConnection bus_;
};

} // namespace

std::unique_ptr<LabelService> MakeDiskLabelService(QDBusConnection bus) {
    return std::make_unique<DiskLabelService>(std::move(bus));
}

std::unique_ptr<LabelService> MakeDiskLabelService() {
    return MakeDiskLabelService(QDBusConnection::systemBus());
}

std::string DiskServiceObjectPath(std::string_view deviceName) {
    std::string path = "/org/freedesktop/UDisks2/block_devices/";
    for (const char c : deviceName) {
        // Going through unsigned char keeps a byte above 127 from becoming a negative int, which
        // would print as more than two hexadecimal digits. "dm-0" ends up as "dm_2d0".
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) {
            path.push_back(c);
        } else {
            // Room for the underscore, two digits and the terminating zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "_%02x", u);
            path += escaped;
        }
    }
    return path;
}

int FileErrorFromDiskServiceError(std::string_view errorName) {
    if (errorName.empty()) {
        return 0;
    }
    struct Row {
        std::string_view name;
        int code;
    };
    static constexpr Row kRows[] = {
        {"org.freedesktop.DBus.Error.ServiceUnknown", kDeviceUnavailable},
        {"org.freedesktop.DBus.Error.NameHasNoOwner", kDeviceUnavailable},
        {"org.freedesktop.DBus.Error.NoServer", kDeviceUnavailable},
        {"org.freedesktop.DBus.Error.Disconnected", kDeviceUnavailable},
        {"org.freedesktop.DBus.Error.NoReply", kDeviceUnavailable},
        {"org.freedesktop.DBus.Error.Timeout", kDeviceUnavailable},
        {"org.freedesktop.DBus.Error.TimedOut", kDeviceUnavailable},
        {"org.freedesktop.DBus.Error.UnknownObject", kDeviceUnavailable},
        {"org.freedesktop.DBus.Error.UnknownInterface", kDeviceUnavailable},
        {"org.freedesktop.DBus.Error.UnknownMethod", kDeviceUnavailable},
        {"org.freedesktop.DBus.Error.AccessDenied", kPermissionDenied},
        {"org.freedesktop.DBus.Error.AuthFailed", kPermissionDenied},
        {"org.freedesktop.UDisks2.Error.NotAuthorized", kPermissionDenied},
        {"org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain", kPermissionDenied},
        {"org.freedesktop.UDisks2.Error.NotAuthorizedDismissed", kPermissionDenied},
        {"org.freedesktop.UDisks2.Error.DeviceBusy", kFileAlreadyOpen},
        {"org.freedesktop.DBus.Error.InvalidArgs", kBadFileName},
    };
    // Names are compared whole. One that is missing from the table still counts as a failure and
    // gets the general access error below.
    for (const auto& row : kRows) {
        if (row.name == errorName) {
            return row.code;
        }
    }
    return kFileAccessError;
}

FileError SetVolumeLabel(const Volume& volume, const std::string& label) {
    if (!volume.source.starts_with("/dev/")) {
        return FileError{kDeviceUnavailable}; // memory and network file systems have no disk
    }
    auto bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return FileError{kDeviceUnavailable};
    }
    // Blocks the calling thread for up to 10 seconds here and up to 120 more for the change
    // itself. A failed lookup is not returned: ResolvedObject falls back to the device name and
    // the second call decides the result.
    const auto resolved = bus.call(ResolveCall(volume.source), QDBus::Block, kLookupTimeoutMs);
    return ErrorOf(bus.call(SetLabelCall(ResolvedObject(resolved, volume.source), label),
                            QDBus::Block, kChangeTimeoutMs));
}

} // namespace kv::fs
