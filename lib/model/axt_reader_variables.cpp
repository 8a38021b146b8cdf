#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/numbers_text.h"
#include "model/axt_reader.h"
#include "model/axt_reader_io.h"
#include "model/axt_reader_stores.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller = "MGRXT2";

// The condensed variables (status "c") and those with the backsolved ones ("c" or "b") are
// as many as the statement file's NUMCVC and NUMBVC say: the lists of both are sized so.
void refuse_other_counts(int32_t unit, int32_t n) {
    const auto& v = mrmgcom1::vars();
    const auto& p = pvinc1::vars();
    int32_t condensed = 0;
    int32_t with_backsolved = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const char status = v.vcstat(i).empty() ? ' ' : v.vcstat(i)[0];
        condensed += status == 'c' ? 1 : 0;
        with_backsolved += status == 'c' || status == 'b' ? 1 : 0;
    }
    if (condensed != p.numcvc || with_backsolved != p.numbvc) {
        axt_read::refuse(caller, unit, "VCST",
                         std::to_string(condensed) + " condensed variables and " + std::to_string(with_backsolved) +
                             " with the backsolved ones; the statement file says NUMCVC = " +
                             std::to_string(p.numcvc) + " and NUMBVC = " + std::to_string(p.numbvc));
    }
}

// An ORIG_LEVEL constant is read as a number wherever levels are needed: a text that is none
// is damage to the file, found here before any step uses it.
void refuse_levels_not_numbers(int32_t unit, int32_t n) {
    const auto& v = mrmgcom1::vars();
    std::string errmes(70, ' ');
    for (int32_t i = 1; i <= n; ++i) {
        if (v.vclev(i) != -1) continue;
        bool isok = false;
        float value = 0.0f;
        kvchtr(fixed::trim(v.vclevc(i)), isok, value, errmes);
        if (!isok) {
            axt_read::refuse(caller, unit, "VCLC",
                             "the ORIG_LEVEL text \"" + std::string(fixed::trim(v.vclevc(i))) + "\" of variable " +
                                 std::string(fixed::trim(v.vcnam(i))) + ", which is not a number");
        }
    }
}

// The equations are built from the variables' submatrix coefficients (CSMV), so the plan asks
// for every one of them: none may be one that no statement calculates (CSOW).
void refuse_submatrices_not_calculated(int32_t unit, int32_t n) {
    const auto& v = mrmgcom1::vars();
    int32_t pos = 0;  // each variable's coefficients follow the one before's
    for (int32_t i = 1; i <= n; ++i) {
        for (int32_t k = pos + 1; k <= pos + v.ncsmvc(i); ++k) {
            const int32_t cs = v.csmvc(k);
            if (!v.csow(cs)) continue;
            axt_read::refuse(caller, unit, "CSMV",
                             "entry " + std::to_string(k) + " is " + std::to_string(cs) + ", coefficient '" +
                                 std::string(fixed::trim(v.csnam(cs))) + "' of the submatrices of variable '" +
                                 std::string(fixed::trim(v.vcnam(i))) +
                                 "', which header 'CSOW' marks never calculated, where the equations are built "
                                 "from it");
        }
        pos += v.ncsmvc(i);
    }
}

// A variable's levels coefficient holds its levels before the shocks, and the simulation updates
// it: the run calculates it first (the plan asks for it), so one that no statement calculates
// (CSOW) or that only the post-simulation part does (CSPI) does not fit its variable.
void refuse_levels_not_calculated(int32_t unit, int32_t n) {
    const auto& v = mrmgcom1::vars();
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t cs = v.vclev(i);
        if (cs < 1) continue;
        const bool never = v.csow(cs);
        if (!never && v.cspostsim(cs) == "n") continue;
        axt_read::refuse(caller, unit, "VCLV",
                         "entry " + std::to_string(i) + " is " + std::to_string(cs) + ", the levels coefficient '" +
                             std::string(fixed::trim(v.csnam(cs))) + "' of variable '" +
                             std::string(fixed::trim(v.vcnam(i))) + "', which " +
                             (never ? "header 'CSOW' marks never calculated"
                                    : "header 'CSPI' puts in the post-simulation part") +
                             ", where the run calculates a variable's levels before the shocks");
    }
}

