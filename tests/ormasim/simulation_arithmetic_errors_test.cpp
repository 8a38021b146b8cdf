// Runs of the main model on data that drive a formula numbered above 100 and a submatrix to a
// refused division or logarithm: the arithmetic-error report prints the failing operands and
// the whole statement from the stored expressions of the table file, and the run ends with
// status 1.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "simulation_fixture.h"
#include "support/framed_records.h"
#include "support/text_search.h"

namespace ormasim_run {
namespace {

// The values of header `name` of the example's data file, changed in place in a copy of it in
// `dir`: the header is one full block of reals, its values the body of its last record.
void change_values(const fs::path& dir, const std::string& name, const std::vector<float>& values) {
    const std::string path = (dir / "data.har").string();
    std::string bytes = test_support::read_file(path);
    const std::vector<std::size_t> at = test_support::record_bodies(bytes);
    const auto length = [&](std::size_t k) {
        int32_t n = 0;
        std::memcpy(&n, bytes.data() + at[k] - 4, 4);
        return static_cast<std::size_t>(n);
    };
    std::size_t k = 0;
    while (k < at.size() && !(length(k) == 4 && bytes.compare(at[k], 4, name) == 0)) ++k;
    ASSERT_LT(k, at.size()) << name;
    std::size_t last = k + 1;
    while (last + 1 < at.size() && length(last + 1) != 4) ++last;
    ASSERT_EQ(length(last), 8 + 4 * values.size()) << name << ": not one full block";
    std::memcpy(bytes.data() + at[last] + 8, values.data(), 4 * values.size());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class arithmetic_errors : public simulation {
protected:
    using change = std::pair<std::string, std::vector<float>>;
    // A run in its own directory `sub`, on the example's files with `changes` made to the data.
    test_support::child_result run_changed(const std::string& sub, const std::vector<change>& changes) {
        const fs::path where = dir_->path() / sub;
        fs::create_directories(where / "tmp");
        for (const char* f : {"sets.har", "par.har", "data.har"}) {
            fs::copy_file(dir_->path() / f, where / f, fs::copy_options::overwrite_existing);
        }
        for (const auto& [header, values] : changes) change_values(where, header, values);
        std::ofstream(where / "run.cmf") << command_file("run", "johansen", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n");
        return test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "run.cmf"}, where.string(), "",
                                       {"TEMP=" + (where / "tmp").string()});
    }
    test_support::child_result run_changed(const std::string& sub, const std::string& header,
                                           const std::vector<float>& values) {
        return run_changed(sub, {{header, values}});
    }
    // Header `header` of the example's data with the values at `entries` replaced.
    change changed(const std::string& header, const std::vector<std::pair<std::size_t, float>>& entries) {
        std::vector<float> values = headers("data.har").at(header).reals();
        for (const auto& [at, value] : entries) values.at(at) = value;
        return {header, values};
    }
    // Amber's saving the negative of its state spending, summed as the formulas sum it.
    change no_state_net_spending_in_amber() {
        auto data = headers("data.har");
        const std::vector<float> d = data.at("D023").reals(), m = data.at("D024").reals();
        double sum = 0.0;
        for (std::size_t g = 0; g < d.size() / 3; ++g) sum += static_cast<double>(d[g] + m[g]);
        return changed("D039", {{0, -static_cast<float>(sum)}});
    }
    // The households' expansion parameters AUX00115 (NONFUELS by lands) zero in amber.
    change no_expansion_in_amber() {
        std::vector<float> values = headers("data.har").at("D115").reals();
        std::fill(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 3), 0.0f);
        return {"D115", values};
    }
    // The trade margins on every flow (VTMFSD) zero.
    change no_margins() {
        std::vector<float> values = headers("data.har").at("D235").reals();
        std::fill(values.begin(), values.end(), 0.0f);
        return {"D235", values};
    }
    // The emission headers with amber's entries (the first third: lands are the last
    // dimension) zero.
    std::vector<change> no_emissions_in_amber() {
        std::vector<change> out;
        for (const char* h : {"D046", "D048", "D050", "D052", "D054", "D056", "D058", "D060"}) {
            std::vector<float> values = headers("data.har").at(h).reals();
            for (std::size_t k = 0; k < values.size() / 3; ++k) values[k] = 0.0f;
            out.emplace_back(h, values);
        }
        return out;
    }
    // Amber's saving the negative of its private and state spending, each summed as the
    // formulas sum them (a good's spending its domestic plus its imported purchases, in
    // single precision): its income, their sum, is exactly 0 while each share of it is a
    // nonzero over zero.
    change no_income_in_amber() {
        auto data = headers("data.har");
        const auto spending = [&](const char* home, const char* imported) {
            const std::vector<float> d = data.at(home).reals(), m = data.at(imported).reals();
            double sum = 0.0;
            for (std::size_t g = 0; g < d.size() / 3; ++g) sum += static_cast<double>(d[g] + m[g]);
            return static_cast<float>(sum);
        };
        const float spent = spending("D029", "D030") + spending("D023", "D024");
        return changed("D039", {{0, -spent}});
    }
    static void expect_lines(const test_support::child_result& r, const std::vector<std::string>& lines) {
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        const std::string words = test_support::squeezed(r.out);
        for (const std::string& line : lines) EXPECT_TRUE(contains(words, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out, "is not on the auxiliary table file")) << r.out;
        EXPECT_FALSE(contains(r.out, "Suppressing the fatal error")) << r.out;
    }
};

// Formula 166: XWCONSHR(c,r) = CONSHR(c,r) * AUX00115(c,r) / UELASPRIV(r), where UELASPRIV is
// the share-weighted sum of AUX00115 over the households' top level: with AUX00115 zero in
// amber the quotient is 0/0, which the formula does not allow.
TEST_F(arithmetic_errors, a_formula_numbered_above_100_prints_its_operands_and_its_statement) {
    std::vector<float> expansion = headers("data.har").at("D115").reals();
    const std::size_t items = expansion.size() / 3;  // NONFUELS by the three lands
    for (std::size_t c = 0; c < items; ++c) expansion[c] = 0.0f;
    const auto r = run_changed("formula", "D115", expansion);
    expect_lines(r, {"Error doing formula for coefficient \"XWCONSHR\", at line 2695 in the MIR file.",
                     "Division of zero by zero when this is not allowed.",
                     "index \"r\" from set \"LANDS\", value \"amber\" (element 1)",
                     "Expression for numerator is: CONSHR(c,r) * AUX00115(c,r) "
                     "Expression for the denominator is: UELASPRIV(r) "
                     "Expression being evaluated is: (ALL,c,NONFUELS) (ALL,r,LANDS) XWCONSHR(c,r) = "
                     "CONSHR(c,r) * AUX00115(c,r) / UELASPRIV(r)",
                     "[Have written Coefficient values to headers \"0001\" to \"0003\""});
}

// Refused quotients of formulas whose walk to the failing division closes a sum (one with a
// condition among them), a bracket or a quantifier's condition, or forms an earlier quotient,
// or whose divisor names a set element: amber's haulage is entry 6 of a goods-by-lands header
// and entry 0 of a NONFUELS-by-lands one.
TEST_F(arithmetic_errors, refused_quotients_print_the_operands_found_by_the_walk) {
    struct row {
        std::string name;
        std::vector<change> changes;
        std::vector<std::string> lines;
    };
    const std::vector<row> rows = {
        // No private purchase of haulage in amber (CONSHR 0 there) and its substitution
        // parameter 1 (ALPHA 0): APE's diagonal divides ALPHA by CONSHR after the sum over
        // NONFUELS, which the walk closes on its way.
        {"ape",
         {changed("D029", {{6, 0.0f}}), changed("D030", {{6, 0.0f}}), changed("D168", {{0, 1.0f}})},
         {"Error doing formula for coefficient \"APE\", at line 2653 in the MIR file.",
          "Division of zero by zero when this is not allowed.",
          "Expression for numerator is: ALPHA(c,r) Expression for the denominator is: CONSHR(c,r)"}},
        // No state purchase of haulage (the state's one non-energy good) in amber: the
        // divisor is the non-energy composite, named by its element.
        {"gshneny",
         {changed("D023", {{6, 0.0f}}), changed("D024", {{6, 0.0f}})},
         {"Error doing formula for coefficient \"GSHNENY\", at line 3182 in the MIR file.",
          "Division of zero by zero when this is not allowed.",
          "Expression for numerator is: VGP(c,r) Expression for the denominator is: VGPS(\"nest_nonenrg\",r)"}},
        // No emission in amber, the one land of its bloc: the bloc's tax level divides the
        // sum over its lands (a sum with a condition) by the bloc's emissions.
        {"nctaxlevb", no_emissions_in_amber(),
         {"Error doing formula for coefficient \"NCTAXLEVB\", at line 4675 in the MIR file.",
          "Division of zero by zero when this is not allowed.",
          "index \"b\" from set \"BLOCS\", value \"north\" (element 1)",
          "Expression for numerator is: SUM(s,LANDS: MAPB(s) EQ $POS(b , BLOCS ) , NCTAXLEV(s) * CO2T(s)) "
          "Expression for the denominator is: CO2TB(b)"}},
        // No income in amber: the scaling factor's second quotient, the income at the start
        // over the income, is 0/0 (the shares of it are each a nonzero over zero, which their
        // formulas allow); the walk to it forms the first quotient, and the product waits for
        // the bracket that holds the second.
        {"evscalfact", {no_income_in_amber()},
         {"Error doing formula for coefficient \"EVSCALFACT\", at line 5831 in the MIR file.",
          "Division of zero by zero when this is not allowed.",
          "index \"r\" from set \"LANDS\", value \"amber\" (element 1)",
          "Expression for numerator is: INCOMEEV(r) Expression for the denominator is: INCOME(r)"}},
        // Amber's saving the negative of its state spending (its income then its private
        // spending alone, the state's and the saving's shares of it opposite), its households'
        // expansion parameters zero (so UELASPRIV is 0) and its distribution parameters summing
        // to 0: the utility elasticity is 0/0. The walk closes the bracket of the numerator
        // before it reaches the division, and the bracket leaves nothing in the numerator's text.
        {"utilelas", {no_state_net_spending_in_amber(), no_expansion_in_amber(), changed("D160", {{0, 0.0f}})},
         {"Error doing formula for coefficient \"UTILELAS\", at line 2571 in the MIR file.",
          "Division of zero by zero when this is not allowed.",
          "index \"r\" from set \"LANDS\", value \"amber\" (element 1)",
          "Expression for numerator is: UELASPRIV(r) * XSHRPRIV(r) + XSHRGOV(r) + XSHRSAVE(r) "
          "Expression for the denominator is: DPARSUM(r)",
          "Expression being evaluated is: (ALL,r,LANDS) UTILELAS(r) = {UELASPRIV(r) * XSHRPRIV(r) + "
          "XSHRGOV(r) + XSHRSAVE(r)} / DPARSUM(r)"}},
        // No trade margins anywhere: where a flow carries no margin (all of them) the margin's
        // share is the world's use of that margin over all margins used, 0/0. The formula's
        // last quantifier has a condition, which the walk hands to the quantifier before it
        // reaches the division.
        {"vtfsd_msh", {no_margins()},
         {"Error doing formula for coefficient \"VTFSD_MSH\", at line 3688 in the MIR file.",
          "Division of zero by zero when this is not allowed.",
          "Expression for numerator is: VTMUSE(m) Expression for the denominator is: VTUSE",
          "Expression being evaluated is: (ALL,m,CARRIAGE) (ALL,c,GOODS) (ALL,s,LANDS) "
          "(ALL,d,LANDS: VTFSD(c, s,d) EQ 0 ) VTFSD_MSH(m,c,s,d) = VTMUSE(m) / VTUSE"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const auto r = run_changed(c.name, c.changes);
        std::vector<std::string> lines = c.lines;
        lines.push_back("[Have written Coefficient values to headers \"0001\" to");
        expect_lines(r, lines);
        EXPECT_FALSE(contains(r.out, "Extra info about the error not found")) << r.out;
    }
}

// No import of peat into amber from any source (VCIF is goods by source by destination): the
// condensation formula C00636 = -1 / VMCIF divides by zero, and the walk to the division takes
// the sign of its numerator. VMCIF alone is written to the Assert Fail file.
TEST_F(arithmetic_errors, a_refused_quotient_with_a_signed_numerator_prints_the_sign) {
    const auto r = run_changed("c00636", {changed("D043", {{0, 0.0f}, {7, 0.0f}, {14, 0.0f}})});
    expect_lines(r, {"Error doing formula for coefficient \"C00636\", introduced during condensation.",
                     "Division by zero when this is not allowed.", "numerator=-1.000000",
                     "Expression for numerator is: -1 Expression for the denominator is: VMCIF(c,d)",
                     "Expression being evaluated is: (ALL,c,GOODS) (ALL,d,LANDS) C00636(c,d) = -1 / VMCIF(c,d)",
                     "[Have written Coefficient values to header \"0001\" of file \"run-assert-arith-fail.har\".]"});
    EXPECT_FALSE(contains(r.out, "Extra info about the error not found")) << r.out;
}

// The submatrix of kb in E_qinv divides by NETINV = REGINV - VDEP; with VDEP equal to
// REGINV in amber (REGINV summed as the formulas sum it) the divisor is 0.
TEST_F(arithmetic_errors, a_submatrix_prints_its_term) {
    auto data = headers("data.har");
    const std::vector<float> home = data.at("D035").reals(), imported = data.at("D036").reals();
    std::vector<float> wear = data.at("D040").reals();
    const std::size_t goods = home.size() / wear.size();
    double invest = 0.0;
    for (std::size_t g = 0; g < goods; ++g) invest += static_cast<double>(home[g] + imported[g]);
    wear[0] = static_cast<float>(invest);
    const auto r = run_changed("submatrix", "D040", wear);
    expect_lines(r, {"Error doing submatrix for variable \"kb\", in equation \"E_qinv\".",
                     "Division by zero when this is not allowed.",
                     "index \"r\" from set \"LANDS\", value \"amber\" (element 1)",
                     "Expression being evaluated is: (ALL,r,LANDS) -{[1 - AUX00272] * VDEP(r)} / NETINV(r) * kb(r)",
                     "[Have written Coefficient values to headers \"0001\" to \"0003\""});
}

// The submatrix of dpsave in E_u takes LOGE of UTILSAVE. With the saving parameter dpsave
// endogenous (swapped with svqty) and amber's population nine times as large, the first Euler
// step drives amber's UTILSAVE to -3, and the second step's submatrix refuses its logarithm:
// the report prints the operand, and the Assert Fail file holds the coefficients of the term
// (no variable, as for any submatrix), UTILSAVE with the operand printed.
TEST_F(arithmetic_errors, a_submatrix_refuses_the_logarithm_of_a_negative_number) {
    const std::string shocks = "swap dpsave = svqty ;\nshock pop(\"amber\") = 800 ;\n";
    const auto r = run("run", command_file("run", "euler", "2", shocks), {}, "logarithm");
    expect_lines(r, {"Error doing submatrix for variable \"dpsave\", in equation \"E_u\".",
                     "Attempt to take LOGE of zero or of a negative number.", "value of LOGE argument is -3.000000",
                     "index \"r\" from set \"LANDS\", value \"amber\" (element 1)",
                     "Expression being evaluated is: (ALL,r,LANDS) -{LOGE[UTILSAVE(r)] * DPARSAVE(r) * dpsave(r)}",
                     "[Have written Coefficient values to headers \"0001\" to \"0002\"",
                     "(E-loge of zero or of a negative number)"});
    auto h = headers("run-assert-arith-fail.har", "logarithm");
    EXPECT_EQ(h.size(), 2u);
    EXPECT_TRUE(h["0001"].has("coefficient DPARSAVE")) << h["0001"].head;
    EXPECT_TRUE(h["0002"].has("coefficient UTILSAVE")) << h["0002"].head;
    ASSERT_FALSE(h["0002"].reals().empty());
    EXPECT_EQ(h["0002"].reals()[0], -3.0f);
    EXPECT_FALSE(fs::exists(in("logarithm") + "/run.sl4"));
}

// Formula 40, VCB(i,j) = VDB(i,j) + SUM(l,LANDS, VXSB(i,j,l)) + ..., refuses nothing: with every
// export flow VXSB near the largest real its sum overflows single precision, and the
// arithmetic-problem check after the formula reports the statement with its expression (the
// line breaks of the printed text leave a blank after some commas) and writes the values of
// VXSB, VST and VDB.
TEST_F(arithmetic_errors, an_overflow_in_a_formula_that_refuses_nothing_prints_its_statement) {
    std::vector<float> exports = headers("data.har").at("D041").reals();
    for (float& x : exports) x = 3.0e38f;
    const auto r = run_changed("overflow", "D041", exports);
    expect_lines(r, {"Arithmetic error report",
                     "arithmetic overflow This occurred doing formula for coefficient \"VCB\", at line 1280 in the "
                     "MIR file. Expression being evaluated is: (ALL,i,GOODS) (ALL,j,LANDS) VCB(i,j) = VDB(i,j) + "
                     "SUM(l,LANDS,VXSB(i, j,l)) + SUM(m,CARRIAGE: $POS(m , GOODS ) EQ $POS(i , GOODS ) , VST(m, j))",
                     "[Have written Coefficient values to headers \"0001\" to \"0003\""});
}

// The investment rules' switch (P06 of the parameters, one integer) at -2147483647: the
// submatrix of E_qinv takes 1 minus it, which 32 bits cannot hold; the guarded integer
// operation flags it and the check after the submatrix reports an integer overflow.
TEST_F(arithmetic_errors, an_integer_that_overflows_in_a_submatrix_is_reported) {
    const fs::path where = dir_->path() / "integer";
    files_with_switch(dir_->path(), where, -2147483647);
    std::ofstream(where / "run.cmf") << command_file("run", "johansen", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n");
    const auto r = test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "run.cmf"}, where.string(), "",
                                           {"TEMP=" + (where / "tmp").string()});
    expect_lines(r, {"Arithmetic error report",
                     "%% Have encountered the following arithmetic problem(s) integer overflow This occurred doing "
                     "submatrix for variable \"kb\", in equation \"E_qinv\".",
                     "(E-Arithmetic problem - integer overflow)"});
    EXPECT_FALSE(fs::exists(where / "run.sl4"));
}

// The condensation formula C00690(i,r) = -1 / ID01(VXW(i,r)) refuses nothing (ID01 makes a
// zero divisor 1), but peat's exports from amber worth 1e-40 in all (VFOB is goods by source
// by destination) make the quotient overflow: the report prints the statement with its
// function, the function's argument in brackets.
TEST_F(arithmetic_errors, an_overflow_in_a_condensation_formula_prints_its_function) {
    const auto r = run_changed("function", {changed("D042", {{0, 1.0e-40f}, {21, 0.0f}, {42, 0.0f}})});
    expect_lines(r, {"arithmetic overflow This occurred doing formula for coefficient \"C00690\", introduced during "
                     "condensation. Expression being evaluated is: (ALL,i1,GOODS) (ALL,i2,LANDS) C00690(i1,i2) = "
                     "-1 / ID01{VXW(i1,i2)}",
                     "[Have written Coefficient values to header \"0001\""});
}

}  // namespace
}  // namespace ormasim_run
