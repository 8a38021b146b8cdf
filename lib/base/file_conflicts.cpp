/*
 * Stops a run before one of its output files replaces an input, another output or something that
 * is not a regular file. Names are turned into identities, which compare equal by resolved path or
 * by device and inode. The registry collects the inputs through reads, so a file is only protected
 * from the checks made after it was noted. Every refusal prints the names concerned and what they
 * are for, then ends the run, so code after a refusal can rely on the check having passed.
 */
#include "base/file_conflicts.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <utility>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"

namespace file_conflicts {

namespace {

namespace fs = std::filesystem;

// The name with the current directory put in front, "." and ".." taken out and every link
// of the part that exists followed.
std::string resolved(std::string_view name) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(std::string(name)), ec);
    // Without a usable current directory the name is only tidied as text, so links are not
    // followed and a relative name stays relative.
    if (ec) return fs::path(std::string(name)).lexically_normal().string();
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal().string() : canonical.string();
}

// What makes two names one file: the resolved name, and the device and inode of a file
// that exists (a hard link).
struct identity {
    std::string path;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
};

identity identify(std::string_view name) {
    const std::string file(fixed::trim(name));
    identity id;
    // A blank name keeps an empty path, which same treats as equal to nothing, not even another
    // blank name.
    if (file.empty()) return id;
    id.path = resolved(file);
    struct stat info {};
    // stat follows links, so a symbolic link takes the device and inode of its target. On failure
    // exists stays false and the zero numbers are never compared.
    if (::stat(file.c_str(), &info) == 0) {
        id.exists = true;
        id.device = info.st_dev;
        id.inode = info.st_ino;
    }
    return id;
}

bool same(const identity& a, const identity& b) {
    if (a.path.empty() || b.path.empty()) return false;
    // Inode numbers are unique only within one device, so both must match. The path comparison is
    // what catches two names of a file that has yet to be created.
    return a.path == b.path || (a.exists && b.exists && a.device == b.device && a.inode == b.inode);
}

std::vector<identity> identities(const std::vector<use>& uses) {
    std::vector<identity> out;
    out.reserve(uses.size());
    for (const use& u : uses) out.push_back(identify(u.name));
    return out;
}

void refuse_not_regular(std::string_view name, std::string_view what) {
    const auto kind = not_regular(name);
    // A name that does not exist yet also passes here, as not_regular has nothing to report for
    // it.
    if (!kind) return;
    kv_output::kv_to_out('t', 0, R"(\\n %% The name given for the )", what, R"(\\n  ')", fixed::trim(name),
                         "' is that of ", *kind, ", not of a regular file.");
    kv_output::kv_to_out_1('t', 0, R"( A run writes its files only at new names or over regular files:\\n  change the name.)");
    termination::error_stop("FILE_CONFLICTS", "E-File name conflict", termination::ordinary_error);
}

void refuse_read(std::string_view name, std::string_view what, const use& read) {
    const std::string written(fixed::trim(name));
    kv_output::kv_to_out('t', 0, R"(\\n %% The same file has been given for the )", what, R"(\\n  ')", written,
                         "' and the ", read.what, R"(\\n  ')", read.name, "'.");
    kv_output::kv_to_out_1('t', 0, R"( You must change one of these since one is for\\n  an existing file and the other for a new file.)");
    termination::error_stop("FILE_CONFLICTS", "E-File name conflict", termination::ordinary_error);
}

// The first of `among` (with their identities) that is the file `id`, or none.
const use* first_same(const identity& id, const std::vector<use>& among, const std::vector<identity>& ids) {
    for (std::size_t k = 0; k < among.size(); ++k) {
        // ids must run parallel to among, with the identity of among[k] at ids[k]; identities
        // keeps that order.
        if (same(id, ids[k])) return &among[k];
    }
    return nullptr;
}

}  // namespace

registry& vars() {
    static run_state::registered<registry> r;
    return r;
}

void reads(std::string_view name, std::string_view what) {
    const std::string_view trimmed = fixed::trim(name);
    // Blank names are dropped, and what is stored is trimmed, which lets refuse_read print
    // read.name as it is.
    if (!trimmed.empty()) vars().read.push_back({std::string(trimmed), std::string(what)});
}

bool same_file(std::string_view a, std::string_view b) { return same(identify(a), identify(b)); }

