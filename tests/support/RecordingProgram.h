#pragma once

#include "support/TestDir.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kv::test {

// What a recording program saw when it ran: its arguments (argv[0] first), its working
// folder and its session id, each as the bytes it was given.
struct ProgramRecord {
    std::vector<std::string> argv;
    std::string cwd;
    std::string sid;
    std::string ppid;
};

// A shell script that writes its arguments, working folder and session to `record` (each
// NUL-terminated, so any name comes back whole) and then renames the file into place, so a
// reader never sees half of it.
inline std::filesystem::path WriteRecordingProgram(const TestDir& dir, const std::string& name,
                                                   const std::filesystem::path& record) {
    const std::string script =
        "#!/bin/sh\n"
        "record='" +
        record.string() +
        "'\n"
        "{ printf 'arg=%s\\0' \"$0\" \"$@\"; printf 'cwd=%s\\0' \"$(pwd -P)\";\n"
        "  printf 'sid=%s\\0' \"$(cut -d' ' -f6 /proc/$$/stat)\"; printf 'ppid=%s\\0' \"$PPID\";\n"
        "} > \"$record.part\"\n"
        "mv \"$record.part\" \"$record\"\n";
    const auto path = dir.Write(name, script);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// The record once the program has written it; nullopt when it never came.
inline std::optional<ProgramRecord> WaitForRecord(const std::filesystem::path& record) {
    for (int tries = 0; tries < 1000; ++tries) {
        if (std::filesystem::exists(record)) {
            ProgramRecord result;
            const std::string bytes = ReadWholeFile(record);
            std::size_t start = 0;
            for (std::size_t end = bytes.find('\0'); end != std::string::npos;
                 start = end + 1, end = bytes.find('\0', start)) {
                const std::string entry = bytes.substr(start, end - start);
                if (entry.starts_with("arg=")) {
                    result.argv.push_back(entry.substr(4));
                } else if (entry.starts_with("cwd=")) {
                    result.cwd = entry.substr(4);
                } else if (entry.starts_with("sid=")) {
                    result.sid = entry.substr(4);
                } else if (entry.starts_with("ppid=")) {
                    result.ppid = entry.substr(5);
                }
            }
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

} // namespace kv::test
