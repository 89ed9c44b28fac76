#pragma once

#include "platform/fs/copy/SafeCopy.h"

#include <cstdint>
#include <functional>

namespace kv::files {

// Runs `work` on a thread of its own while this (the window's) thread goes on answering
// events. Progress that `work` reports reaches `onProgress` here, through queued calls
// (several reports in a row come as one, with the latest count). Returns when `work` has.
fs::CopyOutcome RunOffThread(
    const std::function<fs::CopyOutcome(const std::function<void(std::int64_t)>& progress)>& work,
    const std::function<void(std::int64_t done)>& onProgress);

} // namespace kv::files
