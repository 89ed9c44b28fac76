#pragma once

namespace kv::platform {

// Qt converts and scales large pictures on threads of its own pools. At the program's end
// those threads are told to end and are waited for until they are gone, so that nothing of
// theirs is still being torn down while the process exits. Call before the application
// object goes; waits at most `limitMs`.
void EndPooledThreads(int limitMs = 2'000);

// Ends the pooled threads when it goes; made right after the application object.
struct PooledThreadsEnd {
    PooledThreadsEnd() = default;
    PooledThreadsEnd(const PooledThreadsEnd&) = delete;
    PooledThreadsEnd& operator=(const PooledThreadsEnd&) = delete;
    ~PooledThreadsEnd() { EndPooledThreads(); }
};

} // namespace kv::platform
