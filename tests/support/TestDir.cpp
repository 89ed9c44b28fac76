/*
 * Gives a test its own folder under the system's temporary directory and helpers to fill and read
 * it. Relative names are resolved against that folder, and the destructor removes the whole tree.
 */
#include "support/TestDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kv::test {

TestDir::TestDir() {
    // mkdtemp replaces the X's in this string in place, so afterwards it holds the real folder
    // name.
    std::string pattern = (std::filesystem::temp_directory_path() / "kvtest-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    path_ = pattern;
}

TestDir::~TestDir() {
    // The error_code overloads keep a failed cleanup from throwing out of the destructor. Owner
    // rights come first, as a test may have taken them from the folder.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TestDir::Write(const std::string& relative, std::string_view text) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return file;
}

std::filesystem::path TestDir::Write(const std::string& relative,
                                     std::span<const std::uint8_t> bytes) const {
    return Write(relative,
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::filesystem::path TestDir::MakeDir(const std::string& relative) const {
    const auto dir = path_ / relative;
    std::filesystem::create_directories(dir);
    return dir;
}

std::string TestDir::Read(const std::string& relative) const {
    return ReadWholeFile(path_ / relative);
}

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened reads as an empty string.
    text << in.rdbuf();
    return text.str();
}

} // namespace kv::test
