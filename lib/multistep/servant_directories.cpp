/*
 * Derives the work directories and file names of servants 1 to 3 from the Solution file's name,
 * and makes, tests, empties and deletes the directories and the small files by which the two sides
 * signal each other. The names live in one shared module: masterslavefilenames has to fill it
 * before the other calls look up a servant's slot, and slavefilenames then copies one servant's
 * names for its own use. The running and finished tests look only for a file's presence, so a
 * signal file is renamed into place whole.
 */
#include "multistep/servant_directories.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/os_services.h"
#include "base/run_cleanup.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "files/file_suffixes.h"
#include "multistep/mslave.h"

namespace mslave_methods {

namespace fs = std::filesystem;

module& vars() {
    static run_state::registered<module> m;
    return m;
}

// The functions here reach the per-servant arrays through this check, so 0 or 4 stops the run
// instead of indexing outside the three slots. Servant 1 has slot 0.
std::size_t slot(int32_t k) {
    if (k < 1 || k > 3) {
        termination::error_stop("MSLAVE", "E-Unexpected KMSTSL " + std::to_string(k),
                                termination::internal_error);
    }
    return static_cast<std::size_t>(k - 1);
}

namespace {

constexpr std::size_t name_length = 512;

// A name longer than 512 characters loses its end without a message.
std::string cut(std::string s) {
    if (s.size() > name_length) s.resize(name_length);
    return s;
}

std::string join(std::string_view dir, std::string_view shortname) {
    return cut(std::string(fixed::trim(dir)) + "/" + std::string(fixed::trim(shortname)));
}

}  // namespace

void slaveshortnames(std::string& errmes) {
    module& m = vars();
    const std::string base = "servant-output";
    m.slaveswkshortname = cut(base + file_suffix("swk", errmes));
    m.slavepwkshortname = cut(base + file_suffix("pwk", errmes));
    m.slavesbtshortname = cut(base + file_suffix("sbt", errmes));
    m.slavebcvshortname = cut(base + file_suffix("bcv", errmes));
    m.slaveiwkshortname = cut(base + file_suffix("iwk", errmes));
    m.slaveensshortname = base + ".en0";
    m.slavepnsshortname = base + ".pn0";
}

void masterslavefilenames(std::string_view /*caller*/, std::string_view solutionfilename, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MASTERSLAVEFILENAMES"};
    kv_callinfo::call_frame frame(name);
    module& m = vars();
    // Linux: the job query is our own waitpid, asked whatever this flag says.
    m.masteruseskvisjobdone = false;
    // The short names must be set first, because the loop below joins them to each directory.
    slaveshortnames(errmes);

    const std::string_view trimmed = fixed::trim(solutionfilename);
    // Only the part after the last slash counts, so the work directories lie in the current folder
    // wherever the Solution file is. Two runs there whose Solution files share a short name get
    // the same directories.
    const std::size_t sep = trimmed.rfind('/');
    const std::string_view shortname = sep == std::string_view::npos ? trimmed : trimmed.substr(sep + 1);
    const std::size_t l = std::max<std::size_t>(1, shortname.size());
    const std::size_t s = file_suffix("sln", errmes).size();
    // The ending is taken off by its length, without being compared. With a suffix of 4
    // characters, runs/base.sln has the short name base.sln of length 8, the root base and the
    // first directory base-ms1. A short name no longer than the suffix leaves an empty root.
    const std::string root(shortname.substr(0, l > s ? l - s : 0));

    for (int32_t k = 1; k <= 3; ++k) {
        const std::size_t i = slot(k);
        std::string dir = cut(root + "-ms" + std::to_string(k));
        // my run.sln, for example, gives the directory my@run-ms1.
        for (char& c : dir) {
            if (c == ' ') c = '@';
        }
        m.slaveworkdir[i] = dir;
        m.slavesetinfofile[i] = join(dir, "servant-set.ms0");
        m.slaveslcinfofile[i] = join(dir, "servant-slc.ms0");
        m.slaveoutputfile[i] = join(dir, "servant-output");
        m.slavejobinfofile[i] = join(dir, "servant-job.ms0");
        m.slavelogfile[i] = join(dir, "servant-log.ms0");
        m.slavecmffile[i] = join(dir, "servant-cmf.cmf");
        m.slavexsfile[i] = join(dir, "servant-xs");
        m.slavextfile[i] = join(dir, "servant-xt");
        m.slaveswkfile[i] = join(dir, m.slaveswkshortname);
        m.slavepwkfile[i] = join(dir, m.slavepwkshortname);
        m.slavesbtfile[i] = join(dir, m.slavesbtshortname);
        m.slavebcvfile[i] = join(dir, m.slavebcvshortname);
        m.slaveiwkfile[i] = join(dir, m.slaveiwkshortname);
        m.slavepnsfile[i] = join(dir, m.slavepnsshortname);
        m.slaveensfile[i] = join(dir, m.slaveensshortname);
        m.slavestopfile[i] = join(dir, "servant-stop");
        m.masterstopfile[i] = join(dir, "master-stop");
        m.slavefinishedfile[i] = join(dir, "servant-finished.ms0");
        m.slaverunningfile[i] = join(dir, "servant-running.ms0");
    }
}

// The servant's own names are split between this module and mslave's. masterslavefilenames must
// have run before in this process with the master's Solution file name, or the names copied are
// not those the master watches.
void slavefilenames(int32_t thiskmstsl, std::string& /*errmes*/) {
    module& m = vars();
    const std::size_t i = slot(thiskmstsl);
    m.thisslaveworkdir = m.slaveworkdir[i];
    m.thisslaverunningfile = m.slaverunningfile[i];
    m.thisslave_slavestopfile = m.slavestopfile[i];
    mslave::module& s = mslave::vars();
    fixed::assign(s.thisslavefinishedfile, m.slavefinishedfile[i]);
    fixed::assign(s.thisslave_masterstopfile, m.masterstopfile[i]);
    fixed::assign(s.thisslavelogfile, m.slavelogfile[i]);
    fixed::assign(s.thisslaveoutputfile, m.slaveoutputfile[i]);
    fixed::assign(s.thisslaveslcinfofile, m.slaveslcinfofile[i]);
    fixed::assign(s.thisslavepwkfile, m.slavepwkfile[i]);
    fixed::assign(s.thisslaveiwkfile, m.slaveiwkfile[i]);
    fixed::assign(s.thisslavepnsfile, m.slavepnsfile[i]);
    fixed::assign(s.thisslaveensfile, m.slaveensfile[i]);
}

int write_protocol_file(const std::string& path, std::string_view line) {
    static std::atomic<unsigned> counter{0};
    const std::string target(fixed::trim(path));
    if (target.empty()) return ENOENT;
    // The process id keeps two processes apart, and the counter two calls in one process. For
    // servant-running.ms0 the name could be servant-running.ms0.tmp4711-0, which still passes
    // protocol_name.
    std::string temp = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // Registered as it is created: an interrupt never leaves it behind.
    const int fd = run_cleanup::create_file(
        [](std::string& p) { return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); }, temp);
    if (fd < 0) return errno;
    std::string text(line);
    text += '\n';
    int failure = 0;
    // write may take only part of the text, so the loop goes on from done. A call that a signal
    // interrupted before it wrote anything is repeated.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // close can report a late write error, which must prevent the rename. An earlier failure keeps
    // its own errno.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), target.c_str()) != 0) failure = errno;
    // After a successful rename the temporary name is gone, so it is unlinked only after a
    // failure. It stays registered for clean-up until then, which is why forget_file comes last.
    if (failure != 0) ::unlink(temp.c_str());
    run_cleanup::forget_file(temp);
    return failure;
}

