/*
 * Starts a program as a forked child under optional limits and hands back its exit status and
 * captured output. Control goes from run_child into the child, which sets up its mounts, then its
 * process limits, then the working directory, and then execs; a failed step ends the child with a
 * status of its own, which the parent sees like a program's status. When the small disk must hold
 * its folder's files, a second fork leaves a process behind to copy them back. The remaining
 * functions build the argument and environment vectors, wrap run_child for the test programs, or
 * read text back.
 */
#include "support/child.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/scratch_dir.h"

extern char** environ;

namespace test_support {
namespace {

// Reads from the descriptor's current offset to the end and closes it, so the caller must not use
// it again. A read error ends the loop like the end of the file, keeping what was read so far.
std::string slurp_fd(int fd) {
    std::string s;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

// Names are resolved against directory descriptors rather than paths, because once the small disk
// is mounted one path can no longer reach both the covered folder and the disk. A short write
// counts as failure, which is how a full disk shows.
bool copy_file(int from_dir, int to_dir, const char* name, mode_t mode) {
    const int in = ::openat(from_dir, name, O_RDONLY | O_CLOEXEC);
    const int out = ::openat(to_dir, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 07777);
    bool ok = in >= 0 && out >= 0;
    char buf[65536];
    ssize_t n = 0;
    while (ok && (n = ::read(in, buf, sizeof buf)) > 0) ok = ::write(out, buf, static_cast<std::size_t>(n)) == n;
    if (in >= 0) ::close(in);
    // The close stands first in the condition so that it runs even after a failed copy; its own
    // failure also fails the copy.
    if (out >= 0) ok = ::close(out) == 0 && ok;
    return ok && n == 0;
}

// Calls `each(name, mode)` for the plain files of the directory `dir` (a descriptor, kept).
template <class F>
bool for_plain_files(int dir, F each) {
    // closedir closes the descriptor it was given, so a duplicate goes in and `dir` stays usable.
    // The duplicate shares its read position with `dir`, hence the rewind: the folder is walked
    // once to copy and again to remove, and the second walk would otherwise start at the end.
    DIR* d = ::fdopendir(::dup(dir));
    if (d == nullptr) return false;
    ::rewinddir(d);
    bool ok = true;
    while (const dirent* e = ::readdir(d)) {
        struct stat info {};
        // Links are not followed, so links, directories and devices are passed over.
        if (::fstatat(dir, e->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
            // `each` is called before `ok` is tested, so one failure does not stop the remaining
            // files from being handled.
            ok = each(e->d_name, info.st_mode) && ok;
        }
    }
    ::closedir(d);
    return ok;
}

bool copy_plain_files(int from_dir, int to_dir) {
    return for_plain_files(from_dir,
                           [&](const char* name, mode_t mode) { return copy_file(from_dir, to_dir, name, mode); });
}

bool remove_plain_files(int dir) {
    return for_plain_files(dir, [&](const char* name, mode_t) { return ::unlinkat(dir, name, 0) == 0; });
}

// The small disk and the read-only folder, in the child, in a private mount namespace: false
// when they cannot be had. `folder` and `disk` get the folder the small disk covers and the
// disk itself when the disk holds the folder's files, else -1.
bool private_mounts(const child_limits& limits, int& folder, int& disk) {
    folder = disk = -1;
    if (limits.small_disk.empty() && limits.read_only.empty()) return true;
    const bool holds = !limits.small_disk.empty() && limits.small_disk_holds_folder;
    // Opened before the mount: afterwards the same path leads to the tmpfs, and this descriptor is
    // what still reaches the covered files.
    if (holds) folder = ::open(limits.small_disk.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A new namespace starts with the propagation of the old one, so the mounts are made private
    // first; on a shared tree the ones below would also appear outside the child.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (!limits.small_disk.empty()) {
        const std::string options = "size=" + limits.small_disk_size;
        if (::mount("tmpfs", limits.small_disk.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
        if (holds) disk = ::open(limits.small_disk.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (!limits.read_only.empty()) {
        const char* dir = limits.read_only.c_str();
        // Two steps, since a first bind mount ignores the read-only flag. The bind makes the
        // directory a mount of its own, and the remount then turns just that mount read-only.
        if (::mount(dir, dir, nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, dir, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return false;
    }
    return !holds || (folder >= 0 && disk >= 0);
}

// The process limits, in the child before exec: false when a limit cannot be had.
bool apply(const child_limits& limits) {
    // Limits and an ignored signal both survive execve, so what is set here holds for the program.
    // Soft and hard limit are equal, so an unprivileged program cannot raise them.
    if (limits.file_size != 0) {
        const rlimit l{limits.file_size, limits.file_size};
        if (::setrlimit(RLIMIT_FSIZE, &l) != 0) return false;
        ::signal(SIGXFSZ, limits.file_size_signal ? SIG_DFL : SIG_IGN);
    }
    if (limits.cpu_seconds != 0) {
        const rlimit l{limits.cpu_seconds, limits.cpu_seconds};
        if (::setrlimit(RLIMIT_CPU, &l) != 0) return false;
    }
    if (limits.address_space != 0) {
        const rlimit l{limits.address_space, limits.address_space};
        if (::setrlimit(RLIMIT_AS, &l) != 0) return false;
    }
    return true;
}

[[noreturn]] void exec_program(const child_limits& limits, const std::string& cwd, const std::string& program,
                               char** argv, char** envp) {
    if (!apply(limits)) ::_exit(limits_refused);
    // Comes after the mounts, so that a `cwd` under the small disk resolves to the disk and not to
    // the folder it covers.
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execve(program.c_str(), argv, envp);
    ::_exit(127);
}

// In the child whose small disk holds its folder: runs the program in a child of its own and,
// when it has ended, gives the folder what the disk holds; ends with the program's status.
[[noreturn]] void run_on_disk_holding_folder(const child_limits& limits, int folder, int disk, const std::string& cwd,
                                             const std::string& program, char** argv, char** envp) {
    if (!copy_plain_files(folder, disk)) ::_exit(small_disk_too_small);
    // The limits are applied in the inner child alone, so a file-size or processor-time limit
    // meant for the program does not hit the copying done here.
    const pid_t pid = ::fork();
    if (pid < 0) ::_exit(126);
    if (pid == 0) exec_program(limits, cwd, program, argv, envp);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The folder is emptied first so that deletions carry over: with a and b at the start, a
    // program that deletes a and writes c leaves b and c in the folder.
    if (!remove_plain_files(folder) || !copy_plain_files(disk, folder)) ::_exit(126);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

}  // namespace

std::vector<std::string> child_environment([[maybe_unused]] const std::string& program,
                                           const std::vector<std::string>& env) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) entries.emplace_back(*e);
    entries.insert(entries.end(), env.begin(), env.end());
#ifdef PROGRAM_COUNTS_DIR
    // The test child gets these entries too; its own main unsets them when built with
    // UNIT_TEST_COUNTS.
    const std::string name = std::filesystem::path(program).filename().string();
    if (!name.ends_with("_database")) {
        entries.emplace_back("GCOV_PREFIX=" PROGRAM_COUNTS_DIR);
        entries.emplace_back("GCOV_PREFIX_STRIP=" PROGRAM_COUNTS_STRIP);
    }
#endif
    return entries;
}

exec_words::exec_words(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env)
    : env_(child_environment(program, env)) {
    args_.push_back(program);
    args_.insert(args_.end(), args.begin(), args.end());
    // Pointers are taken once the vector is complete, because growth would move the strings and
    // leave earlier pointers dangling. Program "/bin/x" with argument "a" gives "/bin/x", "a",
    // null.
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    for (std::string& e : env_) envp_.push_back(e.data());
    envp_.push_back(nullptr);
}

child_result run_child(const std::string& program, const std::vector<std::string>& args,
                       const std::string& cwd, const std::string& stdin_text,
                       const std::vector<std::string>& env, const child_limits& limits) {
    // Standard input, output and error go through temporary files, so that large outputs
    // cannot block the child.
    char in_name[] = "/tmp/child_in_XXXXXX";
    char out_name[] = "/tmp/child_out_XXXXXX";
    char err_name[] = "/tmp/child_err_XXXXXX";
    int in_fd = ::mkstemp(in_name);
    int out_fd = ::mkstemp(out_name);
    int err_fd = ::mkstemp(err_name);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) throw std::runtime_error("mkstemp failed");
    // The whole input is in the file before the fork, so no one has to feed the child while it
    // runs. Writing leaves the offset at the end, and the child shares it, hence the seek back to
    // 0.
    if (!stdin_text.empty() &&
        ::write(in_fd, stdin_text.data(), stdin_text.size()) != static_cast<ssize_t>(stdin_text.size()))
        throw std::runtime_error("cannot write child input");
    ::lseek(in_fd, 0, SEEK_SET);

    exec_words words(program, args, env);
    // A pipe takes standard output past the file-size limit that a file would hold it to.
    int out_pipe[2] = {-1, -1};
    // Close-on-exec keeps the original pipe ends out of the program; the copy dup2 makes as
    // descriptor 1 lacks the flag and stays open.
    if (limits.output_through_pipe && ::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    // posix_spawn cannot change directory portably before glibc 2.29's addchdir; use fork.
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in_fd, 0);
        ::dup2(limits.output_through_pipe ? out_pipe[1] : out_fd, 1);
        ::dup2(err_fd, 2);
        int folder = -1;
        int disk = -1;
        if (!private_mounts(limits, folder, disk)) ::_exit(limits_refused);
        // `disk` is set only when the disk must hold the folder's files; otherwise the program
        // replaces this child directly. Neither call returns.
        if (disk >= 0) run_on_disk_holding_folder(limits, folder, disk, cwd, program, words.argv(), words.envp());
        exec_program(limits, cwd, program, words.argv(), words.envp());
    }
    child_result r;
    if (limits.output_through_pipe) {
        ::close(out_pipe[1]);
        // The pipe is drained before waitpid: a child blocked on a full pipe would never end. The
        // end of file needs the parent's own write end closed first.
        r.out = slurp_fd(out_pipe[0]);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by SIGKILL (9) gives 137.
    r.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::lseek(out_fd, 0, SEEK_SET);
    ::lseek(err_fd, 0, SEEK_SET);
    if (limits.output_through_pipe) {
        ::close(out_fd);
    } else {
        // The child wrote through a duplicate sharing this offset, so without the seek above the
        // read would begin at the end and find nothing.
        r.out = slurp_fd(out_fd);
    }
    r.err = slurp_fd(err_fd);
    ::close(in_fd);
    ::unlink(in_name);
    ::unlink(out_name);
    ::unlink(err_name);
    return r;
}

std::string test_program(const std::string& name) { return std::string(TEST_PROGRAM_DIR) + "/" + name; }

child_result described_program(const std::string& describe, const std::string& folder, const std::string& name,
                               const std::string& source, const std::string& program) {
    // The stream is a temporary, closed and flushed at the end of this statement, so the writer
    // started next finds the complete file.
    std::ofstream(folder + "/" + name + ".json") << source;
    child_result written = run_child(describe, {name + ".json", name}, folder);
    std::filesystem::copy_file(test_program(program), folder + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
    return written;
}

std::string test_child() { return test_program("test_child"); }

std::vector<std::string> child_program_args(const std::string& name, const std::vector<std::string>& args) {
    // The name goes first because the test child looks up its program by its first argument.
    std::vector<std::string> child_args{name};
    child_args.insert(child_args.end(), args.begin(), args.end());
    return child_args;
}

child_result run_child_program(const std::string& name, const std::vector<std::string>& args,
                               const std::string& cwd, const std::string& stdin_text,
                               const std::vector<std::string>& env) {
    return run_child(test_child(), child_program_args(name, args), cwd, stdin_text, env);
}

child_result run_test_program(const std::string& name, const std::vector<std::string>& args) {
    // Lives until the run is over; the result holds its output as strings and does not need the
    // directory.
    const scratch_dir dir;
    return run_child_program(name, args, dir.str());
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // "a\n\nb\n" gives "a", "" and "b": empty lines are kept, and a final line end adds no extra
    // line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace test_support
