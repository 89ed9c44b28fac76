/*
 * Checks how a first instance handles requests from later starts, by writing raw bytes to its
 * local socket. A request is a series of lines: "activate", then "select" with a Base64 path for
 * each file, then "end". The callbacks are awaited by running the event loop, so a test sends its
 * bytes first and then waits for the files to arrive.
 */
#include "platform/desktop/DesktopInstanceLock.h"
#include "platform/desktop/LocalSocket.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kv::platform;

namespace {

// Runs the event loop until `done` or five seconds.
template <typename Done> void WaitUntil(Done done) {
    QElapsedTimer waited;
    waited.start();
    // Running out of time is not reported here; the caller's next expectation then fails.
    while (!done() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

struct BadRequest {
    const char* name;
    QByteArray bytes;
};

} // namespace

// What a peer that is not a later start of ours sends is ignored, and the lock keeps answering.
TEST(InstanceLock, IgnoresRequestsThatAreNotOurs) {
    QTemporaryDir home;
    DesktopInstanceLock first(home.path());
    ASSERT_TRUE(first.Acquire());
    int activations = 0;
    QList<QList<QByteArray>> received;
    first.onActivate = [&] { ++activations; };
    first.onFilesForwarded = [&](const QList<QByteArray>& files) { received << files; };
    // Built from the same home folder as the lock, since the server name depends on it.
    const QByteArray socketPath =
        QFile::encodeName(QDir::tempPath() + "/" + InstanceServerName(home.path()));

    // The two requests with a cut end hold a good path, so they show that files count only once
    // the whole "end" line has come.
    const BadRequest bad[] = {
        {"not base64", "select !!!*\nend\n"},
        {"relative path", "select " + QByteArray("pics/a.bmp").toBase64() + "\nend\n"},
        {"empty path", "select \nend\n"},
        {"no end", "select " + QByteArray("/cut/off.bmp").toBase64() + "\n"},
        {"end cut short", "select " + QByteArray("/cut/off.bmp").toBase64() + "\nen"},
        {"end alone", "end\n"},
        {"unknown word", "open " + QByteArray("/a.bmp").toBase64() + "\n"},
        {"no line end", "activate"},
        {"endless line", QByteArray(100 * 1024, 'x')},
    };
    for (const BadRequest& request : bad) {
        const int socket = ConnectLocalSocket(socketPath);
        ASSERT_GE(socket, 0) << request.name;
        SendAllBytes(socket, request.bytes, 1000);
        ::close(socket);
    }
    // A real request after all of them is answered, in order.
    DesktopInstanceLock later(home.path());
    // The first lock still holds this home folder, so the later one is refused and passes its file
    // on instead.
    EXPECT_FALSE(later.Acquire());
    EXPECT_TRUE(later.ActivateOther({"/pics/ok.bmp"}));
    WaitUntil([&] { return !received.isEmpty(); });
    EXPECT_EQ(received, QList<QList<QByteArray>>{{"/pics/ok.bmp"}});
    // Only the real request counts: the "activate" sent without a line end must not raise this to
    // 2.
    EXPECT_EQ(activations, 1);
}

// Of a request with a bad line among its files, the good files still arrive, in order.
TEST(InstanceLock, ABadFileLineDropsOnlyThatFile) {
    QTemporaryDir home;
    DesktopInstanceLock first(home.path());
    ASSERT_TRUE(first.Acquire());
    QList<QList<QByteArray>> received;
    // onActivate stays unset although the request has an "activate" line, so the lock has to
    // manage without that callback.
    first.onFilesForwarded = [&](const QList<QByteArray>& files) { received << files; };
    const int socket = ConnectLocalSocket(
        QFile::encodeName(QDir::tempPath() + "/" + InstanceServerName(home.path())));
    ASSERT_GE(socket, 0);
    SendAllBytes(socket,
                 "activate\nselect " + QByteArray("/a.bmp").toBase64() + "\nselect %%\nselect " +
                     QByteArray("/b.bmp").toBase64() + "\nend\n",
                 1000);
    ::close(socket);
    WaitUntil([&] { return !received.isEmpty(); });
    EXPECT_EQ(received, (QList<QList<QByteArray>>{{"/a.bmp", "/b.bmp"}}));
}

TEST(InstanceLock, RequestLines) {
    // Without files there is neither a "select" nor an "end" line.
    EXPECT_EQ(InstanceRequest({}), "activate\n");
    // Base64 keeps the newline in the name from splitting the request line, and carries the byte
    // E9, which is not valid UTF-8 by itself, unchanged. Six bytes give eight characters without
    // padding.
    EXPECT_EQ(InstanceRequest({"/a b\n\xE9"}), "activate\nselect L2EgYgrp\nend\n");
    EXPECT_EQ(InstanceRequest({"/a", "/b"}), "activate\nselect L2E=\nselect L2I=\nend\n");
}
