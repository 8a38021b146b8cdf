// Preloaded into a program under test (LD_PRELOAD), never linked into one: makes the Nth call of
// one kind of a process fail, as a full disk or a failing device would.
//
//   KORVINE_FAIL_CALL=write|close|rename|fsync|ftruncate|open|read   the kind of call
//   KORVINE_FAIL_AT=N                                                 the call of that kind to fail
//   KORVINE_FAIL_REPORT=path   each process appends "<pid> <kind>=<count> ..." at its exit (the
//                              counts of a clean run) and "<pid> failed <kind> <N>" when it fails one
//
// Only calls on regular files count (the screen, pipes, sockets and the entries of /proc and
// /sys are not files a run reads or writes);
// an opening counts when it opens for writing. A write fails with ENOSPC, the others with EIO; a
// close that fails still closes the descriptor, as the kernel's does. Each process counts on its
// own (a servant fails at its own Nth call).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

enum kind { K_WRITE, K_CLOSE, K_RENAME, K_FSYNC, K_FTRUNCATE, K_OPEN, K_READ, K_COUNT };
static const char* const kind_names[K_COUNT] = {"write", "close", "rename", "fsync", "ftruncate", "open", "read"};

static long counts[K_COUNT];
static int fail_kind = -1;
static long fail_at;
static const char* report_path;

static void report(const char* text) {
    if (report_path == NULL) return;
    // Straight to the kernel: the line must be neither counted nor failed.
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, report_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    syscall(SYS_write, fd, text, strlen(text));
    syscall(SYS_close, fd);
}

__attribute__((constructor)) static void configure(void) {
    report_path = getenv("KORVINE_FAIL_REPORT");
    const char* call = getenv("KORVINE_FAIL_CALL");
    const char* at = getenv("KORVINE_FAIL_AT");
    if (call == NULL || at == NULL) return;
    for (int k = 0; k < K_COUNT; ++k)
        if (strcmp(call, kind_names[k]) == 0) fail_kind = k;
    fail_at = atol(at);
}

__attribute__((destructor)) static void report_counts(void) {
    char line[512];
    int n = snprintf(line, sizeof line, "%ld", (long)getpid());
    for (int k = 0; k < K_COUNT && n < (int)sizeof line; ++k)
        n += snprintf(line + n, sizeof line - n, " %s=%ld", kind_names[k], counts[k]);
    if (n < (int)sizeof line - 1) {
        line[n] = '\n';
        line[n + 1] = '\0';
        report(line);
    }
}

// Counts the call on the file of the descriptor or the path; 1 when it is the one to fail
// (errno set), reported with the file's name.
static int fails(enum kind k, int fd, const char* path) {
    const long n = __atomic_add_fetch(&counts[k], 1, __ATOMIC_SEQ_CST);
    if ((int)k != fail_kind || n != fail_at) return 0;
    char name[4096] = "?";
    if (path == NULL) {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t got = readlink(link, name, sizeof name - 1);
        name[got > 0 ? got : 1] = '\0';
    } else {
        snprintf(name, sizeof name, "%s", path);
    }
    char line[4200];
    snprintf(line, sizeof line, "%ld failed %s %ld %s\n", (long)getpid(), kind_names[k], n, name);
    report(line);
    errno = k == K_WRITE ? ENOSPC : EIO;
    return 1;
}

// A regular file outside /proc and /sys (whose entries also say they are regular files).
static int regular(int fd) {
    struct stat s;
    if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) return 0;
    char link[64], name[16] = "";
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t got = readlink(link, name, sizeof name - 1);
    if (got > 0) name[got] = '\0';
    return strncmp(name, "/proc/", 6) != 0 && strncmp(name, "/sys/", 5) != 0;
}

static int writing(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

#define REAL(name) static __typeof__(name)* real_##name; if (!real_##name) real_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

// A call on a descriptor: counted when the descriptor is a regular file's.
#define ON_DESCRIPTOR(type, name, kind, params, args) \
    type name params { \
        REAL(name); \
        if (regular(fd) && fails(kind, fd, NULL)) return -1; \
        return real_##name args; \
    }
ON_DESCRIPTOR(ssize_t, write, K_WRITE, (int fd, const void* b, size_t n), (fd, b, n))
ON_DESCRIPTOR(ssize_t, writev, K_WRITE, (int fd, const struct iovec* v, int n), (fd, v, n))
ON_DESCRIPTOR(ssize_t, pwrite, K_WRITE, (int fd, const void* b, size_t n, off_t at), (fd, b, n, at))
ON_DESCRIPTOR(ssize_t, pwrite64, K_WRITE, (int fd, const void* b, size_t n, off64_t at), (fd, b, n, at))
ON_DESCRIPTOR(ssize_t, read, K_READ, (int fd, void* b, size_t n), (fd, b, n))
ON_DESCRIPTOR(ssize_t, readv, K_READ, (int fd, const struct iovec* v, int n), (fd, v, n))
ON_DESCRIPTOR(ssize_t, pread, K_READ, (int fd, void* b, size_t n, off_t at), (fd, b, n, at))
ON_DESCRIPTOR(ssize_t, pread64, K_READ, (int fd, void* b, size_t n, off64_t at), (fd, b, n, at))
ON_DESCRIPTOR(int, fsync, K_FSYNC, (int fd), (fd))
ON_DESCRIPTOR(int, fdatasync, K_FSYNC, (int fd), (fd))
ON_DESCRIPTOR(int, ftruncate, K_FTRUNCATE, (int fd, off_t at), (fd, at))
ON_DESCRIPTOR(int, ftruncate64, K_FTRUNCATE, (int fd, off64_t at), (fd, at))

int close(int fd) {
    REAL(close);
    if (!regular(fd) || !fails(K_CLOSE, fd, NULL)) return real_close(fd);
    real_close(fd);
    errno = EIO;
    return -1;
}

#define RENAMING(name, params, args) \
    int name params { \
        REAL(name); \
        if (fails(K_RENAME, -1, from)) return -1; \
        return real_##name args; \
    }
RENAMING(rename, (const char* from, const char* to), (from, to))
RENAMING(renameat, (int a, const char* from, int b, const char* to), (a, from, b, to))
RENAMING(renameat2, (int a, const char* from, int b, const char* to, unsigned flags), (a, from, b, to, flags))

// The openings: counted when they open for writing, outside /dev and /proc; the mode is there
// only with O_CREAT or O_TMPFILE.
static int opening_fails(const char* path, int flags) {
    return writing(flags) && strncmp(path, "/dev/", 5) != 0 && strncmp(path, "/proc/", 6) != 0 &&
           fails(K_OPEN, -1, path);
}
#define OPENING(name, params, args) \
    int name params { \
        REAL(name); \
        va_list a; \
        va_start(a, flags); \
        const mode_t m = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(a, int) : 0; \
        va_end(a); \
        if (opening_fails(path, flags)) return -1; \
        return real_##name args; \
    }
OPENING(open, (const char* path, int flags, ...), (path, flags, m))
OPENING(open64, (const char* path, int flags, ...), (path, flags, m))
OPENING(openat, (int dir, const char* path, int flags, ...), (dir, path, flags, m))
OPENING(openat64, (int dir, const char* path, int flags, ...), (dir, path, flags, m))

int creat(const char* path, mode_t m) {
    REAL(creat);
    if (opening_fails(path, O_CREAT | O_WRONLY | O_TRUNC)) return -1;
    return real_creat(path, m);
}
