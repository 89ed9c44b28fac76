/*
 * Starts a real program on files whose names hold shell syntax, a leading dash, quotes, a newline
 * or bytes that are not UTF-8, and checks that each name arrives unchanged as a single argument.
 * The program writes its arguments and working folder to a record file, which the test waits for
 * and compares.
 */
#include "LauncherSession.h"
#include "common/PathBytes.h"
#include "platform/fs/Volumes.h"
#include "shell/launcher/Launcher.h"
#include "support/RecordingProgram.h"

#include <unistd.h>

namespace kv::test {
namespace {

constexpr int kBmpRow = 2;

struct HostileName {
    const char* label;
    std::string name;
    bool relative; // given as the browser's folder would name it
};

void PrintTo(const HostileName& c, std::ostream* os) {
    *os << c.label;
}

// Two of the names would create a file called x if a shell read them. The dash is given as a
// relative name, since an absolute path would start with a slash and hide it.
const HostileName kHostileNames[] = {
    {"CommandSubstitution", "a b;$(touch x)", false},
    {"Option", "-rf", true},
    {"Quotes", "it's \"quoted\" `touch x`.bmp", false},
    {"Newline", "new\nline.bmp", false},
    {"NotUtf8", "caf\xe9 \xff.bmp", true},
};

class LaunchedOnHostileName : public LauncherSession,
                              public ::testing::WithParamInterface<HostileName> {};

// The program chosen for BMP gets exactly itself and the file's absolute path, runs in the
// root of its own volume, and no shell ever sees the name.
TEST_P(LaunchedOnHostileName, IsOneArgumentOfTheChosenProgramAndNothingElseRuns) {
    // From here on handles.starter is null, so the record file is the only evidence of what ran.
    UseRealStarter();
    const auto record = home.path() / "record";
    const auto program = WriteRecordingProgram(home, "tools/viewer", record);
    ChooseProgram(kBmpRow, B(program));
    const auto tree = home.MakeDir("tree");
    const auto file = home.Write("tree/" + GetParam().name, "BM");
    session->currentDir = B(tree) + "/";
    const std::string mountPoint =
        common::WithoutSlash(QByteArray::fromStdString(fs::VolumeOf(program.string()).drive))
            .toStdString();
    ASSERT_FALSE(mountPoint.empty());
    // A file x left here earlier would make the check at the end fail for the wrong reason.
    ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(mountPoint) / "x"));

    const QByteArray given =
        GetParam().relative ? QByteArray::fromStdString(GetParam().name) : B(file);
    EXPECT_GT(shell::RunFile(*session, given, kBmpRow), 31);
    EXPECT_TRUE(handles.prompter->shown.empty());

    // RunFile can return before the started program has written its record.
    const auto seen = WaitForRecord(record);
    ASSERT_TRUE(seen.has_value());
    ASSERT_EQ(seen->argv.size(), 2u);
    EXPECT_EQ(seen->argv[0], program.string());
    EXPECT_EQ(seen->argv[1], file.string());
    EXPECT_EQ(seen->cwd, mountPoint);
    // The folders where a stray command could have run: the document's, the home, the program's
    // and this process's own.
    for (const auto& folder :
         {tree, home.path(), std::filesystem::path(mountPoint), std::filesystem::current_path()}) {
        EXPECT_FALSE(std::filesystem::exists(folder / "x")) << folder;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, LaunchedOnHostileName, ::testing::ValuesIn(kHostileNames),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace kv::test
