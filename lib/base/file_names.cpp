#include "base/file_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/os_services.h"
#include "base/termination.h"
#include "base/word_scanning.h"

namespace {

constexpr std::size_t path_work_length = 512;
constexpr std::string_view temporary_stem = "kvxxx";

char directory_separator(std::string& errmes) {
    int32_t code = 0;
    kvbnf1("dirsep", code, errmes);
    return static_cast<char>(code);
}

// dir + s + name; an empty directory adds nothing and the root adds no second separator.
std::string join(const std::string& dir, std::string_view name, char s) {
    if (dir.empty()) return std::string(name);
    if (dir.size() == 1 && dir[0] == s) return dir + std::string(name);
    return dir + s + std::string(name);
}

// Ends the run for a result longer than the limit; fullname is left blank.
[[noreturn]] void output_name_too_long(std::size_t length, std::size_t limit, std::string& fullname,
                                       std::string& errmes) {
    fixed::assign(fullname, "");
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("Length ") + m_str::str_from_int(static_cast<int32_t>(length)) +
                               m_str::str(" of output name is larger than the allowed maximum of ") +
                               m_str::str_from_int(static_cast<int32_t>(limit)) + m_str::str("."));
    fixed::assign(errmes, "E-Output name too long");
    termination::error_stop("KVFLPN", errmes, termination::ordinary_error);
}

[[noreturn]] void illegal_combination(const std::string& dir, const std::string& rel, std::string_view text,
                                      std::string& fullname, std::string& errmes) {
    fixed::assign(fullname, "");
    const m_str::str dq("\"");
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("\\\\n Making full path name. Illegal combination:\\\\n DirectoryName=") + dq +
                               m_str::str(dir) + dq + m_str::str(", \\\\n RelativeName=") + dq + m_str::str(rel) +
                               dq + m_str::str("\\\\n"));
    fixed::assign(errmes, text);
    termination::error_stop("KVFLPN", errmes, termination::internal_error);
}

// A full path as kvflpn forms it, or why it cannot be formed: a part longer than the limit
// (too_long its length) or an illegal combination, a ".." above a directory without a
// separator (illegal, dir and rel the names as far as they were resolved).
struct formed_path {
    std::string name;
    std::size_t too_long = 0;
    bool illegal = false;
    std::string dir, rel;
};

formed_path form_full_path(std::string_view directoryname, std::string_view relativename, std::size_t limit,
                           char s) {
    formed_path f;
    std::string dir(fixed::trim(directoryname.substr(0, std::min(directoryname.size(), path_work_length))));
    std::string rel(fixed::trim(relativename.substr(0, std::min(relativename.size(), path_work_length))));

    // Each pass takes one step: a trailing separator off the directory, or the first
    // component of the relative name into the directory.
    for (;;) {
        if (dir.size() > 1 && dir.back() == s) {
            dir.pop_back();
            continue;
        }
        if (!rel.empty() && rel[0] == s) break;  // rooted: the result is the relative name
        if (!rel.empty() && rel[0] == '.') {
            if (rel.size() > 1 && rel[1] == s) {
                rel.erase(0, 2);
                continue;
            }
            if (rel.size() > 2 && rel[1] == '.' && rel[2] == s) {
                const std::size_t last = dir.rfind(s);
                if (last == std::string::npos) {
                    f.illegal = true;
                    f.dir = std::move(dir);
                    f.rel = std::move(rel);
                    return f;
                }
                dir.erase(last == 0 ? 1 : last);  // the parent of the root is the root
                rel.erase(0, 3);
                continue;
            }
            // Any other name beginning with "." (".run.cmf", a hidden file) is an ordinary
            // component here, not an illegal combination.
        }
        const std::size_t p = rel.find(s);
        if (p == std::string::npos) {
            rel = join(dir, rel, s);
            break;
        }
        std::string longer = join(dir, std::string_view(rel).substr(0, p), s);
        if (longer.size() > limit) {
            f.too_long = longer.size();
            return f;
        }
        dir = std::move(longer);
        rel.erase(0, p + 1);
    }
    if (rel.size() > limit) {
        f.too_long = rel.size();
        return f;
    }
    f.name = std::move(rel);
    return f;
}

}  // namespace

