#pragma once

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace kv::common {

// Writes the monotonic clock in nanoseconds and a newline to `fd`, then closes it: the first
// paint's time for the start-up benchmark, written alike by the program and by the minimal
// window it is measured beside. Header only, so that the minimal window links nothing of ours.
inline void WriteMonotonicStampAndClose(int fd, const char* who) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int length =
        std::snprintf(line, sizeof line, "%lld\n",
                      static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
    if (length > 0 && ::write(fd, line, static_cast<std::size_t>(length)) < 0) {
        std::perror(who);
    }
    ::close(fd);
}

} // namespace kv::common
