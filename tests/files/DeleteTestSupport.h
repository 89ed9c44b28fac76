#pragma once

#include "files/SoundPlayer.h"
#include "files/delete/FileCommandContext.h"
#include "platform/desktop/ScriptedServices.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv::files::test {

namespace stdfs = std::filesystem;

// A delete, rename or create run whose boxes and questions are scripted and recorded.
struct ScriptedCommand {
    platform::ScriptedPrompter prompter;
    ScriptedSoundPlayer sounds;
    platform::ScriptedHelpEngine help;
    std::deque<int> answers; // the delete questions' replies, in order
    std::vector<DeleteQuestion> asked;

    FileCommandContext Context() {
        FileCommandContext context;
        context.prompter = &prompter;
        context.sounds = &sounds;
        context.help = &help;
        context.confirm = [this](const DeleteQuestion& question) {
            asked.push_back(question);
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question " << question.path.toStdString();
                return 4;
            }
            const int reply = answers.front();
            answers.pop_front();
            return reply;
        };
        return context;
    }
};

// Every delete of these tests works below a fresh temporary folder; this proves it before
// anything is removed, so a wrong path can never reach another folder.
inline void ExpectInsideTemporaryFolder(const stdfs::path& start, const kv::test::TestDir& dir) {
    const auto tmp = stdfs::canonical(stdfs::temp_directory_path()).string();
    const auto root = stdfs::canonical(dir.path()).string();
    const auto target = stdfs::weakly_canonical(start).string();
    ASSERT_EQ(root.rfind(tmp + "/kvtest-", 0), 0u) << root;
    ASSERT_EQ(target.rfind(root + "/", 0), 0u) << target;
    ASSERT_GT(target.size(), root.size() + 1);
}

inline QByteArray Bytes(const stdfs::path& path) {
    return QByteArray::fromStdString(path.string());
}

// Runs `act` on the modal dialog named `name` once it is shown (each time the event loop
// turns, until it is there).
inline void WhenShown(const QString& name, std::function<void(QDialog&)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, name, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != name || !dialog->isVisible()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        // Shortcuts answer in the active window.
        QApplication::setActiveWindow(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        act(*dialog);
    });
    poll->start();
}

} // namespace kv::files::test
