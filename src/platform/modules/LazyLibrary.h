#pragma once

#include <initializer_list>
#include <mutex>

namespace kv::modules {

// A shared library opened on the first use of one of its functions, not when the program
// starts: the media engines pull in some two hundred libraries, which would cost every start
// (the information mode above all) tens of milliseconds of symbol binding.
class LazyLibrary {
public:
    // The names are tried in order; the first that opens is kept. `buildDirectory` is where
    // the build found the library, looked in (after LD_LIBRARY_PATH) by Installed().
    LazyLibrary(std::initializer_list<const char*> names, const char* buildDirectory = nullptr);

    // The address of `symbol`, or null when the library or the symbol is missing.
    void* Symbol(const char* symbol);
    // True once the library was opened.
    bool Loaded() const;
    // True when the library is open or one of its files is there to open; nothing is loaded.
    bool Installed() const;

private:
    const char* names_[3] = {};
    const char* buildDirectory_ = nullptr;
    std::once_flag opened_;
    void* handle_ = nullptr;
};

} // namespace kv::modules

// Defines the C function `name` of a lazily opened library as a call of the library's own;
// while the library is missing it returns `missing`.
#define KV_LAZY_FUNCTION(library, missing, result, name, parameters, arguments)                    \
    extern "C" result name parameters {                                                            \
        static const auto real = reinterpret_cast<decltype(&name)>(library.Symbol(#name));         \
        if (!real) {                                                                               \
            return missing;                                                                        \
        }                                                                                          \
        return real arguments;                                                                     \
    }
