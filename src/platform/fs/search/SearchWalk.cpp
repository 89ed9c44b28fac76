/*
 * Walks folder trees with an explicit stack instead of recursion and hands the matching files to a
 * sink in batches. Walker::Run takes the roots in turn; WalkRoot reads the root, Enter checks each
 * folder popped from `pending_`, and ReadFolder collects matches, pushes the subfolders and lets
 * Send decide whether a batch is due. Unless hidden and system files are both wanted, batches pass
 * through StoredBitsFilter, whose thread drops refused files and calls the sink in the walk's
 * place. With the filter on, the walker counts folders and the filter counts files; Run joins the
 * thread before merging the two.
 */
#include "platform/fs/search/SearchWalk.h"

#include "platform/fs/Attributes.h"
#include "platform/fs/Listing.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <utility>

namespace kv::fs::search {

SearchCounts& SearchCounts::operator+=(const SearchCounts& more) {
    foldersSearched += more.foldersSearched;
    filesFound += more.filesFound;
    totalBytes += more.totalBytes;
    foldersUnreadable += more.foldersUnreadable;
    return *this;
}

namespace {

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

struct DevIno {
    dev_t dev;
    ino_t ino;
    bool operator==(const DevIno&) const = default;
};

struct DevInoHash {
    std::size_t operator()(const DevIno& k) const {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(k.ino) * 1000003u ^
                                          static_cast<std::uint64_t>(k.dev));
    }
};

bool IsSelfOrParent(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The stored DOS bits; once a file system says it keeps no extended attributes it is not
// asked again in this walk.
class StoredBits {
public:
    std::uint32_t OfPath(const std::string& path) {
        if (unsupported_) {
            return 0;
        }
        // A value longer than this fails with ERANGE, and Parse then counts the file as having no
        // stored bits.
        char value[512];
        return Parse(::getxattr(path.c_str(), kDosAttribXattr, value, sizeof value), value);
    }
    std::uint32_t OfFd(int fd) {
        if (unsupported_) {
            return 0;
        }
        char value[512];
        return Parse(::fgetxattr(fd, kDosAttribXattr, value, sizeof value), value);
    }

private:
    std::uint32_t Parse(ssize_t n, const char* value) {
        if (n < 0) {
            if (errno == ENOTSUP) {
                unsupported_ = true;
            }
            return 0;
        }
        return ParseDosAttrib(std::string_view(value, static_cast<std::size_t>(n))).value_or(0);
    }
    bool unsupported_ = false;
};

// Leaves out the files whose stored bits are refused, on a thread of its own: asking for a
// file's extended attribute costs a path lookup, as much as the walk's own work on it, so the
// two run side by side. Batches keep their order.
class StoredBitsFilter {
public:
    StoredBitsFilter(std::uint32_t refused, const std::atomic<bool>& stop, const BatchSink& sink)
        : refused_(refused), stop_(stop), sink_(sink), thread_([this] { Run(); }) {}
    ~StoredBitsFilter() { Finish(); }

    // `counts` holds the walk's folder counts; the file counts are this filter's own.
    void Push(std::vector<FoundFile>&& candidates, const SearchCounts& counts) {
        {
            std::lock_guard lock(mutex_);
            // The counts are copied with the batch, so what the sink hears later matches the walk
            // at this point, however far the walker has gone since.
            queue_.push_back({std::move(candidates), counts});
        }
        ready_.notify_one();
    }
    // Waits until every batch has gone out; returns the file counts.
    SearchCounts Finish() {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock: otherwise Run could test the condition, miss both the change and
            // the notify, and sleep for good while Finish waits in join.
            ending_ = true;
        }
        ready_.notify_one();
        if (thread_.joinable()) {
            thread_.join();
        }
        // Read without the lock because the one thread that writes it has ended. A second call, as
        // from the destructor after Walker::Run, skips the join and returns the same totals.
        return files_;
    }

private:
    struct Item {
        std::vector<FoundFile> candidates;
        SearchCounts counts;
    };

    void Run() {
        // Separate from the walker's `stored_`, so neither thread needs a lock for it.
        StoredBits stored;
        for (;;) {
            Item item;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return ending_ || !queue_.empty(); });
                // `ending_` alone does not end the loop: batches still queued are worked off
                // first, and the thread leaves only on an empty queue.
                if (queue_.empty()) {
                    return;
                }
                item = std::move(queue_.front());
                queue_.pop_front();
            }
            if (stop_.load(std::memory_order_relaxed)) {
                continue; // nothing more goes out once the search is stopped
            }
            std::vector<FoundFile> kept;
            kept.reserve(item.candidates.size());
            for (FoundFile& file : item.candidates) {
                if ((stored.OfPath(file.path) & refused_) == 0) {
                    ++files_.filesFound;
                    files_.totalBytes += file.size;
                    kept.push_back(std::move(file));
                }
            }
            // Folder counts come from the walk's copy, file counts from the running totals here. A
            // batch with every file refused still goes out, empty, to bring the new counts.
            SearchCounts counts = item.counts;
            counts.filesFound = files_.filesFound;
            counts.totalBytes = files_.totalBytes;
            sink_(std::move(kept), counts);
        }
    }

    const std::uint32_t refused_;
    const std::atomic<bool>& stop_;
    const BatchSink& sink_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Item> queue_;
    bool ending_ = false;
    SearchCounts files_;
    // Declared last so that the mutex, queue and flags exist before the thread starts to use them.
    std::thread thread_;
};

