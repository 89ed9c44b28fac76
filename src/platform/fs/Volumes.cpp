/*
 * Builds the list of drives from the kernel's mount table and answers which drive a path is on and
 * how much space it has. ListVolumes reads the table, ParseMountInfo splits it into entries, and
 * VolumesFromMountInfo drops kernel file systems and covered mounts before adding label, removable
 * flag and space. The paths in VolumeSources say where the table, the label links and sysfs are
 * found. Details that cannot be read are left at their defaults, so one failing device does not
 * cost the rest of the list. Nothing is cached between calls.
 */
#include "platform/fs/Volumes.h"

#include "platform/fs/ErrorCodes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unordered_map>

namespace kv::fs {

namespace stdfs = std::filesystem;

namespace {

// Kernel interfaces and control file systems: they hold device nodes, settings and
// counters, never the user's files. tmpfs, overlay, squashfs, network and FUSE file systems
// do hold files and stay drives.
constexpr std::array kPseudoTypes = {
    "autofs",     "binder",    "binfmt_misc", "bpf",      "cgroup",   "cgroup2",    "configfs",
    "cpuset",     "debugfs",   "devpts",      "devtmpfs", "efivarfs", "fuse.lxcfs", "fusectl",
    "hugetlbfs",  "mqueue",    "nfsd",        "nsfs",     "proc",     "pstore",     "rpc_pipefs",
    "securityfs", "selinuxfs", "smackfs",     "sysfs",    "tracefs",  "xenfs",
};

// mountinfo writes space, tab, newline and backslash as "\040", "\011", "\012", "\134".
std::string UnescapeOctal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Three characters must follow the backslash; a shorter or non-octal sequence is copied as
        // it stands. "\040" gives 4 << 3 = 32, a space.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const auto digits = text.substr(i + 1, 3);
            if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(),
                                                  [](char c) { return c >= '0' && c <= '7'; })) {
                out.push_back(static_cast<char>(((digits[0] - '0') << 6) |
                                                ((digits[1] - '0') << 3) | (digits[2] - '0')));
                // Skipping the digits makes this a single pass: "\134040" becomes a backslash
                // followed by the plain text "040" and is not decoded a second time.
                i += 3;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// The whole text has to be the number: an empty text, trailing characters such as "8x" and values
// too large for T all fail.
template <class T> bool ParseNumber(std::string_view text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Compares whole pieces between commas, so "ro" is not found in "rw,errors=remount-ro".
bool HasOption(std::string_view options, std::string_view option) {
    std::size_t start = 0;
    while (start <= options.size()) {
        const auto comma = options.find(',', start);
        const auto piece =
            options.substr(start, comma == options.npos ? options.npos : comma - start);
        if (piece == option) {
            return true;
        }
        if (comma == options.npos) {
            break;
        }
        start = comma + 1;
    }
    return false;
}

// Reads to the end of the stream instead of asking for the size first, because files under /proc
// report a size of 0. A file that cannot be opened looks the same as an empty one.
std::string ReadSmallFile(const stdfs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

bool UnderKernelTree(const std::string& mountPoint) {
    for (const std::string_view top : {"/proc", "/sys"}) {
        // The slash after the prefix keeps "/system" from counting as part of "/sys".
        if (mountPoint == top || (mountPoint.size() > top.size() && mountPoint.starts_with(top) &&
                                  mountPoint[top.size()] == '/')) {
            return true;
        }
    }
    return false;
}

// The closing slash is what lets VolumeOf compare by prefix: "/mnt/a/" does not match "/mnt/ab/".
std::string DriveText(const std::string& mountPoint) {
    return mountPoint == "/" ? mountPoint : mountPoint + "/";
}

// The kernel's name of the device a mount came from ("sdb1" for "/dev/sdb1", also when that
// is reached through a link such as /dev/mapper/...).
std::string DeviceName(const std::string& source) {
    if (!source.starts_with("/dev/")) {
        return {};
    }
    std::error_code ec;
    const auto real = stdfs::canonical(source, ec);
    // When the link cannot be followed, the last part of the path as written has to do.
    return (ec ? stdfs::path(source) : real).filename().string();
}

std::string MajorMinor(unsigned major, unsigned minor) {
    return std::to_string(major) + ":" + std::to_string(minor);
}

struct LabelTable {
    std::unordered_map<std::string, std::string> byName;       // "sdb1" -> label
    std::unordered_map<std::string, std::string> byMajorMinor; // "8:17" -> label
};

// Each entry of the label directory is a link whose name is the escaped label and whose target is
// the device. Labels are filed by device name and by number, since a mount may be matched by
// either. A missing directory gives empty tables.
LabelTable ReadLabels(const VolumeSources& sources) {
    LabelTable table;
    std::error_code ec;
    for (stdfs::directory_iterator it(sources.labelDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        // Kept apart from `ec`, which ends the loop: an entry that is not a link is skipped and
        // the remaining ones are still read.
        std::error_code linkError;
        const auto target = stdfs::read_symlink(it->path(), linkError);
        if (linkError) {
            continue;
        }
        // Worked out on the text alone, so the device node need not exist. In /dev/disk/by-label,
        // "../../sdb1" becomes "/dev/sdb1".
        const auto resolved = (target.is_absolute() ? target : (it->path().parent_path() / target))
                                  .lexically_normal();
        const auto name = resolved.filename().string();
        const auto label = UnescapeLabel(it->path().filename().string());
        table.byName[name] = label;
        const auto dev =
            Trimmed(ReadSmallFile(stdfs::path(sources.sysRoot) / "class" / "block" / name / "dev"));
        if (!dev.empty()) {
            table.byMajorMinor[dev] = label;
        }
    }
    return table;
}

// The block device's own removable flag; a partition asks the disk it belongs to.
bool IsRemovable(const MountEntry& mount, const VolumeSources& sources) {
    // Looks the device up by number first. File systems such as btrfs show a number in the mount
    // table that belongs to no block device, and for those the source's name is tried instead.
    const stdfs::path sys(sources.sysRoot);
    std::error_code ec;
    stdfs::path deviceDir =
        stdfs::canonical(sys / "dev" / "block" / MajorMinor(mount.major, mount.minor), ec);
    if (ec) {
        const auto name = DeviceName(mount.source);
        if (name.empty()) {
            return false;
        }
        deviceDir = stdfs::canonical(sys / "class" / "block" / name, ec);
        if (ec) {
            return false;
        }
    }
    // A partition's directory in sysfs lies inside that of its disk, and the removable flag is
    // kept with the disk.
    if (stdfs::exists(deviceDir / "partition", ec)) {
        deviceDir = deviceDir.parent_path();
    }
    return Trimmed(ReadSmallFile(deviceDir / "removable")) == "1";
}

// Climbs from the path towards the root until something exists, so a file that is yet to be
// created is judged by the directory that would hold it. An empty path means the current
// directory.
stdfs::path NearestExisting(const std::string& path) {
    std::error_code ec;
    stdfs::path p = stdfs::absolute(path.empty() ? "." : path, ec).lexically_normal();
    while (!p.empty()) {
        if (stdfs::exists(p, ec)) {
            return p;
        }
        if (p == p.root_path()) {
            break;
        }
        p = p.parent_path();
    }
    return "/";
}

// `path` with its existing part resolved (links followed), the rest kept as written.
std::string ResolvedPath(const std::string& path) {
    std::error_code ec;
    const auto absolute = stdfs::absolute(path.empty() ? "." : path, ec).lexically_normal();
    const auto existing = NearestExisting(path);
    auto real = stdfs::canonical(existing, ec);
    if (ec) {
        real = existing;
    }
    // If "/home/u/link" leads to "/mnt/usb" and "new" does not exist yet, "/home/u/link/new"
    // splits into the existing link and the rest "new", giving "/mnt/usb/new".
    const auto rest = absolute.lexically_relative(existing);
    auto out = (rest.empty() || rest == ".") ? real : (real / rest).lexically_normal();
    auto text = out.string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

} // namespace

std::string UnescapeLabel(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            unsigned value = 0;
            const char* first = name.data() + i + 2;
            // Both characters must be hexadecimal digits: "\x20" becomes a space, while "\x2g"
            // stops after one digit and stays as written.
            if (const auto r = std::from_chars(first, first + 2, value, 16);
                r.ec == std::errc{} && r.ptr == first + 2) {
                out.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.push_back(name[i]);
    }
    return out;
}

// A line such as "25 1 8:17 / /mnt/usb rw - vfat /dev/sdb1 rw" gives id, parent, device number,
// root, mount point and options, then type, source and the file system's own options. A line that
// does not fit is skipped and the others are kept.
std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        auto lineEnd = text.find('\n', lineStart);
        if (lineEnd == text.npos) {
            lineEnd = text.size();
        }
        const auto line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        std::vector<std::string_view> fields;
        std::size_t pos = 0;
        while (pos < line.size()) {
            const auto space = line.find(' ', pos);
            const auto end = space == line.npos ? line.size() : space;
            if (end > pos) {
                fields.push_back(line.substr(pos, end - pos));
            }
            pos = end + 1;
        }
        // A varying number of optional fields may stand before the dash, so what follows is
        // addressed from the dash. The checks ensure six fields before it and at least type and
        // source after it.
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 6 || dash == fields.end() || dash - fields.begin() < 6 ||
            fields.end() - dash < 3) {
            continue;
        }
        MountEntry m;
        const auto colon = fields[2].find(':');
        if (!ParseNumber(fields[0], m.id) || !ParseNumber(fields[1], m.parentId) ||
            colon == std::string_view::npos || !ParseNumber(fields[2].substr(0, colon), m.major) ||
            !ParseNumber(fields[2].substr(colon + 1), m.minor)) {
            continue;
        }
        // Decoding waits until the line has been split, as a decoded space would otherwise cut a
        // path in two.
        m.root = UnescapeOctal(fields[3]);
        m.mountPoint = UnescapeOctal(fields[4]);
        if (m.mountPoint.empty() || m.mountPoint[0] != '/') {
            continue;
        }
        while (m.mountPoint.size() > 1 && m.mountPoint.back() == '/') {
            m.mountPoint.pop_back();
        }
        m.fsType = UnescapeOctal(dash[1]);
        m.source = UnescapeOctal(dash[2]);
        // Either the mount or the file system beneath it can be read-only; one of them is enough.
        m.readOnly =
            HasOption(fields[5], "ro") || (fields.end() - dash > 3 && HasOption(dash[3], "ro"));
        mounts.push_back(std::move(m));
    }
    return mounts;
}

bool IsPseudoFileSystem(std::string_view fsType) {
    return std::find(kPseudoTypes.begin(), kPseudoTypes.end(), fsType) != kPseudoTypes.end();
}

std::vector<Volume> VolumesFromMountInfo(std::string_view mountInfo, const VolumeSources& sources) {
    const auto mounts = ParseMountInfo(mountInfo);

    // The last mount on a place covers every earlier one there.
    std::unordered_map<std::string, std::size_t> top;
    // Both indexes cover every parsed mount, kernel file systems included, because those can also
    // cover a drive or be the parent of one.
    std::unordered_map<int, std::size_t> byId;
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        top[mounts[i].mountPoint] = i;
        byId[mounts[i].id] = i;
    }
    // Visible: on top at its place, and the mount it sits in is visible too (a mount stacked
    // on the same place inherits the standing of what it covers).
    std::vector<int> visible(mounts.size(), -1); // -1 unknown, 0 no, 1 yes
    // Walks up the parents of a mount. With 1 on "/", 2 on "/mnt" (parent 1) and 3 also on "/mnt"
    // (parent 2), mount 3 is visible: 2 shares its place, so its being covered is ignored. A mount
    // on "/mnt/a" with parent 2 is hidden, because 3 covers the "/mnt" it sits in.
    auto isVisible = [&](std::size_t start) {
        std::vector<std::size_t> chain;
        bool answer = true;
        std::size_t i = start;
        bool onTopNeeded = true;
        // The count bounds the walk should the parent ids form a loop.
        for (std::size_t guard = 0; guard <= mounts.size(); ++guard) {
            if (onTopNeeded && top[mounts[i].mountPoint] != i) {
                answer = false;
                break;
            }
            if (onTopNeeded && visible[i] != -1) {
                answer = visible[i] == 1;
                break;
            }
            if (onTopNeeded) {
                chain.push_back(i);
            }
            const auto parent = byId.find(mounts[i].parentId);
            // A parent that is not in the table, or an entry that is its own parent, marks the top
            // of the tree.
            if (parent == byId.end() || parent->second == i) {
                break;
            }
            onTopNeeded = mounts[parent->second].mountPoint != mounts[i].mountPoint;
            i = parent->second;
        }
        // The mounts collected on the way share the answer, since each depends on the ones above
        // it. Later walks stop at these stored results.
        for (const auto c : chain) {
            visible[c] = answer ? 1 : 0;
        }
        return answer;
    };

    const auto labels = ReadLabels(sources);
    std::map<std::string, Volume> byMountPoint;
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const auto& m = mounts[i];
        if (IsPseudoFileSystem(m.fsType) || UnderKernelTree(m.mountPoint) || !isVisible(i)) {
            continue;
        }
        Volume v;
        v.drive = DriveText(m.mountPoint);
        v.device = makedev(m.major, m.minor);
        v.fsType = m.fsType;
        v.source = m.source;
        v.readOnly = m.readOnly;
        // The number is tried before the name. The name is empty for sources outside /dev, and
        // such a name must not pick up a label.
        if (const auto it = labels.byMajorMinor.find(MajorMinor(m.major, m.minor));
            it != labels.byMajorMinor.end()) {
            v.label = it->second;
        } else if (const auto named = labels.byName.find(DeviceName(m.source));
                   named != labels.byName.end() && !named->first.empty()) {
            v.label = named->second;
        }
        v.removable = IsRemovable(m, sources);
        if (sources.querySpace) {
            struct stat st {};
            // VolumeOf compares this number with what stat reports, so the value from stat
            // replaces the table's when it can be had.
            if (::stat(m.mountPoint.c_str(), &st) == 0) {
                v.device = st.st_dev; // differs from the table for subvolumes
            }
            if (const auto space = SpaceOf(m.mountPoint); space.ok()) {
                v.freeBytes = space.value.freeBytes;
                v.totalBytes = space.value.totalBytes;
            }
        }
        // The map puts the drives in byte order of their mount points, whatever the order of
        // mounting.
        byMountPoint[m.mountPoint] = std::move(v);
    }
    std::vector<Volume> volumes;
    volumes.reserve(byMountPoint.size());
    for (auto& [mountPoint, v] : byMountPoint) {
        volumes.push_back(std::move(v));
    }
    return volumes;
}