void writeslaverunningfile(std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRITESLAVERUNNINGFILE"};
    kv_callinfo::call_frame frame(name);
    // slavefilenames sets this name. While it is still empty, write_protocol_file returns ENOENT
    // and the run ends here.
    if (write_protocol_file(vars().thisslaverunningfile, "Running") != 0) {
        fixed::assign(errmes, "E-Could not open Servant Running file");
        termination::error_stop("WRITESLAVERUNNINGFILE", errmes, termination::ordinary_error);
    }
}

namespace {

bool file_exists(const std::string& name) {
    std::error_code ec;
    // With an error_code nothing is thrown: a missing or unreachable file, or a directory of that
    // name, counts as not there.
    return fs::is_regular_file(fs::path(std::string(fixed::trim(name))), ec);
}

}  // namespace

bool isslavejobrunning(int32_t thiskmstsl, std::string& /*errmes*/) {
    // Tells only that the running file exists, not that the process is alive.
    return file_exists(vars().slaverunningfile[slot(thiskmstsl)]);
}

bool kvisslavejobfinished(int32_t thiskmstsl, std::string& /*errmes*/) {
    return file_exists(vars().slavefinishedfile[slot(thiskmstsl)]);
}

namespace {

// Names that a master or a servant makes in a work directory. An existing directory holding
// anything else is the user's, and is refused as such.
bool protocol_name(const std::string& name) {
    return name.starts_with("servant-") || name.starts_with("master-") ||
           name.starts_with(std::string(fixed::trim(vars().slavemgmnzworkshortname)));
}

// The first entry of dir that is not a protocol name; empty when there is none.
std::string foreign_entry(const fs::path& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // A directory that cannot be opened also gives an empty answer, so the caller must test for
    // itself that it exists.
    if (ec) return {};
    for (const fs::directory_entry& e : it) {
        const std::string name = e.path().filename().string();
        if (!protocol_name(name)) return name;
    }
    return {};
}

// Removes every entry inside dir (a directory this run made); false when one could not be
// removed.
bool clear_directory(const fs::path& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // A directory that does not exist has nothing to clear and counts as success.
    if (ec) return ec == std::errc::no_such_file_or_directory;
    bool ok = true;
    for (const fs::directory_entry& e : it) {
        std::error_code rc;
        fs::remove_all(e.path(), rc);
        // One failure does not end the loop, so the entries after it are still tried.
        if (rc) ok = false;
    }
    return ok;
}

[[noreturn]] void refuse_directory(std::string_view caller, const fs::path& dir, const std::string& entry,
                                   std::string& errmes) {
    fixed::assign(errmes, "E-Servant work directory " + dir.string() + " holds other files (" + entry + ")");
    termination::error_stop(caller, errmes, termination::ordinary_error);
}

// A work directory there before this run made it: another run's in this folder whose
// Solution file has the same name but for its folder, or one an earlier run left. Neither
// is this run's to empty.
[[noreturn]] void refuse_found_directory(const fs::path& dir, std::string& errmes) {
    kv_output::say(" %% The servant work directory " + dir.string() +
                   " is already there. Another run in this folder may be using it\\n"
                   "   (its Solution file has the same name but for the folder), or an earlier run left it.\\n"
                   "   Give this run a Solution file of another name or, once no run uses the directory, remove it.");
    fixed::assign(errmes, "E-Servant work directory " + dir.string() + " already exists");
    termination::error_stop("MAKESLAVEWORKDIR", errmes, termination::ordinary_error);
}

}  // namespace

