#include "base/os_services.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/command_arguments.h"
#include "base/fixed_text.h"
#include "base/interrupts.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/run_cleanup.h"
#include "base/units.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/word_scanning.h"

extern char** environ;

namespace {

constexpr std::size_t caption_length = 128;
constexpr std::size_t query_buffer_length = 512;
constexpr std::size_t env_buffer_length = 5120;
constexpr std::size_t job_command_length = 1022;  // the longest launch command callers may rely on
constexpr std::size_t argument_field_length = 512;

m_str::str in_quotes(std::string_view name) { return m_str::str("\"") + m_str::str(name) + m_str::str("\""); }

// The trimmed name, with the double quotes around it removed: callers may pass a name
// already quoted for a command line.
std::string plain_name(std::string_view name, std::string& errmes) {
    std::string text(fixed::trim(name));
    kvomq(text, errmes);
    return std::string(fixed::trim(text));
}

// The words of a command line by the system's own word rules: blanks and tabs separate
// words, a double-quoted word is one word without its quotes. Nothing is expanded.
// No words at all when a closing quote is missing.
std::optional<std::vector<std::string>> command_words(std::string_view line, std::string& errmes) {
    std::vector<std::string> words;
    int32_t startp = 1;
    for (;;) {
        bool found = false;
        int32_t tstart = 0;
        int32_t tend = 0;
        kvgnw3(line, startp, false, " ", true, found, tstart, tend, errmes);
        if (!found) {
            // Only a missing closing quote leaves a word unfound in a line that is not blank.
            if (line.find_first_not_of(" \t", static_cast<std::size_t>(startp - 1)) != std::string_view::npos)
                return std::nullopt;
            return words;
        }
        std::string_view word = line.substr(static_cast<std::size_t>(tstart - 1),
                                            static_cast<std::size_t>(tend - tstart + 1));
        if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
        words.emplace_back(word);
        startp = tend + 1;
    }
}

// Starts the program of the command line with its words as arguments; no shell.
std::optional<pid_t> spawn_command(std::string_view line, std::string& errmes) {
    std::optional<std::vector<std::string>> words = command_words(line, errmes);
    if (!words || words->empty()) return std::nullopt;
    std::vector<char*> argv;
    for (std::string& w : *words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    interrupts::give_start_mask(attributes);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (rc != 0) return std::nullopt;
    return pid;
}

int32_t status_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

[[noreturn]] void report_and_stop(std::string_view caller, const m_str::str& what, std::string_view text,
                                  std::string& errmes) {
    kv_output::kv_to_out_1('t', 0, what);
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, termination::ordinary_error);
}

// Copies what remains of `in` to `out`; false when a read or write fails.
bool copy_bytes(int in, int out) {
    std::vector<char> buffer(std::size_t{1} << 20);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += n;
        }
    }
}

}  // namespace

