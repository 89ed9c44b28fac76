#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::test {

// A fresh temporary directory, removed with everything in it when the object goes.
class TestDir {
public:
    TestDir();
    ~TestDir();
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // `relative` may name subfolders; they are created.
    std::filesystem::path Write(const std::string& relative, std::string_view text) const;
    std::filesystem::path Write(const std::string& relative,
                                std::span<const std::uint8_t> bytes) const;
    std::filesystem::path MakeDir(const std::string& relative) const;
    std::string Read(const std::string& relative) const;

private:
    std::filesystem::path path_;
};

std::string ReadWholeFile(const std::filesystem::path& file);

} // namespace kv::test
