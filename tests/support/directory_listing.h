// What a directory holds, entry by entry: a link as its target, a file as its size and a
// checksum of its bytes. Two listings are equal when nothing in the directory changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace test_support {

inline std::map<std::string, std::string> directory_listing(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (e.is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(e.path()).string();
        } else if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            uint64_t sum = 1469598103934665603ull;  // FNV-1a
            for (unsigned char c : bytes) sum = (sum ^ c) * 1099511628211ull;
            entries[name] = std::to_string(bytes.size()) + " bytes, " + std::to_string(sum);
        } else {
            entries[name] = "directory";
        }
    }
    return entries;
}

}  // namespace test_support