namespace kvjobs {

std::string kvosversionwmic() {
    static const kv_callinfo::routine_name name{"KVOSVERSIONWMIC"};
    kv_callinfo::call_frame frame(name);
    struct utsname u {};
    if (::uname(&u) != 0) return fixed::make("Unknwon/ Error retrieving info", caption_length);
    return fixed::make(std::string(u.sysname) + " " + u.release + " " + u.machine, caption_length);
}

void kvgetprogrampathname(std::string& thisprogrampathname, bool& fullnamefoundok, bool& relativenamefoundok) {
    static const kv_callinfo::routine_name name{"KVGETPROGRAMPATHNAME"};
    kv_callinfo::call_frame frame(name);
    char buffer[query_buffer_length];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    const auto length = static_cast<std::size_t>(n);
    fullnamefoundok = n >= 1 && length < sizeof buffer && length <= thisprogrampathname.size();
    relativenamefoundok = false;
    fixed::assign(thisprogrampathname, fullnamefoundok ? std::string_view(buffer, length) : std::string_view());
}

void kvgetcurrentdirectory(std::string& currentdirectoryname, bool& foundok) {
    static const kv_callinfo::routine_name name{"KVGETCURRENTDIRECTORY"};
    kv_callinfo::call_frame frame(name);
    char buffer[query_buffer_length];
    foundok = ::getcwd(buffer, sizeof buffer) != nullptr;
    fixed::assign(currentdirectoryname, foundok ? std::string_view(buffer) : std::string_view());
}

void kvfileexists(std::string_view thisfile, bool& knowresult, bool& fileexists, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVFILEEXISTS"};
    kv_callinfo::call_frame frame(name);
    knowresult = true;
    const std::string path(fixed::trim(thisfile));
    struct stat st {};
    fileexists = !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void kvsleep(int32_t waitmilliseconds) {
    const int64_t ms = waitmilliseconds;
    if (ms <= 0) return;
    struct timespec wait {
        static_cast<time_t>(ms / 1000), static_cast<long>((ms * 1000000) % 1000000000)
    };
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

int32_t kvlaunchjob(std::string_view filename, std::string_view /*workdir*/, int32_t /*visibility*/,
                    int32_t& threadhandle, int32_t& processhandle) {
    static const kv_callinfo::routine_name name{"KVLAUNCHJOB"};
    kv_callinfo::call_frame frame(name);
    threadhandle = 0;
    processhandle = 0;
    std::string errmes(80, ' ');
    const std::string_view command = fixed::trim(filename).substr(0, job_command_length);
    const std::optional<pid_t> pid = spawn_command(command, errmes);
    if (!pid) return -1;
    processhandle = static_cast<int32_t>(*pid);
    return 0;
}

bool kvisjobdone(int32_t /*threadhandle*/, int32_t processhandle, int32_t waitms, int32_t& exitcode,
                 std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVISJOBDONE"};
    kv_callinfo::call_frame frame(name);
    exitcode = 0;
    if (processhandle <= 0) return false;
    constexpr int32_t poll_ms = 10;
    for (int32_t waited = 0;; waited += poll_ms) {
        int status = 0;
        const pid_t r = ::waitpid(static_cast<pid_t>(processhandle), &status, WNOHANG);
        if (r == processhandle) {
            exitcode = status_code(status);
            return true;
        }
        if (r < 0 && errno != EINTR) return true;  // no such child any more: it has ended
        if (waited >= waitms) return false;
        kvsleep(poll_ms);
    }
}

}  // namespace kvjobs

void kvsyst(std::string_view thissystemcommand, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSYST"};
    kv_callinfo::call_frame frame(name);
    std::string scan_errmes(80, ' ');
    const std::optional<pid_t> pid = spawn_command(fixed::trim(thissystemcommand), scan_errmes);
    if (!pid) return;
    int status = 0;
    while (::waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
    }
}

void kvwopsys(std::string& opsystem, std::string& /*errmes*/) { fixed::assign(opsystem, "unix"); }

void kveopsys(std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVEOPSYS"};
    kv_callinfo::call_frame frame(name);
    kv_output::kv_to_out_1('t', 0,
                           m_str::str(" Operating System is ") + m_str::str(fixed::trim(kvjobs::kvosversionwmic())));
}

int32_t kvthreadnum() { return 0; }

void kvgetenv(std::string_view envtoget, std::string& env, int32_t& lenv, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVGETENV"};
    kv_callinfo::call_frame frame(name);
    const std::string variable(fixed::trim(envtoget));
    const char* raw = std::getenv(variable.c_str());
    const std::string_view value = fixed::trim(raw == nullptr ? std::string_view() : std::string_view(raw));
    if (value.empty()) {
        fixed::assign(env, "");
        lenv = 1;
        return;
    }
    const std::size_t room = env.size() > 2 ? env.size() - 2 : 0;
    const std::size_t length = std::min(value.size(), room);
    if (length > env_buffer_length) {
        fixed::assign(errmes, "E-ENV2 too short");
        termination::error_stop("KVGETENV", errmes, termination::internal_error);
    }
    fixed::assign(env, value.substr(0, length));
    lenv = static_cast<int32_t>(length);
}

void getkvdir(std::string& env, int32_t& lenv, std::string& errmes) {
    static const kv_callinfo::routine_name name{"GETKVDIR"};
    kv_callinfo::call_frame frame(name);
    if (env.size() < 512) {
        fixed::assign(errmes, "E-ENV too short");
        termination::error_stop("GETKVDIR", errmes, termination::internal_error);
    }
    kvbas1_variables::variables& v = kvbas1_variables::vars();
    if (v.envvaluekvdirknown) {
        fixed::assign(env, v.envvaluekvdirasstring);
        lenv = static_cast<int32_t>(fixed::significant_length(env));
        return;
    }
    kvgetenv("KVDIR", env, lenv, errmes);
    // Without KVDIR the directory stays blank: there is no default package directory here.
    v.envkvdirdefined = !fixed::is_blank(env);
    v.envvaluekvdirknown = true;
    fixed::assign(v.envvaluekvdirasstring, std::string_view(env).substr(0, static_cast<std::size_t>(lenv)));
}

void kvmkdir(std::string_view directoryname, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVMKDIR"};
    kv_callinfo::call_frame frame(name);
    const std::string dir = plain_name(directoryname, errmes);
    std::error_code ec;
    std::filesystem::create_directory(dir, ec);  // an existing directory is no error
    if (ec)
        report_and_stop("KVMKDIR", m_str::str("\\\\n Unable to make directory ") + in_quotes(dir),
                        "E-Unable to make directory", errmes);
}

void kvcpfl(std::string_view infile, std::string_view outfile, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCPFL"};
    kv_callinfo::call_frame frame(name);
    const std::string from = plain_name(infile, errmes);
    const std::string to = plain_name(outfile, errmes);
    // A file the run is writing as a result is read where it is being written.
    const int in = ::open(units::current_path(from).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    const bool regular = in >= 0 && ::fstat(in, &info) == 0 && S_ISREG(info.st_mode);
    // The copy is the run's own file: created exclusively (after a file of its name, the link
    // itself and not its target, is removed) and registered in the same step, so that a run
    // that does not complete removes it, whenever it is interrupted.
    std::string path = to;
    const int out = !regular ? -1
                             : run_cleanup::create_file(
                                   [](std::string& p) {
                                       ::unlink(p.c_str());
                                       return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                                   },
                                   path);
    bool copied = out >= 0 && copy_bytes(in, out);
    if (out >= 0 && ::close(out) != 0) copied = false;
    if (in >= 0) ::close(in);
    if (copied) return;
    if (out >= 0) {
        ::unlink(path.c_str());
        run_cleanup::forget_file(path);
    }
    report_and_stop("KVCPFL",
                    m_str::str("\\\\n Unable to copy file ") + in_quotes(from) + m_str::str(" to ") + in_quotes(to),
                    "E-Unable to copy file", errmes);
}

std::function<void(std::string_view file, std::string& errmes)>& runtime_file_deletion() {
    static std::function<void(std::string_view file, std::string& errmes)> deletion;
    return deletion;
}

void kvtd1fl(std::string_view thisfilename, std::string_view methodtouse, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTD1FL"};
    kv_callinfo::call_frame frame(name);
    const std::string file(fixed::trim(thisfilename));
    if (methodtouse == "opsys") {
        units::remove_file(file);  // files only, never a directory; the caller tests the outcome
    } else if (methodtouse == "runtime") {
        bool efo = false;
        kvefo(efo, errmes);
        kvsefo(false, errmes);
        if (const auto& delete_file = runtime_file_deletion()) delete_file(file, errmes);
        kvsefo(efo, errmes);
    } else {
        fixed::assign(errmes, "E-Unexpected MethodToUse " + std::string(methodtouse));
        termination::error_stop("KVTD1FL", errmes, termination::internal_error);
    }
}

void kvd1fl(std::string_view thisfilename, bool fataliffail, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVD1FL"};
    kv_callinfo::call_frame frame(name);
    constexpr int32_t tries = 6;
    for (int32_t attempt = 1; attempt <= tries; ++attempt) {
        // A failed attempt is judged by the file test below, not by its error text.
        std::string attempt_errmes(errmes.size(), ' ');
        kvtd1fl(thisfilename, attempt % 2 == 1 ? "opsys" : "runtime", attempt_errmes);
        kvjobs::kvsleep(12);
        bool exists = true;
        kvflexst(thisfilename, exists, errmes);
        if (!exists) return;
        if (attempt < tries) kvjobs::kvsleep(28);
    }
    if (!fataliffail) return;
    report_and_stop("KVD1FL", m_str::str("\\\\n Unable to delete file ") + in_quotes(fixed::trim(thisfilename)),
                    "E-Unable to delete file", errmes);
}

void kvdflifex(std::string_view thisfilename, bool fataliffail, std::string& errmes) {
    bool exists = false;
    kvflexst(thisfilename, exists, errmes);
    if (exists) kvd1fl(thisfilename, fataliffail, errmes);
}

void kvflexst(std::string_view filename, bool& fileexists, std::string& errmes) {
    bool knowresult = false;
    kvjobs::kvfileexists(filename, knowresult, fileexists, errmes);
}

namespace {

// After a "Cannot find" line: the path the system holds, when it is too long for the
// program's fields, is the reason, given with the limit.
void say_if_too_long(const std::filesystem::path& path) {
    if (path.native().size() < query_buffer_length) return;
    kv_output::kv_to_out_1('t', 0,
                           m_str::str(" (Its path has ") + m_str::str(std::to_string(path.native().size())) +
                               m_str::str(" characters; at most ") +
                               m_str::str(std::to_string(query_buffer_length - 1)) + m_str::str(" are allowed.)"));
}

}  // namespace

void kvpncd(std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVPNCD"};
    kv_callinfo::call_frame frame(name);
    kvbas1_variables::variables& v = kvbas1_variables::vars();
    fixed::assign(v.currentdirectory, "");
    fixed::assign(v.programfullpathname, "");
    v.currentdirectoryknown = false;
    v.programfullpathnameknown = false;

    bool found = false;
    kvjobs::kvgetcurrentdirectory(v.currentdirectory, found);
    if (found) {
        v.currentdirectoryknown = true;
        kv_output::kv_to_out_1('t', 0,
                               m_str::str("\\\\n Current directory is: ") + m_str::str(fixed::trim(v.currentdirectory)));
    } else {
        kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n Cannot find current directory."));
        std::error_code failed;
        say_if_too_long(std::filesystem::current_path(failed));
    }

    bool relative = false;
    kvjobs::kvgetprogrampathname(v.programfullpathname, found, relative);
    if (!found) {
        kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n Cannot find full pathname of running EXE."));
        std::error_code failed;
        say_if_too_long(std::filesystem::read_symlink("/proc/self/exe", failed));
        return;
    }
    v.programfullpathnameknown = true;
    kv_output::kv_to_out_1(
        't', 0, m_str::str("\\\\n Full path name of running EXE is: ") + m_str::str(fixed::trim(v.programfullpathname)));
}

void kvcml(std::string& cmdlin, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVCML"};
    kv_callinfo::call_frame frame(name);
    std::string line = " ";
    for (const std::string& argument : command_arguments::arguments()) {
        // A word cut to its field (a file name among them) would be taken under the cut name.
        if (argument.size() > argument_field_length) {
            kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n %% A word of the command line has ") +
                                               m_str::str(std::to_string(argument.size())) +
                                               m_str::str(" characters; a word (a file name too) may have at most ") +
                                               m_str::str(std::to_string(argument_field_length)) + m_str::str("."));
            termination::error_stop("KVCML", "E-Command-line word too long", termination::ordinary_error);
        }
        const std::string field = fixed::make(argument, argument_field_length);
        if (field.compare(0, 7, "--trace") == 0) continue;
        const std::string a = fixed::make(field, fixed::significant_length(field));
        line += a.find(' ') == std::string::npos ? " " + a : " \"" + a + "\"";
    }
    fixed::assign(cmdlin, line);
}