// A mount table that cannot be read gives an empty list, not an error.
std::vector<Volume> ListVolumes(const VolumeSources& sources) {
    return VolumesFromMountInfo(ReadSmallFile(sources.mountInfoPath), sources);
}

Volume VolumeOf(const std::string& path, const std::vector<Volume>& volumes) {
    const auto resolved = ResolvedPath(path);
    const auto withSlash = resolved == "/" ? resolved : resolved + "/";
    const Volume* best = nullptr;
    for (const auto& v : volumes) {
        // The longest matching drive wins: "/mnt/usb/a.txt" lies under both "/" and "/mnt/usb/",
        // and the second is taken. The slash added to the path lets "/mnt/usb" itself match too.
        if (withSlash.starts_with(v.drive) && (!best || v.drive.size() > best->drive.size())) {
            best = &v;
        }
    }
    if (best) {
        return *best;
    }
    // Reached when no drive's text leads to the path, for instance when "/" is not in the list.
    // The device number then decides, and without a match an empty Volume is returned.
    struct stat st {};
    if (::stat(NearestExisting(path).c_str(), &st) == 0) {
        for (const auto& v : volumes) {
            if (v.device == st.st_dev) {
                return v;
            }
        }
    }
    return {};
}

Volume VolumeOf(const std::string& path) {
    return VolumeOf(path, ListVolumes());
}

// Compares device numbers of the nearest existing places, so a target that is yet to be created
// can be asked about. If either cannot be examined, the answer is false.
bool SameVolume(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(NearestExisting(a).c_str(), &sa) != 0 ||
        ::stat(NearestExisting(b).c_str(), &sb) != 0) {
        return false;
    }
    return sa.st_dev == sb.st_dev;
}

Result<Space> SpaceOf(const std::string& path) {
    struct statvfs sv {};
    if (::statvfs(path.c_str(), &sv) != 0) {
        return {{}, FileErrorOf(errno, path)};
    }
    // Block counts are in units of f_frsize; f_bsize stands in when that is 0. With a unit of
    // 4096, 1000 blocks are 4096000 bytes. Free space is f_bavail, which leaves out blocks
    // reserved for privileged users, and the casts make the products 64 bits wide.
    const std::uint64_t unit = sv.f_frsize != 0 ? sv.f_frsize : sv.f_bsize;
    return {{static_cast<std::uint64_t>(sv.f_bavail) * unit,
             static_cast<std::uint64_t>(sv.f_blocks) * unit},
            {}};
}

} // namespace kv::fs
