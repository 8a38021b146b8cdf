// Names held by something other than a regular file: a device (the machine's null device made
// again), a FIFO, a socket or a folder, made in a run's directory as the name of a file the
// run writes. Each run must be refused before anything is written, the node left as it was.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/file_conflict_runs.h"
#include "support/scratch_dir.h"

namespace test_support {

enum class node_kind { device, fifo, socket, folder };

inline const char* kind_name(node_kind kind) {
    switch (kind) {
        case node_kind::device: return "device";
        case node_kind::fifo: return "FIFO";
        case node_kind::socket: return "socket";
        case node_kind::folder: return "folder";
    }
    return "";
}

// Makes `path` a node of `kind` (a folder with a file in it); false when the system refuses.
inline bool make_node(const std::filesystem::path& path, node_kind kind) {
    switch (kind) {
        case node_kind::device: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        case node_kind::fifo: return ::mkfifo(path.c_str(), 0666) == 0;
        case node_kind::socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string text = path.string();
            if (text.size() >= sizeof address.sun_path) return false;
            std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0) return false;
            const bool made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            return made;
        }
        case node_kind::folder: {
            std::error_code ec;
            if (!std::filesystem::create_directory(path, ec)) return false;
            std::ofstream(path / "kept.txt") << "kept\n";
            return true;
        }
    }
    return false;
}

// The kinds this machine lets a test make (a device needs the right to make one); a kind it
// refuses is left out of the cases, not failed.
inline std::vector<node_kind> makeable_kinds() {
    std::vector<node_kind> kinds;
    scratch_dir probe;
    for (const node_kind kind : {node_kind::device, node_kind::fifo, node_kind::socket, node_kind::folder}) {
        if (make_node(probe.path() / kind_name(kind), kind)) kinds.push_back(kind);
    }
    return kinds;
}

// One file a program writes: its Command file with the name "nulldev" given to it, and the
// name the refusal gives (a suffix the program adds included), which becomes each kind of node.
struct written_file {
    std::string what;
    std::string cmf;
    std::string file;
    std::vector<std::string> words = {};  // after "-cmf run.cmf"
};

// Every file of `files` as every kind of node this machine can make.
inline std::vector<conflict_case> node_cases(const std::vector<written_file>& files) {
    std::vector<conflict_case> cases;
    for (const node_kind kind : makeable_kinds()) {
        for (const written_file& f : files) {
            const std::string file = f.file;
            auto make = [file, kind](const std::filesystem::path& dir) { make_node(dir / file, kind); };
            cases.push_back({f.what + " as a " + kind_name(kind), f.cmf, file, make, f.words});
        }
    }
    return cases;
}

}  // namespace test_support
