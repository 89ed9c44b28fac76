#pragma once

#include <string>

namespace kv::fs {

// `path` without the slashes that close it; "/" stays "/".
inline std::string WithoutClosingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The folder that holds `path`: "/" for a name at the root, "." for a bare name.
inline std::string ParentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace kv::fs
