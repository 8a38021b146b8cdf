// The services of this layer that the model tables and statement services below it call:
// registered as the library's own services of the program hooks before main runs. This
// file is linked into every program (lib/CMakeLists.txt), so the registration never
// depends on what else a program happens to use.
#include <span>
#include <string>

#include "multistep/updated_coefficients.h"
#include "rwd/coefficient_reads.h"
#include "rwd/range_checks.h"
#include "rwd/value_writes.h"
#include "rwd/values_by_index_subsets.h"
#include "tables/program_hooks.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    auto& own = program_hooks::library_services();
    own.mgpcuv = range_checks::mgpcuv;
    own.mgwcuvv = [](const program_hooks::value_write& r, std::string& errmes) {
        ::mgwcuvv(r.csvctp, r.csvcno, r.writeto, r.wrun, r.headin, r.speclname, r.writetextarrayheading, r.writereal,
                  errmes);
    };
    own.mg1datcv = [](int32_t vcno, std::span<const float> values, int32_t startpos, std::string& errmes) {
        ::mg1datcv("mg", "vc", vcno, values, startpos, errmes);
    };
    program_hooks::services().reset();
    // The multi-step control's work files read coefficients back and copy updated values.
    auto& work = updated_coefficients::services();
    work.read_coefficient = [](const updated_coefficients::read_request& r, std::string& errmes) {
        coefficient_reads::mgrdpcu_args a;
        a.readunit = r.readunit;
        a.filetype = "h";
        a.header = r.header;
        a.actp = "cs";
        a.csno = r.csno;
        a.rdargsetno = r.rdargsetno;
        a.doingpostsim = false;
        a.chstel = "nnnn";
        a.report = false;
        std::string txoo(3, ' ');
        ::mgrdpcu(a, txoo, errmes);
    };
    work.copy_updated = [](const updated_coefficients::copy_request& c, std::string& errmes) {
        value_writes::mgwcvva_args a;
        a.csvctp = "cs";
        a.csvcno = c.csno;
        a.writeupdatedvalues = true;
        a.writeto = "arr-gaps";
        a.arrays.outarray = c.reals;
        a.arrays.outarraystartpos = 1;
        a.arrays.copytooutarraydbl = c.todouble;
        a.arrays.outarraydbl = c.doubles;
        a.arrays.outarraydblstartpos = 1;
        a.usearginfo = c.usearginfo;
        a.argsetno = c.argsetno;
        a.argeltno = c.argeltno;
        a.ignorepostsimss = c.ignorepostsimss;
        a.numsstouse = c.numsstouse;
        ::mgwcvva(a, errmes);
    };
    return true;
}();

}  // namespace
