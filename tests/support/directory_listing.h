// A directory's listing for before-and-after checks: every entry below it, a link as its
// target, a file as its size and a checksum of its bytes, a device, FIFO or socket as what it
// is (never opened), so that a run that must leave a directory as it found it is checked file
// by file.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace test_support {

// Path below the directory -> "directory", "-> <target>" for a link, "device <major>,<minor>",
// "fifo", "socket", or "<size> <64-bit FNV-1a checksum in hex>"; the entries named in `skip`
// (paths below the directory) and everything below them are left out.
inline std::map<std::string, std::string> listing(const std::filesystem::path& dir,
                                                  const std::set<std::string>& skip = {}) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), dir).string();
        if (skip.contains(name)) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink()) {
            out[name] = "-> " + fs::read_symlink(it->path()).string();
            continue;
        }
        if (it->is_directory()) {
            out[name] = "directory";
            continue;
        }
        if (!it->is_regular_file()) {
            struct stat info {};
            ::lstat(it->path().c_str(), &info);
            out[name] = S_ISFIFO(info.st_mode)   ? std::string("fifo")
                        : S_ISSOCK(info.st_mode) ? std::string("socket")
                                                 : "device " + std::to_string(major(info.st_rdev)) + "," +
                                                       std::to_string(minor(info.st_rdev));
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::uint64_t sum = 14695981039346656037ull;
        for (const char c : bytes) sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sum));
        out[name] = std::to_string(bytes.size()) + " " + hex;
    }
    return out;
}

}  // namespace test_support
