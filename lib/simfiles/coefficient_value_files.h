// The files of coefficient values a simulation leaves behind: the SLC file (pre-simulation
// values, completed in the post-simulation passes), the CVL file of a run without
// simulation, the UDC file (post-simulation values), the temporary UDC file of one
// multi-step calculation, and the description tables at the top of the AVC file. In front
// of the values go, as the tables code allows, the version number, the set and subset
// tables and the READ and coefficient tables that let a reader label them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace coefficient_value_files {

// One call. The codes are compared with trailing blanks ignored.
struct mgwacv_args {
    std::string stssact;  // tables: "all", "notstss", "juststss" or "none"
    std::string acttp;    // file: "slc", "udc", "avc", "udctmp" or "top" (as "slc", tables only)
    int32_t udcun = 0;    // the open UDC file
    std::string udcfil;   // its name, which names the temporary UDC file
    int32_t avcun = 0;    // the open AVC file
    int32_t kmstsl = 1;   // multi-step calculation, 1 to 3
    int32_t numucs = 0;   // the model's own coefficients; the rest up to numcs are the system's
    bool echo1 = false;   // announce the file
    bool fstpas = false;  // the first pass (pre-simulation values)
    int32_t numcp = 0;    // complementarities of the model
    bool wrcvl = false;   // a CVL file is asked for
    bool slcasc = false;  // the system's coefficients are wanted too
};

// What the run owns and this writer reads or changes: the SLC file (also the CVL file when
// no SLC file is open) and the pass facts. The caller binds the references to the run's
// own flags.
struct run_links {
    int32_t& slcun;
    bool& slcop;             // the SLC file is open
    bool& kpslc;             // keep it at the end of the run
    bool& delnewslc;         // delete it instead
    bool postsimpass1 = false;    // the first post-simulation pass runs
    bool postsimpass3 = false;    // the third post-simulation pass runs
    bool dopostsimpass1 = false;  // a first post-simulation pass is to be done
    bool dopostsimpass3 = false;  // a third post-simulation pass is to be done
    bool cpdoac = false;          // the accurate run of a model with complementarities
};

// The temporary UDC file of calculation kmstsl (1 to 3): the UDC file's name less ".udc",
// then ".uc5", ".uc6" or ".uc7" (the caller that opens it checks its length).
std::string temporary_udc_name(std::string_view udcfil, int32_t kmstsl, std::string& errmes);

}  // namespace coefficient_value_files

// Writes the tables the code allows and the values of the coefficients due in this pass to
// the file the action names, and closes the SLC, CVL, UDC or temporary UDC file when it is
// complete. Every failure ends the run.
void mgwacv(const coefficient_value_files::mgwacv_args& a, coefficient_value_files::run_links& run,
            std::string& errmes);
