/*
 * Reports how often a division by zero was replaced by a default, and supplies the ID01 functions,
 * which turn a zero into 1.
 */
#include "statements/division_defaults.h"

#include "base/kv_callinfo.h"
#include "base/m_str.h"
#include "statements/statement_text.h"

using statement_text::nl;
using statement_text::say;

void mredz(int32_t nzdz, float zdzval, int32_t nndz, float ndzval, std::string_view igtype,
           std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MREDZ "};
    kv_callinfo::call_frame frame(name);
    // Formulas get bracketed remarks, other action kinds a "%%WARNING" line.
    const bool formula = igtype == "fm";
    if (nzdz > 0) {
        const m_str::str start = formula ? " (Number of ZERO DIVIDED BY ZERO operations was "
                                         : "%%WARNING. Number of ZERO DIVIDED BY ZERO operations was ";
        say(start + m_str::str_from_int(nzdz) + (formula ? ".)" : ".") + nl + "   ( Default value used was " +
            m_str::str_from_re(zdzval) + ". )");
    }
    if (nndz > 0) {
        if (formula) {
            say(m_str::str("  < Number of NONZERO DIVIDED BY ZERO operations was ") + m_str::str_from_int(nndz) +
                ". >   < Default value used was " + m_str::str_from_re(ndzval) + ". >");
        } else {
            // Outside formulas ndzval is not printed; the text names the fixed replacement 0.00001
            // instead.
            say(m_str::str("%%WARNING. Number of NONZERO DIVIDED BY ZERO operations was ") +
                m_str::str_from_int(nndz) + ". " + nl + "   < Zero value replaced by 0.00001 >");
        }
    }
}

// Negative zero compares equal to 0.0 and so gives 1 too, while a NaN equals nothing and passes
// through.
double id01(double x) { return x == 0.0 ? 1.0 : x; }

float id01s(float x) { return x == 0.0f ? 1.0f : x; }
