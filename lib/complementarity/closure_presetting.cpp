// Closure presetting for complementarities.
#include "complementarity/closure_presetting.h"

#include <algorithm>
#include <numeric>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"

namespace {

// Names match without regard to the case of the letters A to Z and after trimming, so a
// blank-padded "$DEL_COMP" equals "$del_Comp". Lengths are compared after the trim, so a name
// never matches a mere beginning of another.
bool same_name(std::string_view a, std::string_view b) {
    a = fixed::trim(a);
    b = fixed::trim(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Complementarities that name variables the description files do not hold as they must:
// the files were written wrong or damaged, and the user must write them again.
[[noreturn]] void refuse(const complementarity::presetting_model& m, std::string_view what, std::string& errmes) {
    // The text in `what` continues this sentence, so callers pass a clause starting with its verb,
    // such as "name variable 7, which the model lacks".
    kv_output::kv_to_out('t', 0, " %% The complementarities of the description files ", m.description_files, " ",
                         what, ". Write the description files again.");
    error_text::stop_with_errmes("MGCPBC", "E-Comp variable not found in condensed", termination::reached_by_input,
                                 errmes);
}

}  // namespace

// Entry i of cvcncp, excmp, endcmp and m.cvcnam belongs to the same condensed variable. The
// letters in subset follow that order, one per component, starting at offset sksset: 'x'
// exogenous, 'n' endogenous, 'u' not set here.
void mgcpbc(const complementarity::presetting_model& m, std::span<const int32_t> cvcncp, std::span<int32_t> excmp,
            std::span<int32_t> endcmp, int32_t dsset, int32_t sksset, std::string& subset, bool iscmdf,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCPBC"};
    kv_callinfo::call_frame frame(name);
    using m_str::str;
    if (m.numcp > 0 && !iscmdf) {
        kv_output::say(str("\\\\n %% A Command file must be used when there are\\\\n  Complementarity statements in the model.\\\\n"));
        error_text::stop_with_errmes("MGCPBC", "E-Command file must be used", termination::ordinary_error, errmes);
    }
    // Summed in 64 bits so that large component counts cannot wrap. With counts 3, 1, 4 and sksset
    // 10, dsset must be at least 18, and subset must hold dsset letters; the fills below rely on
    // this.
    const int64_t total = std::accumulate(cvcncp.begin(), cvcncp.end(), int64_t{0});
    if (dsset < total + sksset || dsset > static_cast<int64_t>(subset.size()) || sksset < 0) {
        error_text::stop_with_errmes("MGCPBC", "E-DSSET not large enough", termination::internal_error, errmes);
    }
    // Done before the numcp test, so a model without complementarities still gets cleared results.
    // Letters before sksset are left alone.
    std::fill(subset.begin() + sksset, subset.begin() + dsset, 'u');
    std::fill(excmp.begin(), excmp.end(), 0);
    std::fill(endcmp.begin(), endcmp.end(), 0);
    if (m.numcp <= 0) return;
    if (static_cast<int32_t>(m.cpint.size()) < m.numcp || excmp.size() < cvcncp.size() || endcmp.size() < cvcncp.size()) {
        refuse(m, "are fewer than their count", errmes);
    }

    // Sets all components of one variable, given by its number from 1 in vcnam. A later call for
    // the same variable overwrites an earlier one, so the order of the calls below decides.
    auto set_variable = [&](int32_t vcno, bool exogenous) {
        if (vcno < 1 || vcno > static_cast<int32_t>(m.vcnam.size()) || vcno > static_cast<int32_t>(m.vcstat.size())) {
            refuse(m, vcno == 0 ? "need the variable \"$del_Comp\", which the model lacks"
                             : "name variable " + std::to_string(vcno) + ", which the model lacks",
                   errmes);
        }
        const std::string& vname = m.vcnam[static_cast<std::size_t>(vcno - 1)];
        if (m.vcstat[static_cast<std::size_t>(vcno - 1)] != 'c') {
            kv_output::say(str("%% System-initiated variables associated with\\\\n    complementarities must be left in the "
                               "condensed system..  But variable "),
                           str("\""), str(fixed::trim(vname)), str("\""), str(" is not in the condensed system."));
            error_text::stop_with_errmes("MGCPBC", "E-Complementarity variable condensed out", termination::ordinary_error,
                                         errmes);
        }
        // Variable numbers refer to vcnam while the counts follow condensed order, so the name is
        // the link between the two.
        std::size_t cv = 0;
        while (cv < m.cvcnam.size() && cv < cvcncp.size() && !same_name(m.cvcnam[cv], vname)) ++cv;
        if (cv >= m.cvcnam.size() || cv >= cvcncp.size()) {
            refuse(m, "name variable \"" + std::string(fixed::trim(vname)) + "\", which is not in the condensed system",
                   errmes);
        }
        const int32_t ncp = cvcncp[cv];
        excmp[cv] = exogenous ? ncp : 0;
        endcmp[cv] = exogenous ? 0 : ncp;
        // The variable's letters start behind those of all earlier condensed variables. With
        // counts 3, 1, 4 and sksset 10, the third variable (cv 2) starts at 10 + 4 = 14 and fills
        // 14 to 17.
        const int64_t start = sksset + std::accumulate(cvcncp.begin(), cvcncp.begin() + static_cast<std::ptrdiff_t>(cv), int64_t{0});
        std::fill(subset.begin() + start, subset.begin() + start + ncp, exogenous ? 'x' : 'n');
        kv_output::say(str(" (All components of complementarity variable \""), str(fixed::trim(m.cvcnam[cv])),
                       str("\"\\\\n  automatically set "), str(exogenous ? "exogenous" : "endogenous"), str(".)"));
    };

    // Stays 0 when no name matches, which set_variable refuses with a message of its own.
    int32_t del_comp = 0;
    for (std::size_t v = 0; v < m.vcnam.size() && del_comp == 0; ++v) {
        if (same_name(m.vcnam[v], "$del_Comp")) del_comp = static_cast<int32_t>(v + 1);
    }
    set_variable(del_comp, true);
    for (int32_t k = 0; k < m.numcp; ++k) {
        const auto& col = m.cpint[static_cast<std::size_t>(k)];
        // Entries 6 and 3 must always name a variable, whereas a 0 in entry 8 or 10 means there is
        // none to set.
        set_variable(col[6], true);
        set_variable(col[3], false);
        if (col[8] != 0) set_variable(col[8], false);
        if (col[10] != 0) set_variable(col[10], false);
    }
}