void read_variables(int32_t unit) {
    auto& v = mrmgcom1::vars();
    auto& p = pvinc1::vars();
    const int32_t n = v.numvc;
    axt_read::texts(caller, unit, "VCNM", v.vcnam, n);
    axt_read::check_distinct(caller, unit, "VCNM", v.vcnam, n);
    axt_read::texts(caller, unit, "VCST", v.vcstat, n);
    axt_read::check_letters(caller, unit, "VCST", v.vcstat, n, {"c", "b", "o", "s", "B"});
    refuse_other_counts(unit, n);
    axt_read::ints(caller, unit, "VNIN", v.vcnind, n);
    axt_read::ints(caller, unit, "VSTN", v.vcstn, v.nvcstn);
    axt_read::check_numbers(caller, unit, "VSTN", v.vcstn, v.nvcstn, axt_read::sets());
    axt_read::run_starts(caller, unit, "VNIN", v.vcnind, n, lengths::mmind, v.nvcstn, v.vcstnp);
    axt_read::texts(caller, unit, "VCPG", v.vcpgch, n);
    axt_read::check_letters(caller, unit, "VCPG", v.vcpgch, n, {"y", "n"});
    axt_read::texts(caller, unit, "VCLB", v.vclb, n);
    axt_read::ints(caller, unit, "NCSV", v.ncsmvc, n);
    // The counts of each variable's coefficients run through CSMV: they must fit it.
    axt_read::checked_sum(caller, unit, "NCSV", v.ncsmvc, n, v.tcsmvc);
    axt_read::ints(caller, unit, "CSMV", v.csmvc, v.tcsmvc);
    axt_read::check_numbers(caller, unit, "CSMV", v.csmvc, v.tcsmvc, axt_read::coefficients());
    refuse_submatrices_not_calculated(unit, n);
    axt_read::ints(caller, unit, "VCLV", v.vclev, n);
    // -1: an ORIG_LEVEL constant, its value the text of VCLC.
    axt_read::check_numbers(caller, unit, "VCLV", v.vclev, n, {"a coefficient", 0, v.numcs, -1});
    axt_read::texts(caller, unit, "VCLC", v.vclevc, n);
    refuse_levels_not_numbers(unit, n);
    refuse_levels_not_calculated(unit, n);
    axt_read::texts(caller, unit, "VCVT", v.vcvpqtype, n);
    // The homogeneity routines know these classes only; another letter is damage to the file.
    axt_read::check_letters(caller, unit, "VCVT", v.vcvpqtype, n, {"v", "p", "q", "n", "u"});
    axt_read::ints(caller, unit, "VCBE", v.vcbseq, n);

    int32_t kcvc = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (v.vcstat(i) != "c") continue;
        if (++kcvc > p.numcvc || kcvc > p.cvcvpqtype.size()) break;
        p.cvcvpqtype(kcvc) = v.vcvpqtype(i);
    }

    // A variable is a percentage change or a change; the shocks and results switch on it.
    axt_read::texts(caller, unit, "VCTP", v.vctp, n);
    axt_read::check_letters(caller, unit, "VCTP", v.vctp, n, {"p", "c"});
    axt_read::texts(caller, unit, "VCHO", v.vchasios, n);
    axt_read::texts(caller, unit, "CVTP", p.cvctp, p.numcvc);
    axt_read::check_letters(caller, unit, "CVTP", p.cvctp, p.numcvc, {"p", "c"});
    axt_read::texts(caller, unit, "BVTP", p.bvctp, p.numbvc);
    axt_read::check_letters(caller, unit, "BVTP", p.bvctp, p.numbvc, {"p", "c"});
}

void read_equations(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numeq;
    axt_read::texts(caller, unit, "EQNM", v.eqnam, n);
    axt_read::check_distinct(caller, unit, "EQNM", v.eqnam, n);
    axt_read::texts(caller, unit, "EQLB", v.eqlb, n);
    axt_read::texts(caller, unit, "EQST", v.eqstat, n);
    axt_read::check_letters(caller, unit, "EQST", v.eqstat, n, {"c", "e", "b"});
    axt_read::ints(caller, unit, "ENIN", v.eqnind, n);
    axt_read::ints(caller, unit, "ESTN", v.eqstn, v.neqstn);
    axt_read::check_numbers(caller, unit, "ESTN", v.eqstn, v.neqstn, axt_read::sets());
    axt_read::run_starts(caller, unit, "ENIN", v.eqnind, n, lengths::mmind, v.neqstn, v.eqstnp);
    axt_read::texts(caller, unit, "EQPG", v.eqpgch, n);
    axt_read::check_letters(caller, unit, "EQPG", v.eqpgch, n, {"y", "n"});
    axt_read::ints(caller, unit, "ENSB", v.eqnsubmat, n);
    axt_read::ints(caller, unit, "EOIN", v.eqoccinfo, v.topeqoccinfo);
    axt_read::ints(caller, unit, "VOIN", v.vcoccinfo, v.topvcoccinfo);
    axt_read::ints(caller, unit, "VOSI", v.vcoccsinfo, v.topvcoccinfo);

    int32_t numceq = 0;
    for (int32_t i = 1; i <= n; ++i) numceq += v.eqstat(i) == "c" ? 1 : 0;
    v.numceq = numceq;
    axt_read::allocate_once(caller, v.ceqnam, numceq);
    int32_t k = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (v.eqstat(i) == "c") v.ceqnam(++k) = v.eqnam(i);
    }
    axt_read::allocate_once(caller, v.ceqrinfo, int64_t{numceq} * pvinc1::vars().numcvc);
    v.ceqrinfo.assign(v.ceqrinfo.size(), -1.0f);
}

