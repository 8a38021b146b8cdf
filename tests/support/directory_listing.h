// A directory's files with their sizes and checksums (a link by its own name and the text of
// its target), to show that a run left files byte for byte as they were.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/child.h"

namespace test_support {

struct listed_file {
    bool link = false;
    std::uintmax_t size = 0;
    std::uint64_t checksum = 0;  // FNV-1a of the bytes
    bool operator==(const listed_file&) const = default;
};
using directory_listing = std::map<std::string, listed_file>;

// Every file of `dir` (not its subdirectories) but those whose names end in one of `skip`.
inline directory_listing list_directory(const std::filesystem::path& dir, const std::vector<std::string>& skip = {}) {
    directory_listing out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        bool skipped = e.is_directory() && !e.is_symlink();
        for (const std::string& s : skip) skipped = skipped || name.ends_with(s);
        if (skipped) continue;
        listed_file f;
        f.link = e.is_symlink();
        const std::string bytes = f.link ? std::filesystem::read_symlink(e.path()).string() : read_file(e.path().string());
        f.size = bytes.size();
        f.checksum = 1469598103934665603ull;
        for (const unsigned char c : bytes) f.checksum = (f.checksum ^ c) * 1099511628211ull;
        out[name] = f;
    }
    return out;
}

}  // namespace test_support
