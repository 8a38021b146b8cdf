// Master and servant runs of a multi-step solution: the servant side that the end of a
// run and the fatal-error exit need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mslave {

struct module {
    bool isslave = false;                                      // this run is a servant
    bool ismaster = false;
    int32_t thisslavekmstsl = 0;  // the multi-step calculation (1 to 3) a servant computes
    int32_t thisslaveksint = 0;   // the subinterval it computes (from its job file)
    int32_t thisslaveksinta = 0;  // the master's attempt count for that subinterval
    int32_t numberslaves = 0;
    int32_t maxnumberslaves = 0;
    std::string thisslavefinishedfile = std::string(512, ' ');     // written last by a servant
    std::string thisslave_masterstopfile = std::string(512, ' ');  // tells the master to stop
    std::string thisslavelogfile = std::string(512, ' ');
    std::string thisslaveoutputfile = std::string(512, ' ');  // the Solution file the master chose
    std::string thisslaveslcinfofile = std::string(512, ' ');  // the master's SLC file
    std::string thisslavepwkfile = std::string(512, ' ');      // the master's work files this servant uses
    std::string thisslaveiwkfile = std::string(512, ' ');
    std::string thisslavepnsfile = std::string(512, ' ');
    std::string thisslaveensfile = std::string(512, ' ');
    std::string thisslavecmffile = std::string(512, ' ');     // the Command file the master wrote
    std::string thisslavejobinfofile = std::string(512, ' ');
    std::string thisslavesetinfofile = std::string(512, ' ');
    std::string thisslavetopsolfile = std::string(512, ' ');
    std::string thisslavexsfile = std::string(512, ' ');
    std::string thisslavextfile = std::string(512, ' ');
    std::string thisslaveswkfile = std::string(512, ' ');
    std::string thisslavesbtfile = std::string(512, ' ');
    std::string thisslavebcvfile = std::string(512, ' ');
    std::string mastercmffile = std::string(512, ' ');  // the master's Command file (job file)
    void reset() { *this = module(); }
};
module& vars();

}  // namespace mslave

// Writes this servant's Master Stop file: the error text for the reason "fatal", the word
// "outrange" for "outrange". A file that cannot be opened is passed over silently, so that
// a fatal-error exit in progress is not disturbed.
void mgcmsf(std::string_view reason, std::string& errmes);

namespace mslave {

// A servant's finished file, the last act of its run: the one line "Finished" written under a
// temporary name and renamed into place. Returns 0 or the failing call's errno.
int write_finished_file();

}  // namespace mslave