// Each complementarity's kind, L, U or B (a kind without bounds computes no states, and its
// accurate run meets a matrix it cannot solve), and the bounds the kind needs: a form "s" (a
// number in its text field) or "a" (a coefficient).
void check_complementarity_bounds(int32_t unit, const pvcomp::variables& c) {
    for (int32_t k = 1; k <= c.numcp && k <= c.cpchar.size(); ++k) {
        const std::string text = fixed::make(c.cpchar(k), 63);
        const char kind = text[0];
        if (kind != 'L' && kind != 'U' && kind != 'B') {
            axt_read::refuse(caller, unit, "CPCH",
                             "entry " + std::to_string(k) + " gives the kind \"" + std::string(1, kind) +
                                 "\", not \"L\", \"U\" or \"B\"");
        }
        const auto check = [&](bool needed, char form, std::size_t field, std::string_view which) {
            if (!needed) return;
            const std::string entry = "entry " + std::to_string(k) + " ";
            if (form != 's' && form != 'a') {
                axt_read::refuse(caller, unit, "CPCH", entry + "gives the " + std::string(which) + " bound the form \"" +
                                                           std::string(1, form) + "\", not \"s\" or \"a\"");
            }
            bool ok = false;
            float value = 0.0f;
            std::string errmes(80, ' ');
            if (form == 's') kvchtr(fixed::trim(text.substr(field, 20)), ok, value, errmes);
            if (form == 's' && !ok) {
                axt_read::refuse(caller, unit, "CPCH", entry + "has no number for its " + std::string(which) + " bound");
            }
        };
        check(kind == 'L' || kind == 'B', text[1], 23, "lower");
        check(kind == 'U' || kind == 'B', text[2], 43, "upper");
    }
}

// The coefficient and variable numbers of each complementarity's CPIN column, as far as the
// routines read them: rows 8 and 10 may hold anything, the bound coefficients are read only
// where the kind and form in CPCH ask for them, rows 9 and 11 may be 0 (no such variable).
// Each complementarity has a dummy variable of its own (CPIN row 7), which the closure's
// presetting makes exogenous and the accurate run endogenous once: it is no other
// complementarity's dummy, nor the variable, the expression variable or a bound-difference
// variable (rows 3, 4, 9 and 11) of any, which the presetting or the user's closure make
// endogenous.
void refuse_shared_dummies(int32_t unit, const pvcomp::variables& c) {
    const auto& v = mrmgcom1::vars();
    std::map<int32_t, int32_t> first_with;  // dummy variable -> complementarity
    for (int32_t k = 1; k <= c.numcp && k <= c.cpint.size(); ++k) {
        const int32_t dummy = c.cpint(k)[6];
        const auto [at, added] = first_with.emplace(dummy, k);
        if (added) continue;
        axt_read::refuse(caller, unit, "CPIN",
                         "entries " + std::to_string(int64_t{at->second - 1} * 11 + 7) + " and " +
                             std::to_string(int64_t{k - 1} * 11 + 7) + " give complementarities " +
                             std::to_string(at->second) + " and " + std::to_string(k) + " the one dummy variable '" +
                             std::string(fixed::trim(v.vcnam(dummy))) + "', where each has its own");
    }
    const std::pair<int32_t, std::string_view> roles[] = {
        {3, "variable"}, {4, "expression variable"}, {9, "lower-bound-difference variable"},
        {11, "upper-bound-difference variable"}};
    for (int32_t k = 1; k <= c.numcp && k <= c.cpint.size(); ++k) {
        const int32_t dummy = c.cpint(k)[6];
        for (int32_t j = 1; j <= c.numcp && j <= c.cpint.size(); ++j) {
            for (const auto& [row, role] : roles) {
                if (c.cpint(j)[static_cast<std::size_t>(row - 1)] != dummy) continue;
                axt_read::refuse(caller, unit, "CPIN",
                                 "entries " + std::to_string(int64_t{j - 1} * 11 + row) + " and " +
                                     std::to_string(int64_t{k - 1} * 11 + 7) + " make variable '" +
                                     std::string(fixed::trim(v.vcnam(dummy))) + "' complementarity " +
                                     std::to_string(j) + "'s " + std::string(role) + " and complementarity " +
                                     std::to_string(k) + "'s dummy, where each dummy is no other variable");
            }
        }
    }
}

