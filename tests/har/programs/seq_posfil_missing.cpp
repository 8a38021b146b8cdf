// Writes a small "4b" file of three tagged arrays, then searches it for a header it does not
// hold, which must end the run.
#include <string>

#include "base/units.h"
#include "har/sequential_blocks.h"
#include "har/sequential_search.h"

#include "support/child_programs.h"

int child_programs::seq_posfil_missing(int, char**) {
    units::open_options o;
    o.status = units::file_status::replace;
    o.form = units::file_form::unformatted;
    const int32_t unit = 60;
    if (units::open(unit, "tags.bin", o) != 0) return 98;
    std::string errmes(70, ' ');
    const int32_t values[] = {1, 2, 3};
    for (const std::string tag : {"AAAA", "BBBB", "CCCC"}) {
        units::write_record(unit, std::as_bytes(std::span(tag.data(), tag.size())));
        wr1i1b(unit, values, 1, 3, 8000, "    ", errmes);
    }
    units::rewind(unit);
    std::string tempch(4, ' ');
    posfil(unit, "BBBB", tempch, errmes);
    posfil(unit, "ZZZZ", tempch, errmes);
    return 0;
}