void makeslaveworkdir(int32_t thiskmstsl, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MAKESLAVEWORKDIR"};
    kv_callinfo::call_frame frame(name);
    const fs::path dir(std::string(fixed::trim(vars().slaveworkdir[slot(thiskmstsl)])));
    std::error_code ec;
    const run_cleanup::creating stretch;  // an interrupt waits until the directory is registered
    // create_directory returns false without an error when the directory exists already, and sets
    // ec when it fails. made therefore tells a new directory from one found.
    const bool made = fs::create_directory(dir, ec);
    // A foreign entry is looked for first, so that the message can name it. A found directory
    // without one is refused by the next test, and neither is emptied.
    if (const std::string other = foreign_entry(dir); !other.empty()) refuse_directory("MAKESLAVEWORKDIR", dir, other, errmes);
    if (!ec && !made && fs::is_directory(dir, ec)) refuse_found_directory(dir, errmes);
    if (ec || !fs::is_directory(dir, ec)) {
        fixed::assign(errmes, "E-Unable to create servant work directory " + dir.string());
        termination::error_stop("MAKESLAVEWORKDIR", errmes, termination::ordinary_error);
    }
    vars().workdirmade[slot(thiskmstsl)] = true;
    // Removed by the clean-up of a run that does not complete, unless kept for debugging.
    if (!mgdebg::is_on(124)) run_cleanup::add_directory(dir.string());
}

void emptyslaveworkdir(int32_t thiskmstsl, std::string& errmes) {
    static const kv_callinfo::routine_name name{"EMPTYSLAVEWORKDIR"};
    kv_callinfo::call_frame frame(name);
    const fs::path dir(std::string(fixed::trim(vars().slaveworkdir[slot(thiskmstsl)])));
    // A file that cannot be deleted ends the run here. The directory itself stays, along with its
    // clean-up registration.
    if (!clear_directory(dir)) {
        fixed::assign(errmes, "E-Unable to delete servant work files in " + dir.string());
        termination::error_stop("EMPTYSLAVEWORKDIR", errmes, termination::ordinary_error);
    }
}

void masterdeleteslaveworkfiles(int32_t thiskmstsl, std::string& errmes) {
    const fs::path dir(std::string(fixed::trim(vars().slaveworkdir[slot(thiskmstsl)])));
    if (!clear_directory(dir)) {
        // Returns instead of stopping, so the caller has to look at errmes. The directory then
        // stays registered for clean-up.
        fixed::assign(errmes, "E-Unable to delete servant work files");
        return;
    }
    std::error_code ec;
    fs::remove(dir, ec);
    run_cleanup::forget_directory(dir.string());
}

}  // namespace mslave_methods
