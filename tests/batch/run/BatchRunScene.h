/*
 * Sets the stage for tests of whole batch runs: a temporary directory with real files, and
 * scripted boxes, sounds, file I/O and progress window wired into one BatchRunContext. A test
 * fills entries, options and replies, calls Run, and then reads what the scripted parts recorded
 * and what lies in the folders. The context holds pointers to the scene's own members, so a scene
 * has to stay where it was built and must not be copied.
 */
#pragma once

#include "batch/run/BatchRun.h"
#include "files/SoundPlayer.h"
#include "fixtures/ImageFixtures.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/fs/FaultyFileIo.h"
#include "support/TestDir.h"

#include <QStringList>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace kv::batch::test {

namespace stdfs = std::filesystem;

// Answers the progress window and the replace question from a script.
class ScriptedBatchUi final : public files::FileOperationUi {
public:
    std::optional<QByteArray> ChooseTarget(const QString&) override { return std::nullopt; }
    int ConfirmCopy(const QString&, const QString&, const QString&) override { return files::kYes; }
    int ConfirmReplace(const QString& target, const QString&, const QString& source,
                       const QString&) override {
        // Recorded before the answer is chosen, so questions answered by default are counted too.
        // Replies are used up from front to back, and yes is the answer once they run out.
        replaceAsked.push_back(target + "|" + source);
        if (replaceReplies.empty()) {
            return files::kYes;
        }
        const int reply = replaceReplies.front();
        replaceReplies.pop_front();
        return reply;
    }
    void ShowProgress(const QString& caption, const QString& label, qint64 total,
                      std::atomic<bool>* cancelFlag) override {
        progressCaption = caption;
        progressLabel = label;
        totalBytes = total;
        cancel = cancelFlag;
    }
    void ShowFiles(const QString& source, const QString& target) override {
        files.push_back(source + "|" + target);
        // The count includes the file just shown, so the first call passes 1.
        if (onShowFiles) {
            onShowFiles(static_cast<int>(files.size()));
        }
    }
    void HideTargetLines() override { ADD_FAILURE() << "a batch run shows its targets"; }
    void ShowBlocks(int lit, int) override { blocks.push_back(lit); }
    void HideProgress() override { ++hidden; }

    std::deque<int> replaceReplies;
    QStringList replaceAsked, files;
    QString progressCaption, progressLabel;
    qint64 totalBytes = -1;
    // Belongs to the run and is null until ShowProgress; a test that cancels does so from a
    // callback during the run.
    std::atomic<bool>* cancel = nullptr;
    std::vector<int> blocks;
    int hidden = 0;
    std::function<void(int shown)> onShowFiles;
};

inline QByteArray Bytes(const stdfs::path& path) {
    return QByteArray::fromStdString(path.string());
}

// A home, a folder of pictures and a target folder, with scripted answers.
struct BatchScene {
    // Has to be declared before the folders, as their initialisers create them in it.
    kv::test::TestDir dir;
    stdfs::path home = dir.MakeDir("home");
    stdfs::path pics = dir.MakeDir("pics");
    stdfs::path out = dir.MakeDir("out");
    platform::ScriptedPrompter prompter;
    files::ScriptedSoundPlayer sounds;
    fs::test::FaultyFileIo io;
    ScriptedBatchUi ui;
    BatchRunContext context;
    BatchOptions options;
    std::vector<QByteArray> entries;

    BatchScene() {
        context.prompter = &prompter;
        context.sounds = &sounds;
        context.io = &io;
        context.ui = &ui;
        context.home = Bytes(home);
        context.workers = 2;
        context.destinationRefused = [](const QByteArray&) { return false; };
        context.driveOf = [](const QByteArray&) { return QStringLiteral("/"); };
        // A fixed time keeps the log text independent of the clock.
        context.now = [] { return QDateTime(QDate(2026, 12, 24), QTime(12, 0, 0)); };
        options.targetDir = Bytes(out) + '/';
    }

    // Writes the file and returns its full path but does not add it to entries, so a test can
    // remove it first or choose its place in the list.
    QByteArray Picture(const std::string& name, int width = 24, int height = 16, int bits = 24) {
        const auto bytes = fixtures::BmpFile(width, height, bits);
        return Bytes(dir.Write("pics/" + name, std::span<const std::uint8_t>(bytes)));
    }

    BatchRunResult Run() { return RunBatch(entries, options, context); }

    std::string Log() const { return kv::test::ReadWholeFile(home / "BATCHLOG.TXT"); }

    QStringList Titles() const {
        QStringList titles;
        for (const auto& shown : prompter.shown) {
            titles << shown.title;
        }
        return titles;
    }

    // Names in `folder` (sorted) apart from none.
    static std::vector<std::string> Names(const stdfs::path& folder) {
        std::vector<std::string> names;
        for (const auto& item : stdfs::directory_iterator(folder)) {
            names.push_back(item.path().filename().string());
        }
        // Directory order is unspecified. Sorting is by byte, so capitals come first: X3.bmp
        // before a.bmp.
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace kv::batch::test
