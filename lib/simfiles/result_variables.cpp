// Result variables, their counts and retained lists, and the CND Work file.
#include "simfiles/result_variables.h"

#include <numeric>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace {

// The status is compared as it stands, without trimming, so a blank-padded "c " would not count as
// a result variable.
bool is_result(std::string_view status) { return status == "c" || status == "b"; }

}  // namespace

// Copies the argument counts and sets of the result variables to the front of bvcnin and bvcstn,
// keeping their order. With argument counts 1, 2, 2 and the middle variable not a result, the
// third one's sets move from vcstn 4 and 5 to bvcstn 2 and 3. numbvc is left alone.
void mgbvc1(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGBVC1"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    auto& r = pvinc1::vars();
    int64_t p = 0;  // argument entries of all earlier variables
    int64_t q = 0;  // those of the earlier result variables
    int32_t j = 0;
    for (int32_t i = 1; i <= m.numvc; ++i) {
        const int32_t n = m.vcnind(i);
        // Made for every variable and before any copying, because p runs over the arguments of all
        // variables and the copy below reads up to entry p + n.
        tstlei(static_cast<int32_t>(p + n), m.nvcstn, "E 3 921", errmes);
        if (is_result(m.vcstat(i))) {
            ++j;
            tstlei(j, static_cast<int32_t>(r.bvcnin.size()), "E 3 922", errmes);
            r.bvcnin(j) = n;
            if (q + n > r.dbvcsn || q + n > r.bvcstn.size()) {
                // The room is XBVCSN of the statement file, the argument sets the table file's.
                kv_output::kv_to_out('t', 0,
                                     " %% Record 'BENF' of the auxiliary statement file leaves too little room "
                                     "(XBVCSN) for the argument sets of the table file's result variables: the "
                                     "description files are damaged.");
                error_text::stop_with_errmes("MGBVC1", "E-DBVCSN error", termination::reached_by_input, errmes);
            }
            for (int32_t k = 1; k <= n; ++k) r.bvcstn(q + k) = m.vcstn(p + k);
            q += n;
        }
        p += n;
    }
}

// Gives three parallel lists with one entry for each result variable, in model order. numbvc,
// numcvc and the component tables must be filled beforehand, as they are only read here.
result_counts result_variable_counts(std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& r = pvinc1::vars();
    result_counts c;
    int32_t kcvc = 0;
    for (int32_t i = 1; i <= m.numvc; ++i) {
        const std::string& status = m.vcstat(i);
        if (!is_result(status)) continue;
        // The position among the result variables is one more than the entries made so far, so
        // each pass has to add exactly one entry to bndcmp.
        const auto k = static_cast<int32_t>(c.bndcmp.size()) + 1;
        tstlei(k, r.numbvc, "E 3 923", errmes);
        if (status == "c") {
            ++kcvc;
            tstlei(kcvc, r.numcvc, "E 3 924", errmes);
            // These three tables hold condensed variables only and are indexed by kcvc, not k. For
            // statuses c, b, c the third variable reads entry 2.
            c.bexcmp.push_back(r.excmp(kcvc));
            c.bndcmp.push_back(r.endcmp(kcvc));
            c.bshcmp.push_back(r.shcomp(kcvc));
        } else {
            // A backsolved variable has no entry in those tables: its whole component count goes
            // to bndcmp and the other two lists get 0, which keeps all three the same length.
            c.bexcmp.push_back(0);
            c.bndcmp.push_back(r.bvcncp(k));
            c.bshcmp.push_back(0);
        }
    }
    // The test in the loop catches too many result variables; this one catches too few.
    tsteqi(static_cast<int32_t>(c.bndcmp.size()), r.numbvc, "E 3 925", errmes);
    return c;
}

// Turns counts into 1-based starting positions in a list laid end to end: counts 3, 0, 2 give 1,
// 0, 4. A 0 marks an object with no entries and takes up no room.
std::vector<int32_t> start_positions(std::span<const int32_t> counts) {
    std::vector<int32_t> out;
    int32_t p = 1;
    for (const int32_t n : counts) {
        out.push_back(n > 0 ? p : 0);
        if (n > 0) p += n;
    }
    return out;
}

bool xac_choice_wanted(int32_t nmsts0, bool debug1) { return nmsts0 > 1 || debug1; }

pointer_list xac_retained_as_endogenous(const pointer_list& endogenous, std::string& errmes) {
    // The claimed length is tested first, because the copy below takes that many entries and would
    // otherwise run past the end of the list.
    tstlei(endogenous.length, static_cast<int32_t>(endogenous.list.size()), "E 3 926", errmes);
    pointer_list x;
    x.counts = endogenous.counts;
    x.length = endogenous.length;
    x.list.assign(endogenous.list.begin(), endogenous.list.begin() + endogenous.length);
    // Used for the message alone. It adds up the counts, in 64 bits, and is not compared with
    // length.
    const int64_t total = std::accumulate(x.counts.begin(), x.counts.end(), int64_t{0});
    kv_output::kv_to_out('t', 0, "\\\\n  Total number (of components) chosen to\\\\n   be XAC-retained is ",
                         std::to_string(total), ".\\\\n");
    return x;
}

// Takes a unit, writes the lists, closes the file and gives the unit back; the state returned
// tells the caller what the file holds. CMND is always written, and always first.
cnd_work_state write_cnd_work_file(std::string_view cndwkfil, int32_t numbvc, const pointer_list& cndlst,
                                   const pointer_list* slxlst, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSSIM"};
    kv_callinfo::call_frame frame(name);
    int32_t unit = 0;
    std::string desc = "CNDWKU";
    kvuni2("new", unit, desc, errmes);
    bool openok = false;
    opflpn(unit, cndwkfil, "new", "unformatted", openok, errmes);
    if (!openok) {
        error_text::stop_with_errmes("MGSSIM", "E-Unable to open CND Work file", termination::ordinary_error, errmes);
    }
    const std::string blank_name = fixed::blanks(70);
    const auto put = [&](std::string_view header, const pointer_list& l) {
        wrptr(unit, header, "ha", blank_name, numbvc, l.counts, l.length, l.list, errmes);
    };
    put("CMND", cndlst);
    cnd_work_state s;
    // A null slxlst means there is no such list: SLXR is left out and slxoncndwk keeps its initial
    // value.
    if (slxlst != nullptr) {
        put("SLXR", *slxlst);
        s.slxoncndwk = true;
    }
    s.iscndwkfil = true;
    // The file is closed before its unit is given back, so that the next user of the number does
    // not find it still connected. "keep" leaves the file on disk for later use, and registering
    // its name has it removed if the run fails.
    clseq(unit, "keep", errmes);
    termination_types::remove_if_run_fails(cndwkfil);
    kvuni2("end", unit, desc, errmes);
    return s;
}
