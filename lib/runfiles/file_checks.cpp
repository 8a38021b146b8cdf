#include "runfiles/file_checks.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "har/metadata_queries.h"
#include "runfiles/data_files.h"

namespace {

[[noreturn]] void stop(std::string_view caller, std::string_view text, int32_t type, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, type);
}

// What the clashing file of row r, slot s is, for the message; "" after an internal stop.
std::string clash_text(mrmgcom1::variables& t, int32_t r, int32_t s, std::string& errmes) {
    if (r <= t.numfl) {
        const bool isnew = fixed::trim(t.fltyp(r)) == "new";
        const std::string kind = s == 1 ? (isnew ? "output" : "original") : s == 2 ? "updated" : "intermediate";
        return R"(\\n %% The name of the )" + kind + " file with logical name '" +
               std::string(fixed::trim(t.fllnam(r))) + "'";
    }
    if (r > t.numfl + 2) {
        stop("MGNTDS", "E-Unexpected LFNO", termination::internal_error, errmes);
    }
    if (s == 1) {
        stop("MGNTDS", "E-Unexpected FSNO", termination::internal_error, errmes);
    }
    return R"(\\n %% The name of the )" +
           std::string(s == 2 ? "updated terminal or formula initial" : "intermediate extra") + " file";
}

}  // namespace

void mgntds(mrmgcom1::variables& t, bool dspop, std::string_view dspfil, int32_t ldspf, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGNTDS"};
    kv_callinfo::call_frame frame(name);
    if (!dspop) return;
    const std::string_view display = dspfil.substr(0, static_cast<std::size_t>(std::max(ldspf, 0)));
    for (int32_t r = 1; r <= t.mmnfl; ++r) {
        for (int32_t s = 1; s <= mrmgcom1::max_actual_files; ++s) {
            const std::string& fname = data_files::afn(t, r, s);
            if (fixed::is_blank(fname)) continue;
            if (ldspf < 1) return stop("MGNTDS", "E-FLEN/LDSPF problem", termination::internal_error, errmes);
            if (!data_files::same_file_name(fname, display)) continue;
            const std::string first = clash_text(t, r, s, errmes);
            if (first.empty()) return;
            kv_output::kv_to_out_1('t', 0, first);
            kv_output::kv_to_out('t', 0, R"(  must be different from the name \\b')", std::string(fixed::trim(display)),
                                 R"('\\b of the Display file.)");
            kv_output::kv_to_out_1('t', 0, " You must change one of these names and rerun this.");
            return stop("MGNTDS", "E-Display file is same as for another file", termination::ordinary_error, errmes);
        }
    }
}

void mgntb1(int32_t bcvun, int32_t numst, int32_t numss, int32_t& numstf, int32_t& numssf, int32_t& nssmpf,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGNTB1"};
    kv_callinfo::call_frame frame(name);
    hahmd1(bcvun, "SSZ ", numstf, errmes);
    hahmd1(bcvun, "SSMP", nssmpf, errmes);
    hahmd1(bcvun, "SSIO", numssf, errmes);
    if (numstf >= numst && numssf >= numss) return;
    kv_output::kv_to_out_1('t', 0, R"(\\n The BCV file you are reading is not compatible the model Auxiliary files.)");
    if (numstf < numst)
        kv_output::kv_to_out('t', 0, " The BCV file has ", std::to_string(numstf), " sets but the model has ",
                             std::to_string(numst), ".");
    if (numssf < numss)
        kv_output::kv_to_out('t', 0, " The BCV file has ", std::to_string(numssf), " subsets but the model has ",
                             std::to_string(numss), ".");
    kv_output::kv_to_out_1('t', 0, R"(\\n Rerun this, creating the Equations and BCV files from scratch.\\n)");
    stop("MGNTB1", "E-Incompatible BCV file", termination::ordinary_error, errmes);
}
