// A READ whose header names an element differently from the model, with the check-on-read
// setting a run with a Command file starts with: the run must end.
#include <string>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "rwd/coefficient_reads.h"
#include "rwd/value_writes.h"
#include "../rwd_data_model.h"

#include "support/child_programs.h"

int child_programs::rwd_data_check_on_read(int, char**) {
    std::string errmes = fixed::blanks(256);
    kvscmp(errmes);
    rwd_data_model::build();
    int32_t unit = 0;
    kvunit("begin", unit, errmes);
    kvunit("new", unit, errmes);
    bool ok = false;
    opflpn(unit, "in.har", "new", "header", ok, errmes);
    pvinc3::vars().stel(1) = fixed::make("can", 12);
    mgwcuvv("cs", 1, "har", unit, "VVAL", "", false, false, errmes);
    clnwhf(unit, "keep", errmes);
    pvinc3::vars().stel(1) = fixed::make("usa", 12);
    opflpn(unit, "in.har", "old", "header", ok, errmes);
    coefficient_reads::mgrdpcu_args a;
    a.readunit = unit;
    a.header = "VVAL";
    a.csno = 1;
    a.rdargsetno = {1, 2};
    a.chstel = "wfnn";
    std::string txoo(3, ' ');
    mgrdpcu(a, txoo, errmes);
    return 0;
}