class Walker {
public:
    Walker(const WalkRequest& request, const std::atomic<bool>& stop, const BatchSink& sink)
        : request_(request), stop_(stop), sink_(sink) {
        // With both kinds excluded the mask holds both bits, and either one is enough to refuse a
        // file. With both included it is 0, no filter thread is made and the sink runs on the
        // walk's own thread.
        refused_ =
            (request.includeHidden ? 0u : kAttrHidden) | (request.includeSystem ? 0u : kAttrSystem);
        lastSent_ = std::chrono::steady_clock::now();
        if (refused_ != 0) {
            filter_ = std::make_unique<StoredBitsFilter>(refused_, stop, sink);
        }
    }

    WalkOutcome Run() {
        std::vector<std::string> roots;
        for (const std::string& root : request_.roots) {
            // Names are appended straight to the folder path, so "/home" becomes "/home/". An
            // empty root stays empty and fails to open, rather than turning into "/".
            roots.push_back(root.empty() || root.back() == '/' ? root : root + '/');
        }
        for (const std::string& root : roots) {
            struct stat st {};
            if (::stat(root.c_str(), &st) == 0) {
                // Devices of the given roots are claimed before any walk, so a mount point of one
                // of them met below another root is not added a second time.
                plannedDevices_.insert(st.st_dev);
            }
        }
        // Mount points met on the way are added behind the given roots.
        for (std::size_t i = 0; i < roots.size() && !Stopped(); ++i) {
            WalkRoot(roots[i], roots);
        }
        Send(true);
        outcome_.counts = counts_;
        if (filter_) {
            const SearchCounts files = filter_->Finish();
            outcome_.counts.filesFound = files.filesFound;
            outcome_.counts.totalBytes = files.totalBytes;
        }
        outcome_.stopped = Stopped();
        return std::move(outcome_);
    }

private:
    bool Stopped() const { return stop_.load(std::memory_order_relaxed); }