void kvflpn(std::string_view directoryname, std::string_view relativename, std::string& fullname,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVFLPN"};
    kv_callinfo::call_frame frame(name);
    const char s = directory_separator(errmes);
    const std::size_t limit = std::min(path_work_length, fullname.size());
    const formed_path f = form_full_path(directoryname, relativename, limit, s);
    if (f.illegal) {
        illegal_combination(f.dir, f.rel, std::string("E-Expect ") + s + " in DirectoryName here", fullname, errmes);
    }
    if (f.too_long > 0) output_name_too_long(f.too_long, limit, fullname, errmes);
    fixed::assign(fullname, f.name);
}

bool try_full_path_name(std::string_view directoryname, std::string_view relativename, std::string& fullname,
                        std::string& errmes) {
    const char s = directory_separator(errmes);
    const std::size_t limit = std::min(path_work_length, fullname.size());
    const formed_path f = form_full_path(directoryname, relativename, limit, s);
    const bool formed = !f.illegal && f.too_long == 0;
    fixed::assign(fullname, formed ? f.name : "");
    return formed;
}

void kvflfn(std::string_view directoryname, std::string_view shortfilename, std::string& fullfilename,
            std::string& errmes) {
    kvflpn(directoryname, shortfilename, fullfilename, errmes);
}

void kvchsf(std::string_view origfilename, std::string_view origfilesuffix, std::string_view newfilesuffix,
            std::string& newfilename, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCHSF"};
    kv_callinfo::call_frame frame(name);
    const std::string orig = fixed::make(origfilename, fixed::significant_length(origfilename));
    const std::string suffix = fixed::make(origfilesuffix, fixed::significant_length(origfilesuffix));
    if (suffix.size() > orig.size() || orig.compare(orig.size() - suffix.size(), suffix.size(), suffix) != 0) {
        fixed::assign(errmes, "E-OrigFileName does not end with OrigFileSuffix");
        termination::error_stop("KVCHSF", errmes, termination::ordinary_error);
    }
    fixed::assign(newfilename, orig.substr(0, orig.size() - suffix.size()) + std::string(newfilesuffix));
}

void kvcfe(std::string_view origfn, std::string_view newsuf, std::string& newfn, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCFE"};
    kv_callinfo::call_frame frame(name);
    const std::string_view orig = fixed::trim(origfn);
    // Only a full stop of the file's own name counts, never one of a folder ("../v1.2/run").
    const std::size_t own = orig.rfind(directory_separator(errmes));
    const std::size_t stop = orig.rfind('.');
    const bool found = stop != std::string_view::npos && (own == std::string_view::npos || stop > own);
    const std::string_view stem = found ? orig.substr(0, stop) : orig;
    const std::string_view suffix = fixed::trim(newsuf);
    // The name comes from the user (the command line's Command file name): say what is too long.
    if (newfn.size() < stem.size() + suffix.size()) {
        kv_output::kv_to_out('t', 0, "\\\\n %% The file name made from '", orig, "' with '", suffix, "' would have ",
                             m_str::str_from_int(static_cast<int32_t>(stem.size() + suffix.size())),
                             " characters, more than the ", m_str::str_from_int(static_cast<int32_t>(newfn.size())),
                             " there is room for: give a shorter name.");
        fixed::assign(errmes, "E-NEWFN not long enough");
        termination::error_stop("KVCFE", errmes, termination::reached_by_input);
    }
    fixed::assign(newfn, std::string(stem) + std::string(suffix));
}

void kvshfn(std::string_view thisfilename, std::string& shortfilename, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVSHFN"};
    kv_callinfo::call_frame frame(name);
    const std::string_view full = fixed::trim(thisfilename);
    const std::size_t last = full.rfind(directory_separator(errmes));
    fixed::assign(shortfilename, last == std::string_view::npos ? full : full.substr(last + 1));
}

