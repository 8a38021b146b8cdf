#include "base/file_conflicts.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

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
    if (ec) return fs::path(std::string(name)).lexically_normal().string();
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal().string() : canonical.string();
}

}  // namespace

registry& vars() {
    static run_state::registered<registry> r;
    return r;
}

void reads(std::string_view name, std::string_view what) {
    const std::string_view trimmed = fixed::trim(name);
    if (!trimmed.empty()) vars().read.push_back({std::string(trimmed), std::string(what)});
}

bool same_file(std::string_view a, std::string_view b) {
    const std::string first(fixed::trim(a)), second(fixed::trim(b));
    if (first.empty() || second.empty()) return false;
    if (resolved(first) == resolved(second)) return true;
    struct stat sa {}, sb {};
    return ::stat(first.c_str(), &sa) == 0 && ::stat(second.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

const use* same_as(std::string_view name, const std::vector<use>& among) {
    for (const use& u : among) {
        if (same_file(name, u.name)) return &u;
    }
    return nullptr;
}

std::optional<std::string> not_regular(std::string_view name) {
    struct stat info {};
    if (::stat(std::string(fixed::trim(name)).c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
    return S_ISFIFO(info.st_mode) ? "a FIFO" : "a socket";
}

void refuse_if_read(std::string_view name, std::string_view what, const std::vector<use>& also) {
    if (const auto kind = not_regular(name)) {
        kv_output::kv_to_out('t', 0, R"(\\n %% The name given for the )", what, R"(\\n  ')", fixed::trim(name),
                             "' is that of ", *kind, ", not of a regular file.");
        kv_output::kv_to_out_1('t', 0, R"( A run writes its files only at new names or over regular files:\\n  change the name.)");
        termination::error_stop("FILE_CONFLICTS", "E-File name conflict", termination::ordinary_error);
    }
    const use* read = same_as(name, vars().read);
    if (read == nullptr) read = same_as(name, also);
    if (read == nullptr) return;
    const std::string written(fixed::trim(name));
    kv_output::kv_to_out('t', 0, R"(\\n %% The same file has been given for the )", what, R"(\\n  ')", written,
                         "' and the ", read->what, R"(\\n  ')", read->name, "'.");
    kv_output::kv_to_out_1('t', 0, R"( You must change one of these since one is for\\n  an existing file and the other for a new file.)");
    termination::error_stop("FILE_CONFLICTS", "E-File name conflict", termination::ordinary_error);
}

void refuse_conflicts(const std::vector<use>& written, const std::vector<use>& also_read) {
    for (auto w = written.begin(); w != written.end(); ++w) {
        refuse_if_read(w->name, w->what, also_read);
        const auto earlier =
            std::find_if(written.begin(), w, [&w](const use& e) { return same_file(e.name, w->name); });
        if (earlier == w) continue;
        kv_output::kv_to_out('t', 0, R"(\\n %% The same file has been given for two files this run writes:\\n  the )",
                             earlier->what, R"(\\n   ')", fixed::trim(earlier->name), R"('\\n  and the )", w->what,
                             R"(\\n   ')", fixed::trim(w->name), "'.");
        kv_output::kv_to_out_1('t', 0, " You must change one of these: one would replace the other.");
        termination::error_stop("FILE_CONFLICTS", "E-File name conflict", termination::ordinary_error);
    }
}

void refuse_existing_work_file(std::string_view name, std::string_view what) {
    std::error_code ec;
    const std::string file(fixed::trim(name));
    if (!fs::exists(fs::symlink_status(file, ec))) return;
    kv_output::kv_to_out('t', 0, R"(\\n %% The )", what, " '", file,
                         R"(' already exists.\\n  This run creates it as a work file of its own: remove or rename it.)");
    termination::error_stop("FILE_CONFLICTS", "E-Work file already exists", termination::ordinary_error);
}

void read_unless_written(std::string_view name, std::string_view what) {
    const std::string read(fixed::trim(name));
    if (units::is_staged(read)) {
        kv_output::kv_to_out('t', 0, R"(\\n %% The same file has been given for the )", what, R"(\\n  ')", read,
                             "' and for a new file this run writes.");
        termination::error_stop("FILE_CONFLICTS", "E-File name conflict", termination::ordinary_error);
    }
    reads(read, what);
}

}  // namespace file_conflicts
