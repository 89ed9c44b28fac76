// Keys a viewer window passes back to the main window: the viewer closes and the main window's
// command runs, as if the key had been pressed there.
#include "CommandsProgram.h"

#include <QProcess>

namespace kv {
namespace {

using info::CurrentPlayer;

// ffmpeg's test picture as an AVI; false when ffmpeg is missing or fails.
bool MakeClip(const std::filesystem::path& path) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-nostdin", "-f", "lavfi", "-i",
                            "testsrc=duration=1:size=160x120:rate=15", "-c:v", "msvideo1",
                            QString::fromStdString(path.string())});
    // A missing ffmpeg, a run longer than 60 seconds, a crash and a nonzero exit code all give
    // false.
    return ffmpeg.waitForFinished(60'000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

// Finds a top-level window by its object name, or gives null. Hidden windows are found as well, so
// callers check isVisible() separately.
QWidget* Form(const char* name) {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->isWindow() && widget->objectName() == QLatin1String(name)) {
            return widget;
        }
    }
    return nullptr;
}

// Fixture that starts the main window with a video playing in its own window, so that keys can be
// sent to that window.
class ViewerKeys : public test::CommandsProgram {
protected:
    // The video window holds clip.avi; the file after it in the list is d.bmp.
    shell::FM1& OpenClipInItsWindow() {
        shell::FM1& window = Start();
        if (!MakeClip(tree / "clip.avi")) {
            // Without a clip the list is not refreshed and nothing is clicked. Tests recognise
            // this by a negative RowOf for clip.avi and skip themselves.
            return window;
        }
        home.Write("tree/d.bmp", fixtures::BmpFile(16, 8, 24));
        // Both files must be on disk before the refresh, or RowOf would not find the row to click.
        window.RefreshFileList();
        // Set before the click, since selecting the row is what starts the player; the tests then
        // expect WindowVideo.
        session->settings.init.videoView = 1;
        ClickRow(window, RowOf(window, "clip.avi"));
        return window;
    }
};

TEST_F(ViewerKeys, DownInTheVideoWindowClosesItAndSelectsTheNextFile) {
    shell::FM1& window = OpenClipInItsWindow();
    if (RowOf(window, "clip.avi") < 0) {
        GTEST_SKIP() << "ffmpeg could not make the clip";
    }
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::WindowVideo);
    QWidget* video = Form("AVI");
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(video->isVisible());
    QTest::keyClick(video, Qt::Key_Down);
    // Lets events queued by the key run before the results are checked.
    QApplication::processEvents();
    EXPECT_FALSE(video->isVisible());
    EXPECT_EQ(window.File1.currentIndex().row(), RowOf(window, "d.bmp"));
    EXPECT_EQ(session->selection.CurrentFile, PathOf("d.bmp"));
    EXPECT_EQ(session->selection.SelectedCount, 1);
    // The new selection is a bitmap, so the preview takes over from the closed video.
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewImage);
    // At the end of the list Down moves nothing.
    const int last = window.FileModel().rowCount() - 1;
    ClickRow(window, last);
    const QByteArray lastFile = session->selection.CurrentFile;
    // Called directly on the main window, so this part needs no open viewer.
    window.ForwardViewerKeys(Qt::Key_Down);
    EXPECT_EQ(window.File1.currentIndex().row(), last);
    EXPECT_EQ(session->selection.CurrentFile, lastFile);
}

TEST_F(ViewerKeys, FSevenAndDeleteCloseTheViewerOnlyForACommandThatCanRun) {
    shell::FM1& window = OpenClipInItsWindow();
    if (RowOf(window, "clip.avi") < 0) {
        GTEST_SKIP() << "ffmpeg could not make the clip";
    }
    QWidget* video = Form("AVI");
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(video->isVisible());
    window.SetCommandRoute(shell::kMove, [this] { ++runs[shell::kMove]; });
    window.SetCommandRoute(shell::kDelete, [this] { ++runs[shell::kDelete]; });
    // With Move disabled the key leaves the viewer as it is.
    window.CommandAction[shell::kMove]->setEnabled(false);
    QTest::keyClick(video, Qt::Key_F7);
    EXPECT_TRUE(video->isVisible());
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::WindowVideo);
    EXPECT_EQ(runs[shell::kMove], 0);
    window.CommandAction[shell::kMove]->setEnabled(true);

    // Move is enabled again by now, so this shows that Delete depends on its own action alone.
    window.CommandAction[shell::kDelete]->setEnabled(false);
    QTest::keyClick(video, Qt::Key_Delete);
    EXPECT_TRUE(video->isVisible()) << "a disabled Delete";
    EXPECT_EQ(runs[shell::kDelete], 0);
    QTest::keyClick(video, Qt::Key_F7);
    QApplication::processEvents();
    EXPECT_FALSE(video->isVisible());
    // No player follows, unlike after Down, because the selection stays on the clip instead of
    // moving to another file.
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::NoPlayer);
    EXPECT_EQ(runs[shell::kMove], 1);
    EXPECT_EQ(session->selection.CurrentFile, PathOf("clip.avi")) << "Move acts on the selection";
}

TEST_F(ViewerKeys, EnterInTheVideoWindowLaunchesTheFile) {
    shell::FM1& window = OpenClipInItsWindow();
    if (RowOf(window, "clip.avi") < 0) {
        GTEST_SKIP() << "ffmpeg could not make the clip";
    }
    std::vector<QByteArray> launched;
    // Records the path in place of a real launch. The lambda holds launched by reference, so it
    // may run only while this test's vector exists.
    window.routes.runFile = [&launched](const QByteArray& path, int typeIndex) {
        launched.push_back(path);
        EXPECT_EQ(typeIndex, 1); // AVI
    };
    QWidget* video = Form("AVI");
    ASSERT_NE(video, nullptr);
    QTest::keyClick(video, Qt::Key_Return);
    QApplication::processEvents();
    // Comparing whole vectors checks the path and also that the key launched the file exactly
    // once.
    EXPECT_EQ(launched, std::vector<QByteArray>{PathOf("clip.avi")});
    EXPECT_FALSE(video->isVisible());
}

} // namespace
} // namespace kv