void check_complementarity_numbers(int32_t unit, const pvcomp::variables& c) {
    const auto& v = mrmgcom1::vars();
    const axt_read::number_range coefficient = axt_read::coefficients();
    const axt_read::number_range variable{"a variable", 1, v.numvc};
    const axt_read::number_range variable_or_none{"a variable", 0, v.numvc};
    for (int32_t k = 1; k <= c.numcp && k <= c.cpint.size() && k <= c.cpchar.size(); ++k) {
        const std::string text = fixed::make(c.cpchar(k), 63);
        const bool lower = (text[0] == 'L' || text[0] == 'B') && text[1] == 'a';
        const bool upper = (text[0] == 'U' || text[0] == 'B') && text[2] == 'a';
        const auto check = [&](int32_t row, const axt_read::number_range& range) {
            const int64_t entry = int64_t{k - 1} * 11 + row;
            axt_read::check_number(caller, unit, "CPIN", entry, c.cpint(k)[static_cast<std::size_t>(row - 1)], range);
        };
        check(1, coefficient);
        check(2, coefficient);
        // The variable's levels are taken over the expression's argument sets, one for each of
        // its own arguments.
        const int32_t levels = c.cpint(k)[0], expression = c.cpint(k)[1];
        if (v.csnind(levels) != v.csnind(expression)) {
            const auto name = [&](int32_t cs) { return "'" + std::string(fixed::trim(v.csnam(cs))) + "'"; };
            axt_read::refuse(caller, unit, "CPIN",
                             "entries " + std::to_string(int64_t{k - 1} * 11 + 1) + " and " +
                                 std::to_string(int64_t{k - 1} * 11 + 2) + " are coefficients " + name(levels) +
                                 " and " + name(expression) + ", with " + std::to_string(v.csnind(levels)) + " and " +
                                 std::to_string(v.csnind(expression)) +
                                 " argument sets, where a complementarity's levels and expression have as many");
        }
        if (lower) check(5, coefficient);
        if (upper) check(6, coefficient);
        // The updated values of the variable's and the expression's coefficients give the states
        // (every kind has bounds, as checked before), and those of a bound's coefficient that
        // holds the levels of a variable.
        for (const int32_t row : {1, 2, 5, 6}) {
            const int32_t cs = c.cpint(k)[static_cast<std::size_t>(row - 1)];
            const bool levels_bound = ((row == 5 && lower) || (row == 6 && upper)) && v.csdif(cs) > 0;
            if ((row > 2 && !levels_bound) || v.csiufm(cs) == "y") continue;
            axt_read::refuse(caller, unit, "CPIN",
                             "entry " + std::to_string(int64_t{k - 1} * 11 + row) + " is " + std::to_string(cs) +
                                 ", coefficient '" + std::string(fixed::trim(v.csnam(cs))) +
                                 "', which the simulation does not update (CSIU)");
        }
        check(3, variable);
        check(4, variable);
        check(7, variable);
        check(9, variable_or_none);
        check(11, variable_or_none);
    }
    refuse_shared_dummies(unit, c);
}

}  // namespace

void mgrxt2(int32_t axtun, std::string_view /*caller*/, bool pgdoeq, bool /*pgdsim*/, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGRXT2"};
    kv_callinfo::call_frame frame(name);
    axt_read::echo_off quiet;
    auto& v = mrmgcom1::vars();
    if (pgdoeq && v.numvc >= 1) read_variables(axtun);
    // A statement file that counts no variables still says how many are condensed.
    if (pgdoeq && v.numvc < 1) refuse_other_counts(axtun, 0);
    if (pgdoeq && v.numeq > 0) read_equations(axtun);
    auto& c = pvcomp::vars();
    axt_read::matrix(caller, axtun, "CPIN", c.cpint, c.numcp);
    axt_read::texts(caller, axtun, "CPCH", c.cpchar, c.numcp);
    check_complementarity_bounds(axtun, c);
    check_complementarity_numbers(axtun, c);
}
