// The headers of the open auxiliary table file that the start-up checks use, read once.
#include <array>
#include <span>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/run_control.h"
#include "base/units.h"
#include "har/get_routines.h"
#include "har/har_files.h"
#include "startup/startup_checks.h"

namespace startup_checks {

namespace {

// One string of the length of `text` from the header.
void read_string(int32_t axtun, std::string_view header, std::string& text, std::string& errmes) {
    std::string lname(70, ' ');
    getcvc(axtun, header, std::span<std::string>(&text, 1), 1, 1, 1, static_cast<int32_t>(text.size()), lname,
           errmes);
}

}  // namespace

void read_table_file_headers(int32_t axtun, table_file_headers& axt, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDAXTH"};
    kv_callinfo::call_frame frame(name);
    std::string lname(70, ' ');
    axt.file = units::file_name(axtun);
    // XX headers are never echoed.
    getimc(axtun, "XXPR", axt.xxpr, 2, 1, 2, 1, lname, errmes);
    read_string(axtun, "XXCP", axt.xxcp, errmes);
    read_string(axtun, "DTXT", axt.dtxt, errmes);
    // 90CD and TSFN are read with the echo of header-array reads off.
    std::string echo(5, ' ');
    kveha(echo, errmes);
    kvseha("off", errmes);
    std::string ch90cd(1, ' ');
    read_string(axtun, "90CD", ch90cd, errmes);
    axt.ch90cd = ch90cd[0];
    axt.has_tsfn = har_files::file_has_header(axtun, "TSFN");
    if (axt.has_tsfn) {
        getcvc(axtun, "TSFN", axt.tsfn, 2, 1, 2, static_cast<int32_t>(axt.tsfn[0].size()), lname, errmes);
    }
    kvseha(fixed::trim(echo), errmes);
}

}  // namespace startup_checks
