/*
 * Checks how programs are started from an argument list, how documents are opened with the
 * desktop's default application, and which files count as programs. Tests build their files in a
 * fresh TestDir, then compare a returned errno value, a found path or the record a started program
 * leaves behind with what is expected. Opening documents depends on process-wide state: one
 * environment object sets the XDG variables before the first test runs, and tests reach its folder
 * and recorder through a global pointer.
 */
#include "platform/desktop/launch/DesktopProgramStarter.h"
#include "platform/desktop/launch/ProgramFiles.h"
#include "support/RecordingProgram.h"
#include "support/TestDir.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kv::platform {
namespace {

using test::TestDir;

// Takes the path's native bytes without decoding them as text, so a file name that is not valid
// UTF-8 is passed on unchanged.
QByteArray B(const std::filesystem::path& p) {
    return QByteArray::fromStdString(p.string());
}

// The desktop's associations come from a private data and config home: a recorder handles
// plain text, nothing handles other files. GIO reads them on its first use in this process.
class DesktopAssociations : public ::testing::Environment {
public:
    void SetUp() override {
        const auto data = home.MakeDir("data");
        const auto config = home.MakeDir("config");
        // An empty folder stands in for the system data folders, so applications installed on this
        // machine cannot be found and change a result.
        const auto dirs = home.MakeDir("dirs");
        recorder = test::WriteRecordingProgram(home, "recorder", home.path() / "opened");
        home.Write("data/applications/kv-recorder.desktop",
                   "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder.string() +
                       " %f\nMimeType=text/plain;\n");
        home.Write("config/mimeapps.list",
                   "[Default Applications]\ntext/plain=kv-recorder.desktop\n");
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", config.c_str(), 1);
    }
    TestDir home;
    std::filesystem::path recorder;
};

// Registered during static initialisation, before the tests run. GoogleTest owns and deletes the
// environment, so tests may read through this pointer but must not free it.
DesktopAssociations* associations =
    static_cast<DesktopAssociations*>(::testing::AddGlobalTestEnvironment(new DesktopAssociations));

struct StartFailure {
    const char* name;
    // Makes the program to start in `dir` and returns its path.
    std::filesystem::path (*make)(const TestDir& dir);
    int error;
};

// Each row pairs a way to fail with the errno of the exec call. The rows expecting ENOEXEC set the
// execute bit, because without it the permission check would fail first with EACCES and the
// contents would not matter.
const StartFailure kStartFailures[] = {
    {"MissingProgram", [](const TestDir& d) { return d.path() / "no-such-program"; }, ENOENT},
    {"MissingFolder", [](const TestDir& d) { return d.path() / "no-folder" / "program"; }, ENOENT},
    {"Folder", [](const TestDir& d) { return d.MakeDir("a-folder"); }, EACCES},
    {"NotExecutable", [](const TestDir& d) { return d.Write("plain", "#!/bin/sh\nexit 0\n"); },
     EACCES},
    {"ThroughAFile", [](const TestDir& d) { return d.Write("plain", "text") / "program"; },
     ENOTDIR},
    {"BadExecFormat",
     [](const TestDir& d) {
         // The literal is in two pieces because E is a hex digit: written together, the escape
         // would take in the E as well and no longer be the single byte 7f.
         const auto p = d.Write("garbage", "\x7f"
                                           "ELF this is no program");
         std::filesystem::permissions(p, std::filesystem::perms::owner_all);
         return p;
     },
     ENOEXEC},
    {"TextWithoutInterpreter",
     [](const TestDir& d) {
         // An executable text file with no #! line. The exec call refuses it, while execvp or a
         // shell would go on to run it as a shell script, so ENOEXEC also shows that there is no
         // such fallback.
         const auto p = d.Write("words", "echo these are only words\n");
         std::filesystem::permissions(p, std::filesystem::perms::owner_all);
         return p;
     },
     ENOEXEC},
};

void PrintTo(const StartFailure& c, std::ostream* os) {
    *os << c.name;
}

class StartFails : public ::testing::TestWithParam<StartFailure> {};

TEST_P(StartFails, WithTheErrnoOfTheExec) {
    TestDir dir;
    DesktopProgramStarter starter;
    const auto program = GetParam().make(dir);
    EXPECT_EQ(starter.Start({B(program), "argument"}, "/"), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Programs, StartFails, ::testing::ValuesIn(kStartFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramStarter, StartsTheArgumentsAsGivenInTheFolderInASessionOfItsOwn) {
    TestDir dir;
    const auto record = dir.path() / "record";
    const auto program = test::WriteRecordingProgram(dir, "recorder", record);
    const auto folder = dir.MakeDir("work");
    DesktopProgramStarter starter;
    const QByteArray oddName("x;$(touch y) 'q' \"d\"\n\xff", 21);
    ASSERT_EQ(starter.Start({B(program), "-rf", oddName}, B(folder)), 0);

    // The program runs independently of this test, so its record may appear only some time after
    // Start has returned.
    const auto seen = test::WaitForRecord(record);
    ASSERT_TRUE(seen.has_value());
    ASSERT_EQ(seen->argv.size(), 3u);
    EXPECT_EQ(seen->argv[0], program.string());
    EXPECT_EQ(seen->argv[1], "-rf");
    EXPECT_EQ(seen->argv[2], oddName.toStdString());
    // The path is made canonical because the temporary folder may be reached through a symbolic
    // link, which the recorded folder would show resolved.
    EXPECT_EQ(seen->cwd, std::filesystem::canonical(folder).string());
    ASSERT_FALSE(seen->sid.empty());
    EXPECT_NE(seen->sid, std::to_string(::getsid(0)));
    // Had a shell parsed the odd argument, its touch command would have made this file in the
    // working folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "y"));
    // The program is not this process's child, so nothing here has to wait for it.
    ASSERT_FALSE(seen->ppid.empty());
    EXPECT_NE(seen->ppid, std::to_string(::getpid()));
}

TEST(ProgramStarter, AMissingWorkingFolderIsTheStartsError) {
    TestDir dir;
    const auto program = test::WriteRecordingProgram(dir, "recorder", dir.path() / "record");
    DesktopProgramStarter starter;
    // The program itself exists, so ENOENT can only be about the folder. The missing record then
    // shows that the program was not run from some other folder instead.
    EXPECT_EQ(starter.Start({B(program)}, B(dir.path() / "gone")), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "record"));
}

TEST(ProgramStarter, OpensADocumentWithTheDefaultApplicationOfItsType) {
    TestDir dir;
    const auto document = dir.Write("a b;$(touch x) -rf.txt", "plain words\n");
    DesktopProgramStarter starter;
    ASSERT_EQ(starter.OpenWithDefault(B(document)), 0);

    // This record lies in the environment's folder, not in the test's own. Another test that opens
    // a text document would write to the same place and could be mistaken for this one.
    const auto seen = test::WaitForRecord(associations->home.path() / "opened");
    ASSERT_TRUE(seen.has_value());
    ASSERT_EQ(seen->argv.size(), 2u);
    EXPECT_EQ(seen->argv[0], associations->recorder.string());
    EXPECT_EQ(seen->argv[1], document.string());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x"));
}

TEST(ProgramStarter, ADocumentNoApplicationTakesIsNoDefaultApplication) {
    TestDir dir;
    // The length is given because the third byte is zero and would end a plain C string after
    // "BM".
    const auto document = dir.Write("picture.bmp", std::string("BM\0\1\2\xff\xfe", 7));
    DesktopProgramStarter starter;
    EXPECT_EQ(starter.OpenWithDefault(B(document)), ProgramStarter::kNoDefaultApplication);
    // Text files do have a handler here, so this error comes from the missing file and not from a
    // failed search for an application.
    EXPECT_EQ(starter.OpenWithDefault(B(dir.path() / "missing.txt")), ENOENT);
}

struct ProgramFileCase {
    const char* name;
    const char* contents;
    bool executable;
    bool program;
};

// A program needs both the execute bit and contents the system can run: the script fails without
// the bit, the picture and the empty file fail with it.
const ProgramFileCase kProgramFiles[] = {
    {"Script", "#!/bin/sh\n", true, true},
    {"Elf",
     "\x7f"
     "ELF....",
     true, true},
    {"ScriptNotExecutable", "#!/bin/sh\n", false, false},
    {"PictureMarkedExecutable", "BM\x01\x02", true, false},
    {"Empty", "", true, false},
};

void PrintTo(const ProgramFileCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramFile : public ::testing::TestWithParam<ProgramFileCase> {};

TEST_P(ProgramFile, IsAProgramWhenTheSystemRunsIt) {
    TestDir dir;
    const auto path = dir.Write("file", GetParam().contents);
    if (GetParam().executable) {
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(IsProgramFile(B(path)), GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramFile, ::testing::ValuesIn(kProgramFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramFiles, FindOnPathTakesTheFirstExecutableAndSkipsRelativeFolders) {
    TestDir dir;
    dir.Write("first/tool", "not executable");
    const auto second = dir.Write("second/tool", "#!/bin/sh\n");
    std::filesystem::permissions(second, std::filesystem::perms::owner_all);
    // The search path has four entries: a folder whose tool lacks the execute bit, an empty entry,
    // a relative one, and the folder with the match.
    const QByteArray path = B(dir.path() / "first") + "::relative:" + B(dir.path() / "second");
    EXPECT_EQ(FindOnPath("tool", path), B(second));
    EXPECT_TRUE(FindOnPath("absent", path).isEmpty());
    // This file exists and is executable below the given folder, yet a name containing a slash is
    // not searched for.
    EXPECT_TRUE(FindOnPath("second/tool", B(dir.path())).isEmpty());
}

} // namespace
} // namespace kv::platform
