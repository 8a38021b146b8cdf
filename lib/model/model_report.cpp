/*
 * Works out the size of the condensed equation system, stops the run if it is too large for the
 * integer limit, and prints the model report; a separate helper puts a number into short words.
 * mgapr2 first fills the dimensions in the shared mrmgcom1 tables, then adds up rows and columns
 * and checks them before the report is written. Status letters steer the sums: "c" is in the
 * condensed system, "b" backsolved, "s" and "B" substituted out, "o" omitted. Totals are kept
 * twice, as a wrapping 32-bit integer and as a double.
 */
#include "model/model_report.h"

#include <algorithm>
#include <cmath>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"

namespace {

// Case matters to those who compare the result: "b" and "B" fall into different groups of the
// report.
std::string_view status(int32_t v) {
    return fixed::trim(mrmgcom1::vars().vcstat(v));
}

struct limit {
    int32_t maxint = 0;
    double bound = 0;
    // A total that does not pass ends the run.
    void check(int32_t total, double total_double, const char* what, const char* errtext, std::string& errmes) const {
        // Both tests are needed, as bound lies about 1% above maxint. With maxint 2147483647 a
        // total of 2150000000 is within bound but wraps to a negative number; 5000000000 wraps to
        // 705032704, which looks valid, and the double catches it.
        if (total >= 0 && total_double <= bound) return;
        kv_output::kv_to_out('t', 0, "\\\\n %% It seems that there are more than ", m_str::str_from_int(maxint), what,
                             "\\\\n    At present KORVINE does not allow this.");
        kvmanref::manreftt("kvd9.4.1.1", "[See section 4.1.1 of KVD-9.]", errmes);
        termination::error_stop("MGAPR2", errtext, termination::ordinary_error);
    }
};

// 32-bit sum that wraps as the default integer does.
int32_t add_wrapping(int32_t a, int32_t b) {
    // Signed overflow is undefined in C++, so the sum is formed unsigned. 2147483647 + 1 becomes
    // -2147483648, which check recognises by its sign.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void set_variable_dimensions() {
    auto& m = mrmgcom1::vars();
    for (int32_t v = 1; v <= m.numvc; ++v) {
        const int32_t n = std::min(m.vcnind(v), 7);
        auto& dim = m.vcdim(v);
        auto& mult = m.vcmult(v);
        for (int32_t j = 1; j <= 7; ++j) {
            // vcstnp(v) is the 1-based position of the variable's first argument set in vcstn: if
            // it is 10, the third argument is entry 12. Dimensions beyond the variable's own are
            // set to 1.
            dim[static_cast<std::size_t>(j - 1)] = j <= n ? m.ssz(m.vcstn(m.vcstnp(v) + j - 1)) : 1;
        }
        mult[0] = 1;
        for (int32_t j = 2; j <= n; ++j) {
            // Each multiplier is the product of the dimensions before it, so the first argument
            // varies fastest: dimensions 3, 4, 5 give 1, 3, 12. Multipliers past the last argument
            // are not touched.
            mult[static_cast<std::size_t>(j - 1)] = dim[static_cast<std::size_t>(j - 2)] * mult[static_cast<std::size_t>(j - 2)];
        }
    }
}

m_str::str nearest(double count) {
    return m_str::str_from_int8(std::llround(count));
}

// Variables of one report line and their components.
struct group {
    int32_t variables = 0;
    // A float holds whole numbers exactly up to 16777216; larger counts in the report may be
    // rounded.
    float components = 0;
};

}  // namespace

