// Reporting a closure by argument types.
#include "closure/closure_report.h"

#include <algorithm>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "closure/component_numbers.h"
#include "manual/kvmanref.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace {

using m_str::str_from_int;
using m_str::str_from_int8;

// A type is its list of set numbers in order, so sets 1, 2 and sets 2, 1 are two types. The code
// is blank until section judges it: 'o' when the counts agree, '?' when only the totals agree, 'b'
// when they differ.
struct argument_type {
    std::vector<int32_t> sets;
    char code = ' ';
};

// Sorts variables and equations by the sets they range over, then compares for each type how many
// equations there are with how many components are endogenous. collect fills the tables, section
// judges and prints one type, and run puts the sections in order. The object is meant for a single
// run, as collect appends to its tables without clearing them.
class closure_report {
public:
    closure_report(std::span<const int32_t> excmp, std::span<const int32_t> endcmp, std::span<const int32_t> exlst,
                   std::span<const int32_t> endlst, std::string& errmes)
        : excmp_(excmp), endcmp_(endcmp), exlst_(exlst), endlst_(endlst), errmes_(errmes) {}

    void run() {
        collect();
        std::size_t most = 0;
        for (const argument_type& t : types_) most = std::max(most, t.sets.size());
        int32_t flagged = 0;
        // Goes by the number of sets, so scalars come first and types with equally many sets keep
        // the order in which they were met. Each type matches exactly one n and is judged once;
        // with no types the loop does not start.
        for (std::size_t n = 0; n <= most && !types_.empty(); ++n) {
            for (std::size_t t = 0; t < types_.size(); ++t) {
                if (types_[t].sets.size() == n && section(t)) ++flagged;
            }
        }
        if (flagged == 0) return;
        kv_output::kv_to_out('t', 0, "\\\\n There may be a problem with the following ", str_from_int(flagged),
                             " argument types:");
        // Reads the codes that the first pass stored, so it can only follow it.
        for (std::size_t n = 0; n <= most; ++n) {
            for (const argument_type& t : types_) {
                if (t.sets.size() == n && t.code == 'b') kv_output::kv_to_out('t', 0, "  ", names(t));
            }
        }
        kv_output::kv_to_out_1('t', 0, " Of course there may be problems with other argument types.");
        kvmanref::manreftt("kvd3.5.2.6", "[See section 5.2.6 of REZ-3 for more details.]", errmes_);
    }

private:
    // The type of each condensed variable, and of each condensed equation (0 for others).
    void collect() {
        const auto& c = pvinc1::vars();
        const auto& m = mrmgcom1::vars();
        // The sets of all variables lie in one list, and start counts those already passed. With 2
        // and 3 arguments, the second variable reads entries 3 to 5.
        int32_t start = 0;
        for (int32_t v = 1; v <= c.numcvc; ++v) {
            std::vector<int32_t> sets;
            for (int32_t k = 1; k <= c.cvcnin(v); ++k) sets.push_back(c.cvcstn(start + k));
            start += c.cvcnin(v);
            variable_type_.push_back(type_of(sets));
        }
        start = 0;
        for (int32_t e = 1; e <= m.numeq; ++e) {
            // The sets are read and start moves on for equations of every status, or later ones
            // would read the wrong entries. Those whose status is not "c" get -1, which matches no
            // type and so enters no count. An equation can also bring in a type that no variable
            // has.
            std::vector<int32_t> sets;
            for (int32_t k = 1; k <= m.eqnind(e); ++k) sets.push_back(m.eqstn(start + k));
            start += m.eqnind(e);
            equation_type_.push_back(fixed::trim(m.eqstat(e)) == "c" ? type_of(sets) : -1);
        }
    }

    // Finds the type by comparing whole lists, or adds it. It returns an index because types_ only
    // grows: indexes stay valid, while references could dangle after push_back.
    int32_t type_of(const std::vector<int32_t>& sets) {
        for (std::size_t t = 0; t < types_.size(); ++t) {
            if (types_[t].sets == sets) return static_cast<int32_t>(t);
        }
        types_.push_back({sets, ' '});
        return static_cast<int32_t>(types_.size() - 1);
    }

    // Set names joined by "*", or the scalars' name.
    static std::string names(const argument_type& t) {
        if (t.sets.empty()) return "SCALARS (ie MACROS)";
        std::string text;
        for (const int32_t s : t.sets) {
            if (!text.empty()) text += "*";
            text += fixed::trim(mrmgcom1::vars().stnam(s));
        }
        return text;
    }

    // The product of the set sizes, in 64 bits: 3 and 4 give 12. Scalars give 1 from the empty
    // product, and one empty set makes the whole type 0.
    static int64_t size(const argument_type& t) {
        int64_t z = 1;
        for (const int32_t s : t.sets) z *= mrmgcom1::vars().ssz(s);
        return z;
    }

    // Two sets of 3 and 4 elements end in "  [Size: 3x4=12.]", a single set of 3 in "  [Size: 3.]"
    // without a product; scalars show no size. The text is cut at 256 characters.
    static std::string description(const argument_type& t) {
        std::string text = names(t);
        if (!t.sets.empty()) {
            text += "  [Size: ";
            for (std::size_t i = 0; i < t.sets.size(); ++i) {
                if (i > 0) text += "x";
                text += std::to_string(mrmgcom1::vars().ssz(t.sets[i]));
            }
            if (t.sets.size() >= 2) text += "=" + std::to_string(size(t));
            text += ".]";
        }
        return text.substr(0, 256);
    }

