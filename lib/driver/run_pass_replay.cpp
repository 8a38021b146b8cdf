// The replay of the Command file's extra statements from the EXS file, in every pass that
// runs the reads and formulas.
#include <array>
#include <cstddef>

#include "base/fixed_text.h"
#include "base/io_error_reports.h"
#include "base/termination.h"
#include "base/units.h"
#include "driver/extra_actions.h"
#include "driver/run_pass_phases.h"
#include "extra/exs_file.h"
#include "files/positioning.h"

namespace run_passes {

namespace {

// Reads the next record; the end of the file and a short or damaged record end the run.
exs_file::record read_record(int32_t exsun, std::string& errmes) {
    std::array<std::byte, exs_file::record_length> bytes{};
    std::size_t length = 0;
    int32_t ios = units::read_record(exsun, bytes, length);
    if (ios == 0 && length < exs_file::record_length) ios = units::iostat_bad_record;
    if (ios == units::iostat_end_of_file) {
        kveofe(exsun, errmes);
    } else if (ios != 0) {
        kvrerr(exsun, ios, errmes);
    }
    if (ios != 0) {
        termination::error_stop("REVERI", fixed::trim(errmes), termination::ordinary_error);
    }
    return exs_file::decode(bytes);
}

bool is_statement_action(std::string_view actp) {
    for (std::string_view a : {"ss", "tr", "st", "rd", "wr", "ds"}) {
        if (actp == a) return true;
    }
    return false;
}

}  // namespace

void replay_extra_statements(int32_t exsun, pass_state& ps, std::string& errmes) {
    kvrew(exsun, errmes);
    while (true) {
        if (ps.setup_site && ps.current) ps.setup_site(3, *ps.current);
        ps.lsactp = "??";
        ps.lsacno = -4;
        const exs_file::record r = read_record(exsun, errmes);
        if (r.actp == "dn") return;
        if (!is_statement_action(r.actp)) {
            termination::error_stop("REVERI", "E-Unexpected ThisACTP on extra (EXS) file: " + r.actp,
                                    termination::internal_error);
        }
        mgdeac("mg", r.actp, r.igno, ps.settings.lowmem, ps.args.sertab, ps.settings.doud, ps.lsactp, ps.lsacno, errmes);
    }
}

}  // namespace run_passes