void mgapr2(std::string_view /*caller*/, bool doeq, bool pgdsim, mgapr2_sizes& sizes, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGAPR2"};
    kv_callinfo::call_frame frame(name);
    // Cleared before the early return, so without doeq the caller gets the default sizes and not
    // those of an earlier call.
    sizes = mgapr2_sizes();
    if (!doeq) return;
    const auto& m = mrmgcom1::vars();
    set_variable_dimensions();
    // Element 0 is unused, so that variable numbers serve as indices. Variables with another
    // status than the three below keep size 0.
    std::vector<int32_t> size(static_cast<std::size_t>(m.numvc) + 1, 0);
    for (int32_t v = 1; v <= m.numvc; ++v) {
        const std::string_view s = status(v);
        if (s == "b" || s == "c" || s == "B") mgcvsiz("vc", v, size[static_cast<std::size_t>(v)], errmes);
    }
    limit lim;
    lim.maxint = max_int_constant("MGAPR2", errmes);
    lim.bound = static_cast<double>(static_cast<float>(lim.maxint) * 1.01f);

    int32_t condensed_equations = 0;
    for (int32_t e = 1; e <= m.numeq; ++e) {
        if (fixed::trim(m.eqstat(e)) != "c") continue;
        ++condensed_equations;
        // Starting from 1 makes an equation without arguments count as one row; argument sets of 3
        // and 4 elements give 12. The product is unsigned so that overflow stays defined.
        uint32_t product = 1;
        for (int32_t j = 1; j <= m.eqnind(e); ++j) product *= static_cast<uint32_t>(m.ssz(m.eqstn(m.eqstnp(e) + j - 1)));
        sizes.xmnrow = add_wrapping(sizes.xmnrow, static_cast<int32_t>(product));
        sizes.xmnrowdouble += static_cast<int32_t>(product);
    }
    lim.check(sizes.xmnrow, sizes.xmnrowdouble, " rows \\\\n     in the Equations Matrix.", "E-Too many rows", errmes);
    for (int32_t v = 1; v <= m.numvc; ++v) {
        if (status(v) != "c") continue;
        sizes.xmncol = add_wrapping(sizes.xmncol, size[static_cast<std::size_t>(v)]);
        sizes.xmncoldouble += size[static_cast<std::size_t>(v)];
    }
    lim.check(sizes.xmncol, sizes.xmncoldouble, " columns \\\\n     in the Equations Matrix.", "E-Too many columns",
              errmes);
    if (pgdsim) {
        // endogenous starts from the rows of the condensed system and adds the backsolved
        // components: 1000 rows and 200 components give 1200. These three totals serve the checks
        // below and are not handed back in sizes.
        int32_t placed = 0, simulated = 0, endogenous = sizes.xmnrow;
        double placed_d = 0, simulated_d = 0, endogenous_d = sizes.xmnrowdouble;
        for (int32_t v = 1; v <= m.numvc; ++v) {
            const std::string_view s = status(v);
            const int32_t n = size[static_cast<std::size_t>(v)];
            if (s == "c" || s == "b") placed = add_wrapping(placed, n), placed_d += n;
            if (s == "c" || s == "b" || s == "B") simulated = add_wrapping(simulated, n), simulated_d += n;
            if (s == "b") endogenous = add_wrapping(endogenous, n), endogenous_d += n;
        }
        lim.check(placed, placed_d, " total\\\\n     components in all condensed+backsolved variables.",
                  "E-Too many condensed+backsolved components", errmes);
        lim.check(simulated, simulated_d, " total\\\\n     components in all variables in the simulation.",
                  "E-Too many components of simulation variables", errmes);
        lim.check(endogenous, endogenous_d, " components \\\\n     of endogenous (including backsolved) variables.",
                  "E-Too many endog+backsolved components", errmes);
    }
    // Starts at 1, so the largest component count is at least 1 even if no variable is condensed
    // or backsolved.
    sizes.xmcomp = 1;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        if (status(v) == "b" || status(v) == "c") sizes.xmcomp = std::max(sizes.xmcomp, size[static_cast<std::size_t>(v)]);
    }
    sizes.xmcompdouble = sizes.xmcomp;

    // Components of the variables outside the condensed system come from their argument
    // sets, as no size was checked for them.
    int32_t condensed_variables = 0;
    group backsolved, substituted, omitted;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        const std::string_view s = status(v);
        int64_t n = 0;
        mgcvsizi8("vc", v, n, errmes);
        // "B" is reported with the substituted variables although the simulation total above
        // includes it. Condensed variables get no group, as their components are already in
        // xmncoldouble.
        group* g = s == "b" ? &backsolved : (s == "s" || s == "B") ? &substituted : s == "o" ? &omitted : nullptr;
        if (s == "c") ++condensed_variables;
        if (g == nullptr) continue;
        ++g->variables;
        g->components += static_cast<float>(n);
    }
    const double uncondensed_components =
        static_cast<float>(sizes.xmncoldouble + backsolved.components + substituted.components + omitted.components);
    // Backsolved and substituted variables add equations back, omitted ones do not. With 1000
    // columns, 800 rows and 200 backsolved, 300 substituted and 50 omitted components, the full
    // model has 1550 components and 1300 equations.
    const double uncondensed_equations =
        static_cast<float>(sizes.xmnrowdouble + backsolved.components + substituted.components);
    using kv_output::kv_to_out;
    using m_str::str_from_int;
    kv_to_out('t', 0, "\\\\n ------- MODEL REPORT ------");
    kv_to_out('t', 0, " The un-condensed model contains:");
    kv_to_out('t', 0, "     ", str_from_int(m.numvc), " variables comprising ", nearest(uncondensed_components),
              " components\\\\n and ", str_from_int(m.numeq), " equation blocks comprising ",
              nearest(uncondensed_equations), " separate equations.");
    kv_to_out('t', 0, "\\\\n     ", str_from_int(backsolved.variables), " variables (comprising ",
              nearest(backsolved.components), " components) will be backsolved for.");
    kv_to_out('t', 0, "     ", str_from_int(substituted.variables), " variables (comprising ",
              nearest(substituted.components), " components) were substituted out.");
    kv_to_out('t', 0, "     ", str_from_int(omitted.variables), " variables (comprising ", nearest(omitted.components),
              " components) were omitted.");
    kv_to_out('t', 0, "\\\\n So the condensed model contains:");
    kv_to_out('t', 0, "     ", str_from_int(condensed_variables), " variables comprising ", nearest(sizes.xmncoldouble),
              " components\\\\n and ", str_from_int(condensed_equations), " equation blocks comprising ",
              nearest(sizes.xmnrowdouble), " separate equations.");
    kv_to_out('t', 0, " ------- END OF MODEL REPORT ------\\\\n");
}

void kvrpsize(float inputreal, std::string& outputstring, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVRPSIZE"};
    kv_callinfo::call_frame frame(name);
    if (inputreal < 0) {
        termination::error_stop("KVRPSIZE", "E-Expect InputReal to be positive", termination::internal_error);
    }
    std::string words;
    // The casts cut off and do not round: 12700 gives "12 thousand", 9999999 gives "9999 thousand"
    // and 10000000 gives "10 million".
    if (inputreal < 10000.0f) {
        words = std::to_string(static_cast<int64_t>(inputreal));
    } else if (inputreal < 10000000.0f) {
        words = std::to_string(static_cast<int64_t>(inputreal / 1000.0f)) + " thousand";
    } else {
        words = std::to_string(static_cast<int64_t>(inputreal / 1000000.0f)) + " million";
    }
    // The current length of outputstring is the room available, so the caller must size it
    // beforehand; an empty string always ends in this error.
    if (words.size() > outputstring.size()) {
        termination::error_stop("KVRPSIZE", "E-OutputString too short", termination::internal_error);
    }
    fixed::assign(outputstring, words);
}
