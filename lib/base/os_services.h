// Operating-system services: files, directories, environment, the program's own path,
// sleeping and background jobs. Nothing here runs a command processor: files are copied,
// removed and made through std::filesystem, and programs are started from an argument vector.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kvjobs {

// Operating-system caption (128 characters), from uname.
std::string kvosversionwmic();

// Full path of the running program; relativenamefoundok is always false.
void kvgetprogrampathname(std::string& thisprogrampathname, bool& fullnamefoundok,
                          bool& relativenamefoundok);

// Current directory; blank when it cannot be found.
void kvgetcurrentdirectory(std::string& currentdirectoryname, bool& foundok);

// fileexists: the trimmed name exists and is not a directory. knowresult is always true.
void kvfileexists(std::string_view thisfile, bool& knowresult, bool& fileexists, std::string& errmes);

void kvsleep(int32_t waitmilliseconds);

// Starts the program named by the command line in the background. The line is split into
// words by kvgnw3 with quoted words (quotes removed), never through a shell. processhandle
// receives the process id, threadhandle 0. Result 0, or -1 when the program could not be
// started. workdir and visibility are not used (the job runs in the current directory).
int32_t kvlaunchjob(std::string_view filename, std::string_view workdir, int32_t visibility,
                    int32_t& threadhandle, int32_t& processhandle);

// True when the job started by kvlaunchjob has ended, waiting at most waitms milliseconds;
// exitcode is then its exit status (128 + signal number after a signal), else 0. A
// processhandle of 0 (unknown job) is never reported done.
bool kvisjobdone(int32_t threadhandle, int32_t processhandle, int32_t waitms, int32_t& exitcode,
                 std::string& errmes);

}  // namespace kvjobs

// Runs the command line as an argument vector (split like kvlaunchjob, no shell) and waits
// for it; its exit status is ignored and errmes is never set.
void kvsyst(std::string_view thissystemcommand, std::string& errmes);

// "unix", blank-padded or cut to the length of opsystem.
void kvwopsys(std::string& opsystem, std::string& errmes);

// Prints " Operating System is " and the caption.
void kveopsys(std::string& errmes);

// The caller's thread number in the nonzero store: always 0.
int32_t kvthreadnum();

// Value of an environment variable: blank with lenv 1 when unset or empty; a value longer
// than env.size() - 2 is cut to that length.
void kvgetenv(std::string_view envtoget, std::string& env, int32_t& lenv, std::string& errmes);

// The package directory from KVDIR (asked once per run, then cached); blank when unset.
// env must hold at least 512 characters.
void getkvdir(std::string& env, int32_t& lenv, std::string& errmes);

// Makes a directory (an existing directory is fine); a failure ends the run.
void kvmkdir(std::string_view directoryname, std::string& errmes);

// Copies infile (a regular file) to outfile, replacing outfile (a link itself, not its
// target). The copy is one of the run's own files, registered with run_cleanup as it is
// created: a run that does not complete removes it. A failure ends the run.
void kvcpfl(std::string_view infile, std::string_view outfile, std::string& errmes);

// Deletes a file with up to six tries; when it is still there, returns silently or (with
// fataliffail) ends the run with "E-Unable to delete file".
void kvd1fl(std::string_view thisfilename, bool fataliffail, std::string& errmes);

// kvd1fl only when the file exists.
void kvdflifex(std::string_view thisfilename, bool fataliffail, std::string& errmes);

// One deletion attempt: methodtouse "opsys" removes the file directly, "runtime" opens it on
// a pool unit and closes the unit with "delete".
void kvtd1fl(std::string_view thisfilename, std::string_view methodtouse, std::string& errmes);
// The "runtime" method of kvtd1fl: the file opened as an old file on a unit and closed with
// status "delete". The unit layer registers it (lib/files/registrations.cpp).
std::function<void(std::string_view file, std::string& errmes)>& runtime_file_deletion();

// Whether a file (not a directory) of that name exists.
void kvflexst(std::string_view filename, bool& fileexists, std::string& errmes);

// Finds and prints the current directory and the program's full path, and stores them in
// the run-wide settings.
void kvpncd(std::string& errmes);

// The program's command line rebuilt from its arguments: each argument after a blank,
// in double quotes when it holds a blank; "--trace" arguments left out.
void kvcml(std::string& cmdlin, std::string& errmes);
