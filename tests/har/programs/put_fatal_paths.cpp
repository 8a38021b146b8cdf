// Fatal paths of the put routines and of the closing of new header-array files, run as
// a program: argv[1] names the case.
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "base/termination.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"

#include "support/child_programs.h"

int child_programs::put_fatal_paths(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "";
    std::string errmes = fixed::blanks(70);
    kvscmp(errmes);
    int32_t unit = 0;
    kvunit("begin", unit, errmes);
    kvunit("new", unit, errmes);
    bool ok = false;
    opflpn(unit, "fatal.har", "new", which == "not-ha" ? "formatted" : "header", ok, errmes);
    const std::vector<int32_t> values{1, 2};
    const std::vector<std::string> names{"ab", "cd"};
    if (which == "not-ha") clnwhf(unit, "keep", errmes);
    if (which == "chl") putcv(unit, "NAMS", names, 2, 1, 2, 3, "", errmes);
    if (which == "history") wrhist(unit, 2, names, 2, errmes);
    if (which == "duplicates") {
        putiv(unit, "ABCD", values, 2, 1, 2, 1, "", errmes);
        putiv(unit, "abcd", values, 2, 1, 2, 1, "", errmes);
        clnwhf(unit, "keep", errmes);
        // What every writer does with an error text: end the run with it.
        if (fixed::begins_with(errmes, 'E')) termination::error_stop("MAIN", errmes, termination::ordinary_error);
    }
    return 0;
}