void kvomsf(std::string& str1, std::string_view suffix, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVOMSF"};
    kv_callinfo::call_frame frame(name);
    kvomq(str1, errmes);
    const std::size_t n = fixed::trimmed_length(str1);
    const std::size_t k = fixed::significant_length(suffix);
    if (n <= 1) return;
    if (n > 1024) {
        fixed::assign(errmes, "E-STR2 too short");
        termination::error_stop("KVOMSF", errmes, termination::internal_error);
    }
    if (k >= n) return;
    bool same = false;
    iccheq(std::string_view(str1).substr(n - k, k), fixed::make(suffix, k), same, errmes);
    if (same) fixed::assign(str1, str1.substr(0, n - k));
}

int32_t take_temporary_name(std::string_view suffix, std::string_view nothis, std::string& fname,
                            std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTMN2"};
    kv_callinfo::call_frame frame(name);
    const std::string stem = std::string(temporary_stem) + std::string(suffix);
    const std::size_t digits_end = std::min(temporary_stem.size(), fname.size());
    int error = EEXIST;
    for (int32_t i = 1; i <= crowded_temporary_names; ++i) {
        fixed::assign(fname, stem);
        const std::string digits = std::to_string(i);
        for (std::size_t k = 0; k < digits.size() && k < digits_end; ++k)
            fname[digits_end - 1 - k] = digits[digits.size() - 1 - k];
        bool same = false;
        iccheq(fname, nothis, same, errmes);
        if (same) continue;
        // Creating the file reserves the name: no other run can take it, and no
        // existing file (or planted link) is ever reused.
        const std::string path(fixed::trim(fname));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return i;
        }
        error = errno;
        if (error != EEXIST) break;
    }
    const std::string tried(fixed::trim(fname));
    fixed::assign(fname, stem);
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    const m_str::str where = m_str::str(" in the folder '") + m_str::str(ec ? "." : folder) + m_str::str("': ");
    if (error == EEXIST) {
        kv_output::kv_to_out_1('t', 0,
                               m_str::str("\\\\n Unable to create a new temporary file named kvxxx") +
                                   m_str::str(fixed::trim(suffix)) + m_str::str(" (numbered 1 to ") +
                                   m_str::str_from_int(crowded_temporary_names) + m_str::str(")") + where +
                                   m_str::str("every one of those names is taken."));
    } else {
        kv_output::kv_to_out_1('t', 0,
                               m_str::str("\\\\n Unable to create a new temporary file named ") + m_str::str(tried) +
                                   where + m_str::str(std::strerror(error)) + m_str::str("."));
    }
    fixed::assign(errmes, "E-Unable to create temporary file");
    termination::error_stop("KVTMN2", errmes, termination::ordinary_error);
}

void kvtmn2(std::string_view suffix, std::string_view nothis, std::string& fname, std::string& errmes) {
    take_temporary_name(suffix, nothis, fname, errmes);
}

void kvtmpn(std::string_view suffix, std::string& fname, std::string& errmes) {
    kvtmn2(suffix, " ", fname, errmes);
}

std::string fresh_temporary_name(std::string_view suffix, std::string& errmes) {
    std::string fname(512, ' ');
    kvtmpn(suffix, fname, errmes);
    const std::string name(fixed::trim(fname));
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
    return name;
}

void kvdfld(std::string_view thisdirectory, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVDFLD"};
    kv_callinfo::call_frame frame(name);
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    fs::directory_iterator it(std::string(fixed::trim(thisdirectory)), ec);
    if (ec) return;  // no directory: nothing to delete
    for (; it != fs::directory_iterator() && !ec; it.increment(ec)) {
        std::error_code status_ec;
        if (it->symlink_status(status_ec).type() != fs::file_type::directory) files.push_back(it->path());
    }
    for (const fs::path& file : files) {
        std::error_code remove_ec;
        if (fs::remove(file, remove_ec) || !remove_ec) continue;
        // Not removed at once: the retries of kvd1fl, which end the run if they fail too.
        kvd1fl(file.string(), true, errmes);
        if (fixed::begins_with(errmes, 'E')) return;
    }
}
