// Writing a list of component numbers compactly, runs of consecutive numbers as ranges.
#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/text_fields.h"
#include "closure/component_numbers.h"

namespace {

constexpr int32_t line_capacity = 200;

}  // namespace

void prcmp(int32_t unit, std::span<const int32_t> comp, int32_t total, int32_t nignor, int32_t maxwid,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"PRCMP"};
    kv_callinfo::call_frame frame(name);
    const int32_t width = std::min(maxwid, line_capacity);
    int32_t done = 0;
    do {
        std::string line = fixed::blanks(line_capacity);
        int32_t actwid = 0, ndone = 0;
        prcmpc(comp, total - done, nignor + done, width, line, actwid, ndone, errmes);
        if (ndone == 0) {
            error_text::stop_with_errmes("PRCMP", "E-No room to write next part", termination::ordinary_error, errmes);
        }
        kv_output::kv_to_out('u', unit, " ", fixed::trim(std::string_view(line).substr(0, actwid)));
        done += ndone;
    } while (done < total);
}

void prcmpc(std::span<const int32_t> comp, int32_t total, int32_t nignor, int32_t maxwid, std::string& line,
            int32_t& actwid, int32_t& ndone, std::string& errmes) {
    static const kv_callinfo::routine_name name{"PRCMPC"};
    kv_callinfo::call_frame frame(name);
    tstlei(0, nignor, "E 1 110", errmes);
    tstlei(1, total, "E 1 120", errmes);
    tstlei(nignor + total, static_cast<int32_t>(comp.size()), "E 1 130", errmes);
    tstlei(1, maxwid, "E 1 140", errmes);
    const auto at = [&comp](int32_t p) { return comp[static_cast<std::size_t>(p - 1)]; };
    int32_t chleft = maxwid;
    ndone = 0;
    const int32_t last = nignor + total;
    for (int32_t first = nignor + 1; first <= last;) {
        int32_t end = first;
        while (end < last && at(end + 1) == at(end) + 1) ++end;
        int32_t placed = 0;
        bool isroom = false;
        prseqc(comp, first, end, maxwid, chleft, line, placed, isroom, errmes);
        ndone += placed;
        if (!isroom) break;
        first = end + 1;
    }
    actwid = maxwid - chleft;
}

void prseqc(std::span<const int32_t> comp, int32_t stseq, int32_t endseq, int32_t width, int32_t& chleft,
            std::string& line, int32_t& newdn, bool& isroom, std::string& errmes) {
    static const kv_callinfo::routine_name name{"PRSEQC"};
    kv_callinfo::call_frame frame(name);
    tstlei(1, stseq, "E 1 110", errmes);
    tstlei(stseq, endseq, "E 1 120", errmes);
    const auto at = [&comp](int32_t p) { return comp[static_cast<std::size_t>(p - 1)]; };
    newdn = 0;
    if (endseq - stseq >= 2) {
        prdshc(at(stseq), at(endseq), width, chleft, line, isroom, errmes);
        if (isroom) newdn = endseq - stseq + 1;
        return;
    }
    for (int32_t p = stseq; p <= endseq; ++p) {
        prnumc(at(p), 1, width, chleft, line, isroom, errmes);
        if (!isroom) return;
        ++newdn;
    }
}