    void WalkRoot(const std::string& root, std::vector<std::string>& roots) {
        const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            outcome_.failures.push_back({root, errno});
            ++counts_.foldersUnreadable;
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            outcome_.failures.push_back({root, errno});
            ++counts_.foldersUnreadable;
            ::close(fd);
            return;
        }
        device_ = st.st_dev;
        pending_.clear();
        // `seen_` is kept from root to root, so a root already walked as a folder of an earlier
        // one is not read again.
        if (seen_.insert({st.st_dev, st.st_ino}).second) {
            ReadFolder(fd, root);
        } else {
            ::close(fd);
        }
        // `root` refers into `roots`, which Enter may enlarge and so move; it must not be used
        // from here on.
        while (!pending_.empty() && !Stopped()) {
            std::string dir = std::move(pending_.back());
            pending_.pop_back();
            Enter(dir, roots);
        }
    }

    // Opens one subfolder found in the walk: links are refused by the open itself.
    void Enter(const std::string& dir, std::vector<std::string>& roots) {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ELOOP && errno != ENOTDIR) {
                ++counts_.foldersUnreadable;
            }
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            ++counts_.foldersUnreadable;
            ::close(fd);
            return;
        }
        if (st.st_dev != device_) {
            ::close(fd);
            // Each device is taken up once: a second mount point of it finds the device planned. A
            // refused device is not remembered, so the callback is asked again at its next mount
            // point.
            if (request_.takeUpMount && plannedDevices_.count(st.st_dev) == 0 &&
                request_.takeUpMount(st.st_dev)) {
                plannedDevices_.insert(st.st_dev);
                roots.push_back(dir);
            }
            return;
        }
        if (refused_ & kAttrHidden) {
            // A folder stored as hidden is left out with everything below it. The stored system
            // bit does not stop a folder, and a root is not tested, as WalkRoot does not pass
            // here.
            if ((stored_.OfFd(fd) & kAttrHidden) != 0) {
                ::close(fd);
                return;
            }
        }
        if (!seen_.insert({st.st_dev, st.st_ino}).second) {
            ::close(fd);
            return;
        }
        ReadFolder(fd, dir);
    }

    // Reads the folder open on `fd` (which it closes); `dir` ends in "/".
    void ReadFolder(int fd, const std::string& dir) {
        // From here the stream owns `fd` and closes it on every return; only when fdopendir fails
        // is it still ours to close.
        std::unique_ptr<DIR, DirCloser> d(::fdopendir(fd));
        if (!d) {
            ::close(fd);
            ++counts_.foldersUnreadable;
            return;
        }
        ++counts_.foldersSearched;
        files_.clear();
        subdirs_.clear();
        std::size_t sinceCheck = 0;
        errno = 0;
        while (const dirent* e = ::readdir(d.get())) {
            if (++sinceCheck == 256) {
                sinceCheck = 0;
                if (Stopped()) {
                    // Matches already collected from this folder are dropped, since they reach
                    // `batch_` only after the whole folder is read.
                    return;
                }
            }
            const char* name = e->d_name;
            if (IsSelfOrParent(name) || (!request_.includeHidden && name[0] == '.')) {
                continue;
            }
            unsigned char type = e->d_type;
            // Some file systems leave the type out, so it is looked up without following links.
            // Sockets, pipes and devices stay DT_UNKNOWN and fit neither branch below.
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    continue;
                }
                type = S_ISDIR(st.st_mode)   ? DT_DIR
                       : S_ISLNK(st.st_mode) ? DT_LNK
                       : S_ISREG(st.st_mode) ? DT_REG
                                             : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                subdirs_.emplace_back(name);
            } else if ((type == DT_REG || type == DT_LNK) && Matches(name)) {
                struct stat st {};
                // A link counts as the file it names; one to a folder or to nothing does not.
                if (::fstatat(fd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) {
                    continue;
                }
                files_.push_back({name, static_cast<std::uint64_t>(st.st_size)});
            }
            errno = 0;
        }
        if (errno != 0) {
            ++counts_.foldersUnreadable; // what was read of it is kept
        }
        std::sort(files_.begin(), files_.end(), [](const FoundFile& a, const FoundFile& b) {
            return FileListLess(a.path, b.path);
        });
        for (FoundFile& file : files_) {
            if (!filter_) {
                ++counts_.filesFound;
                counts_.totalBytes += file.size;
            }
            batch_.push_back({dir + file.path, file.size});
        }
        std::sort(subdirs_.begin(), subdirs_.end(),
                  [](const std::string& a, const std::string& b) { return FileListLess(a, b); });
        // `pending_` is a stack: for subfolders a, b, c the pushes go c, b, a, so a is popped
        // first and its own subfolders are then stacked above b.
        for (auto it = subdirs_.rbegin(); it != subdirs_.rend(); ++it) {
            pending_.push_back(dir + *it + '/');
        }
        Send(false);
    }

    bool Matches(const char* name) const {
        return std::any_of(request_.patterns.begin(), request_.patterns.end(),
                           [&](const std::string& p) { return MatchesDosPattern(name, p); });
    }

    void Send(bool last) {
        const auto now = std::chrono::steady_clock::now();
        const bool full = batch_.size() >= request_.batchFiles;
        const bool first = !sentAny_ && !batch_.empty();
        // A folder searched without a match also changes the counts, so an empty batch can go out
        // to show progress. The clock is read only here, at the end of a folder or of the walk.
        const bool due = now - lastSent_ >= request_.batchInterval && !(counts_ == sentCounts_);
        if (!(last || full || first || due)) {
            return;
        }
        sentAny_ = sentAny_ || !batch_.empty();
        lastSent_ = now;
        sentCounts_ = counts_;
        std::vector<FoundFile> out;
        out.swap(batch_);
        if (filter_) {
            filter_->Push(std::move(out), counts_);
        } else {
            sink_(std::move(out), counts_);
        }
    }

    const WalkRequest& request_;
    const std::atomic<bool>& stop_;
    const BatchSink& sink_;
    std::uint32_t refused_ = 0;
    StoredBits stored_;
    dev_t device_ = 0;
    std::set<dev_t> plannedDevices_;
    std::unordered_set<DevIno, DevInoHash> seen_;
    std::vector<std::string> pending_;
    std::vector<FoundFile> files_; // names of one folder, before their paths are made
    std::vector<std::string> subdirs_;
    std::vector<FoundFile> batch_; // candidates while the filter runs
    std::unique_ptr<StoredBitsFilter> filter_;
    SearchCounts counts_;
    SearchCounts sentCounts_;
    bool sentAny_ = false;
    std::chrono::steady_clock::time_point lastSent_;
    WalkOutcome outcome_;
};

} // namespace

WalkOutcome Walk(const WalkRequest& request, const std::atomic<bool>& stop, const BatchSink& sink) {
    Walker walker(request, stop, sink);
    return walker.Run();
}

} // namespace kv::fs::search