const use* same_as(std::string_view name, const std::vector<use>& among) {
    for (const use& u : among) {
        // Both names are resolved again for each entry, which suits single lookups;
        // refuse_conflicts works from prepared identities instead.
        if (same_file(name, u.name)) return &u;
    }
    return nullptr;
}

std::optional<std::string> not_regular(std::string_view name) {
    struct stat info {};
    // A failed stat and a regular file give the same empty result, so nullopt does not prove that
    // the file exists. A link to a folder is reported as a folder.
    if (::stat(std::string(fixed::trim(name)).c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
    return S_ISFIFO(info.st_mode) ? "a FIFO" : "a socket";
}

void refuse_if_read(std::string_view name, std::string_view what, const std::vector<use>& also) {
    refuse_not_regular(name, what);
    const use* read = same_as(name, vars().read);
    // The registered inputs take precedence, so also is searched only when none of them matches.
    if (read == nullptr) read = same_as(name, also);
    if (read != nullptr) refuse_read(name, what, *read);
}

// Each name is resolved once: a run of many subintervals writes thousands of work files.
void refuse_conflicts(const std::vector<use>& written, const std::vector<use>& also_read) {
    // The inputs are resolved before the loop and matched by index later, so neither list may
    // change while the outputs are being checked.
    const std::vector<identity> noted = identities(vars().read), also = identities(also_read);
    std::unordered_map<std::string, std::size_t> by_path;
    std::map<std::pair<dev_t, ino_t>, std::size_t> by_inode;
    for (std::size_t k = 0; k < written.size(); ++k) {
        const use& w = written[k];
        refuse_not_regular(w.name, w.what);
        const identity id = identify(w.name);
        const use* read = first_same(id, vars().read, noted);
        if (read == nullptr) read = first_same(id, also_read, also);
        if (read != nullptr) refuse_read(w.name, w.what, *read);
        // Blank names must not enter the maps, or two unused outputs would count as the same file.
        if (id.path.empty()) continue;
        // The earliest name that is this file, by its resolved name or by its inode.
        std::size_t earlier = k;
        // Both maps hold only positions before k, so any hit lowers earlier. For "out" and then
        // "./out", the second name resolves to the path stored at 0 and earlier becomes 0.
        if (const auto p = by_path.find(id.path); p != by_path.end()) earlier = p->second;
        if (id.exists) {
            // A hard link has a path of its own and is found only here. The smaller position wins,
            // so the message names the first use.
            if (const auto i = by_inode.find({id.device, id.inode}); i != by_inode.end()) earlier = std::min(earlier, i->second);
        }
        if (earlier == k) {
            by_path.emplace(id.path, k);
            // A file that does not exist has no inode to record; storing its zeros would make
            // unrelated new files collide.
            if (id.exists) by_inode.emplace(std::make_pair(id.device, id.inode), k);
            continue;
        }
        const use& e = written[earlier];
        kv_output::kv_to_out('t', 0, R"(\\n %% The same file has been given for two files this run writes:\\n  the )",
                             e.what, R"(\\n   ')", fixed::trim(e.name), R"('\\n  and the )", w.what,
                             R"(\\n   ')", fixed::trim(w.name), "'.");
        kv_output::kv_to_out_1('t', 0, " You must change one of these: one would replace the other.");
        termination::error_stop("FILE_CONFLICTS", "E-File name conflict", termination::ordinary_error);
    }
}

void refuse_existing_work_file(std::string_view name, std::string_view what) {
    std::error_code ec;
    const std::string file(fixed::trim(name));
    // symlink_status looks at the link itself, so a link whose target is missing still counts as
    // an existing file.
    if (!fs::exists(fs::symlink_status(file, ec))) return;
    kv_output::kv_to_out('t', 0, R"(\\n %% The )", what, " '", file,
                         R"(' already exists.\\n  This run creates it as a work file of its own: remove or rename it.)");
    termination::error_stop("FILE_CONFLICTS", "E-Work file already exists", termination::ordinary_error);
}

void read_unless_written(std::string_view name, std::string_view what) {
    const std::string read(fixed::trim(name));
    // The check comes before the name is noted, because this input may be named after the run has
    // already staged its new files.
    if (units::is_staged(read)) {
        kv_output::kv_to_out('t', 0, R"(\\n %% The same file has been given for the )", what, R"(\\n  ')", read,
                             "' and for a new file this run writes.");
        termination::error_stop("FILE_CONFLICTS", "E-File name conflict", termination::ordinary_error);
    }
    reads(read, what);
}

}  // namespace file_conflicts
