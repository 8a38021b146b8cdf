// Master and servant runs: the work directory of each servant, the names of the files the
// two sides exchange, the running and finished tests, and the one-line protocol files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mslave_methods {

// Per-servant arrays are indexed by the multi-step calculation, 1 to 3 (slot k - 1).
using names3 = std::array<std::string, 3>;

struct module {
    std::array<bool, 3> dokmstslbyslave{};     // the plan: calculation k is a servant's
    std::array<bool, 3> doingkmstslbyslave{};  // servant k started and not yet collected
    std::array<int32_t, 3> slavekmstsl{};
    bool masteruseskvisjobdone = true;
    std::array<int32_t, 3> slaveprocesshandle{};  // the servant's process id (0: not started)
    std::array<int32_t, 3> slavethreadhandle{};
    std::array<bool, 3> workdirmade{};  // the work directory is this run's (made or checked)

    names3 slaveworkdir, slavecmffile, slavejobinfofile, slavesetinfofile, slaveslcinfofile,
        slaveoutputfile, slavelogfile, slavexsfile, slavextfile, slaveswkfile, slavepwkfile,
        slavesbtfile, slavebcvfile, slaveiwkfile, slavepnsfile, slaveensfile, slavestopfile,
        masterstopfile, slavefinishedfile, slaverunningfile;

    std::string slaveswkshortname, slavepwkshortname, slavesbtshortname, slavebcvshortname,
        slaveiwkshortname, slaveensshortname, slavepnsshortname;
    std::string slavemgmnzworkshortname = "kvxxx.w5k";

    // Servant side (from its command line).
    std::string thisslaveworkdir, thisslaverunningfile, thisslave_slavestopfile;
    void reset() { *this = module(); }
};
module& vars();

// Slot of servant k (1 to 3); any other k ends the run as an internal error.
std::size_t slot(int32_t k);

// Work directories "<root>-ms<k>" from the Solution file's short name, blanks as "@", and
// every master-side file name of servants 1 to 3.
void masterslavefilenames(std::string_view caller, std::string_view solutionfilename, std::string& errmes);
void slaveshortnames(std::string& errmes);
// The master-side names of servant k copied to the servant side.
void slavefilenames(int32_t thiskmstsl, std::string& errmes);
// Servant side: the running file holding "Running".
void writeslaverunningfile(std::string& errmes);
bool isslavejobrunning(int32_t thiskmstsl, std::string& errmes);
bool kvisslavejobfinished(int32_t thiskmstsl, std::string& errmes);
// Makes the work directory of servant k. An existing one is kept when it holds nothing but
// files of the servant protocol, and refused otherwise; a failure ends the run.
void makeslaveworkdir(int32_t thiskmstsl, std::string& errmes);
// Deletes everything inside the work directory of servant k; a failure ends the run.
void emptyslaveworkdir(int32_t thiskmstsl, std::string& errmes);
// Deletes the work directory of servant k with its files. A failure to delete its files
// leaves "E-Unable to delete servant work files" in errmes; the directory's own removal
// is not checked.
void masterdeleteslaveworkfiles(int32_t thiskmstsl, std::string& errmes);

// Writes `line` and a line end as the whole file `path`: written under a fresh temporary
// name beside it (created exclusively, owner-only) and renamed into place, so that a reader
// testing for the file never sees it half-written. Returns 0 or the failing call's errno;
// the temporary file is gone after a failure.
int write_protocol_file(const std::string& path, std::string_view line);

}  // namespace mslave_methods
