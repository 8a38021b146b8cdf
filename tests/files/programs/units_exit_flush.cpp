// Writes one line to the file named on the command line and opens a scratch file in the
// current directory, prints the scratch file's name and ends without closing either.
#include <cstdio>
#include <cstdlib>

#include "base/units.h"

#include "support/child_programs.h"

int child_programs::units_exit_flush(int argc, char** argv) {
    if (argc < 2) return 99;
    units::open_options o;
    o.status = units::file_status::replace;
    if (units::open(60, argv[1], o) != 0 || units::write_line(60, "written before exit") != 0) return 98;
    o.status = units::file_status::scratch;
    if (units::open(61, ".", o) != 0) return 97;
    std::printf("%s\n", units::file_name(61).c_str());
    std::exit(3);
}