    int32_t of(std::span<const int32_t> counts, int32_t v) const { return counts[static_cast<std::size_t>(v - 1)]; }

    // Writes the section of type t; true when it is flagged.
    bool section(std::size_t t) {
        const auto& c = pvinc1::vars();
        const auto type = static_cast<int32_t>(t);
        // Tallies for this type: e equations, a variables wholly endogenous, s partly endogenous,
        // x with any exogenous component, and k the endogenous components of the partly endogenous
        // ones. A mixed variable counts in both s and x.
        int32_t e = 0, a = 0, s = 0, x = 0;
        int64_t k = 0;
        for (const int32_t et : equation_type_) e += et == type ? 1 : 0;
        for (int32_t v = 1; v <= c.numcvc; ++v) {
            if (variable_type_[static_cast<std::size_t>(v - 1)] != type) continue;
            const int32_t endogenous = of(endcmp_, v);
            // A variable without components has none of either kind.
            if (endogenous == c.cvcncp(v) && endogenous > 0) {
                ++a;
            } else if (endogenous > 0) {
                ++s;
                k += endogenous;
            }
            if (of(excmp_, v) > 0) ++x;
        }
        argument_type& at = types_[t];
        kv_output::kv_to_out('t', 0, "\\\\n! ", description(at));
        kv_output::kv_to_out('t', 0, "!", str_from_int(e), " equations");
        kv_output::kv_to_out('t', 0, "!", str_from_int(a), " variables with ALL components endogenous");
        if (s > 0) {
            kv_output::kv_to_out('t', 0, "!", str_from_int(s),
                                 " var with SOME endog components.  (Total these endog comps is ", str_from_int8(k),
                                 ".)");
        }
        // Without mixed variables each equation and each variable stands for the same number of
        // components, so comparing a with e is enough.
        if (s == 0) {
            // A type of size 0 has no rows and no components, so no count can differ.
            at.code = a == e || size(at) == 0 ? 'o' : 'b';
        } else {
            const int64_t z = size(at);
            // Mixed variables force a comparison of components. With z 12, e 3 and a 2, k must be
            // 12 to reach 36 on both sides; k 10 gives 34 and 'b'. Equal totals earn only '?',
            // which is not flagged.
            at.code = z * e == z * a + k ? '?' : 'b';
            kv_output::kv_to_out('t', 0, "!Total equations here is ", str_from_int8(z * e),
                                 ". Total endog comps here is ", str_from_int8(z * a + k), ".");
        }
        if (at.code == 'b') kv_output::kv_to_out_1('t', 0, " ?? Possible closure problem here ??");
        if (a + s > 0) statement("Endogenous", type, endcmp_, endlst_);
        if (x > 0) statement("Exogenous", type, excmp_, exlst_);
        return at.code == 'b';
    }

    // The variables of the type that have components of the kind, with their component
    // numbers where they have only some; each list is walked over all variables.
    void statement(std::string_view keyword, int32_t type, std::span<const int32_t> counts,
                   std::span<const int32_t> list) {
        const auto& c = pvinc1::vars();
        kv_output::kv_to_out_1('t', 0, keyword);
        // Offset of the next entries in list, which holds numbers only for variables that are
        // partly of the kind. A variable wholly of the kind is named without numbers and takes no
        // room there.
        int32_t position = 0;
        for (int32_t v = 1; v <= c.numcvc; ++v) {
            const int32_t count = of(counts, v);
            const bool partly = count > 0 && count != c.cvcncp(v);
            if (variable_type_[static_cast<std::size_t>(v - 1)] == type && count > 0) {
                kv_output::kv_to_out_1('t', 0, fixed::trim(c.cvcnam(v)));
                if (partly) prcmp(0, list, count, position, 78, errmes_);
            }
            // Stands outside the test for the type because the list covers the variables of all
            // types. If a variable of another type has 2 entries, the next partial one starts at
            // offset 2.
            if (partly) position += count;
        }
        kv_output::kv_to_out_1('t', 0, " ;");
    }

    // Views of the caller's arrays, so those must live as long as the report.
    std::span<const int32_t> excmp_, endcmp_, exlst_, endlst_;
    std::string& errmes_;
    std::vector<argument_type> types_;
    // Indexes into types_, one for each variable in order; variable v is at v - 1.
    std::vector<int32_t> variable_type_;
    std::vector<int32_t> equation_type_;
};

}  // namespace

// Narrows each list to its used part and runs the report on a temporary object; condensed
// variables and equations come from the shared tables, which must be filled before the call.
void enecl(std::span<const int32_t> excmp, std::span<const int32_t> endcmp, int32_t texlst,
           std::span<const int32_t> exlst, int32_t tndlst, std::span<const int32_t> endlst, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENECL"};
    kv_callinfo::call_frame frame(name);
    const auto used = [](std::span<const int32_t> list, int32_t total) {
        // Keeps the length within the list: a total of -1 gives an empty list, and 50 with only 40
        // entries gives 40.
        return list.first(static_cast<std::size_t>(std::clamp<int64_t>(total, 0, static_cast<int64_t>(list.size()))));
    };
    closure_report(excmp, endcmp, used(exlst, texlst), used(endlst, tndlst), errmes).run();
}
