// The services of this layer that the model tables and statement services below it call:
// registered as the library's own services of the program hooks before main runs. This
// file is linked into every program (lib/CMakeLists.txt), so the registration never
// depends on what else a program happens to use.
#include <span>
#include <string>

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
    return true;
}();

}  // namespace
