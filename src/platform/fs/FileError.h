#pragma once

namespace kv::fs {

// A run-time file error number as the file error messages know them (53 file not found,
// 76 path not found, ...); 0 means no error.
struct FileError {
    int code = 0;

    explicit operator bool() const { return code != 0; }
    friend bool operator==(const FileError&, const FileError&) = default;
};

// A value together with the file error that kept it from being complete.
template <class T> struct Result {
    T value{};
    FileError error{};

    bool ok() const { return error.code == 0; }
};

} // namespace kv::fs
