// Set formulas, assertions and zero-divide defaults in the description: a set whose members
// a set formula flags (its SET statement, the formula that follows it, the subset its flags
// fill), the assertion and the set formula as formulas with their markers, the coefficient
// a zero-divide default names; the refusals of sources that state them wrongly; and the
// files read back by the programs' readers, planned by the pass planner and run by the SET
// statement after the set formula's routine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_passes.h"
#include "description_files.h"
#include "driver/statement_frame.h"
#include "model/statement_plan.h"
#include "model/subset_maps.h"
#include "read_back_fixture.h"
#include "sets/element_store_startup.h"
#include "sets/set_statement.h"
#include "sets/set_statement_state.h"
#include "sets/subset_statements.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "tables/element_store.h"

namespace {

using describe::column;
using strings = std::vector<std::string>;
using ints = std::vector<int32_t>;

const column& header(const describe::description& d, const std::string& name) {
    for (const column& c : d.headers) {
        if (c.header == name) return c;
    }
    throw std::runtime_error("no header " + name);
}

// A workshop whose worn tools a set formula picks from the tools' wear.
const std::string workshop = R"({"model": "shop", "created": "at 10:00:00 on 01-JAN-2026",
  "files": [{"name": "SHOP"}, {"name": "LOG", "kind": "new"}],
  "coefficients": [{"name": "WEAR", "args": ["TOOLS"]}, {"name": "SPARE"}],
  "statements": [
    {"set": {"name": "TOOLS", "elements": ["saw", "drill", "lathe", "press"]}},
    {"read": "WEAR", "file": "SHOP", "header": "WEAR"},
    {"zerodivide": {}},
    {"assertion": {"label": "wear is not negative"}, "uses": ["WEAR"], "line": 30},
    {"set": {"name": "WORN", "label": "Tools to mend", "formula": true}},
    {"set_formula": {"set": "WORN", "big": "TOOLS", "subset": 1}, "uses": ["WEAR"], "line": 41,
     "tokens": [{"op": "ALL"}, {"index": "t"}, {"set": "TOOLS"}, {"condition": 1}, {"index": "t"}, {"op": ":="},
                {"coefficient": "WEAR"}, {"index": "t"}, {"op": "GT"}, {"real": "0.5"}]},
    {"subset": {"small": "WORN", "big": "TOOLS"}},
    {"formula": "SPARE", "uses": ["WEAR"]},
    {"zerodivide": {"case": "zero_by_zero", "value": "SPARE"}},
    {"zerodivide": {"case": "both", "value": "0.5"}},
    {"write": "WEAR", "file": "LOG", "header": "WEAR"}],
  "indices": ["t"]})";

TEST(describe_formula_kinds, tables_of_a_set_formula_an_assertion_and_zero_divide_defaults) {
    const describe::description d = describe::describe_source(workshop);
    strings kinds;
    for (const auto& m : d.statements) kinds.push_back(m.kind);
    EXPECT_EQ(kinds, (strings{"st", "rd", "zd", "fm", "st", "fm", "ss", "fm", "zd", "zd", "wr"}));
    EXPECT_EQ(header(d, "IGTP").texts, kinds);
    // Assertion, set formula and formula share the formulas' numbering.
    EXPECT_EQ(header(d, "IGTN").ints, (ints{1, 1, 1, 1, 2, 2, 1, 3, 2, 3, 1}));
    EXPECT_EQ(header(d, "NCSR").ints, (ints{0, 1, 0, 2, 0, 2, 0, 2, 1, 0, 1}));
    // -100 leads an assertion's list, -1 a set formula's (carried out once per run).
    EXPECT_EQ(header(d, "CSRI").ints, (ints{1, -100, 1, -1, 1, 2, 1, 2, 1}));
    EXPECT_EQ(header(d, "IGLN").ints.at(3), 30);
    EXPECT_EQ(header(d, "IGLN").ints.at(5), 41);
    EXPECT_EQ(header(d, "FMLC").ints, (ints{0, 0, 2}));
    EXPECT_EQ(header(d, "FMTP").texts, (strings{"u", "u", "u"}));
    EXPECT_EQ(d.head.numfm, 3);
    EXPECT_EQ(d.head.counts[12], 1);  // NUMAS
    EXPECT_TRUE(d.head.flags[15]);    // PGDOAS

    // The set: defined by a condition over TOOLS whose results fill subset 1.
    EXPECT_EQ(header(d, "STNM").texts, (strings{"TOOLS       ", "WORN        "}));
    EXPECT_EQ(header(d, "STZC").ints, (ints{0, -200}));
    EXPECT_EQ(header(d, "STIS").ints, (ints{0, -200}));
    EXPECT_EQ(header(d, "STIE").ints, (ints{0, -200}));
    EXPECT_EQ(header(d, "STSI").ints, (ints{0, 1}));
    EXPECT_EQ(header(d, "STEI").ints, (ints{0, 1}));
    EXPECT_EQ(header(d, "SZUB").ints, (ints{4, 4}));
    EXPECT_EQ(header(d, "ELST").texts, (strings{"f", "F"}));
    EXPECT_EQ(header(d, "STZS").texts, (strings{"f", "e"}));
    EXPECT_EQ(header(d, "ELAD").ints, (ints{1, 0}));
    EXPECT_EQ(header(d, "STEL").texts.size(), 4u);
    EXPECT_EQ(header(d, "SSLS").ints, (ints{2}));
    EXPECT_EQ(header(d, "SSBS").ints, (ints{1}));
    // The condition's tokens are the set formula's stored expression, under its number.
    EXPECT_NO_THROW((void)header(d, "FM2"));
}

// One change of the workshop source per case, and the one line that refuses it.
struct refusal {
    std::string what;
    std::vector<std::pair<std::string, std::string>> edits;  // text replaced, replacement
    std::string message;
};

std::string edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& [from, to] : edits) {
        const std::size_t at = text.find(from);
        if (at == std::string::npos) throw std::runtime_error("not in the source: " + from);
        text.replace(at, from.size(), to);
    }
    return text;
}

const std::vector<refusal> refusals = {
    {"no set formula follows",
     {{R"({"set_formula": {"set": "WORN", "big": "TOOLS", "subset": 1}, "uses")", R"({"assertion": {}, "uses")"}},
     "set 'WORN': no set formula follows its SET statement"},
    {"formula is not true", {{R"("formula": true)", R"("formula": false)"}}, "set 'WORN': 'formula' is true or absent"},
    {"formula and size", {{R"("formula": true)", R"("formula": true, "size": 3)"}},
     "set 'WORN': size is given by the definition"},
    {"formula and elements", {{R"("formula": true)", R"("formula": true, "elements": ["saw"])"}},
     "set 'WORN': give exactly one of elements, read, intertemporal, size_coefficient, expression, equal_to, "
     "product, formula"},
    {"set not defined by a formula", {{R"("set": "WORN", "big")", R"("set": "TOOLS", "big")"}},
     "statement 6 (set_formula), set_formula: set 'TOOLS' is not a set with \"formula\": true"},
    {"unknown set", {{R"("set": "WORN", "big")", R"("set": "BROKEN", "big")"}},
     "statement 6 (set_formula), set_formula: unknown set 'BROKEN'"},
    {"not right after its SET statement",
     {{R"({"set": {"name": "WORN", "label": "Tools to mend", "formula": true}},)",
       R"({"set": {"name": "WORN", "label": "Tools to mend", "formula": true}}, {"zerodivide": {}},)"}},
     "statement 7 (set_formula), set_formula: the set formula follows the SET statement of 'WORN' directly"},
    {"post_sim differs", {{R"("subset": 1}, "uses")", R"("subset": 1}, "post_sim": true, "uses")"}},
     "statement 6 (set_formula), set_formula: the set formula and the SET statement of 'WORN' differ in post_sim"},
    {"big set defined after", {{R"("big": "TOOLS")", R"("big": "WORN")"}},
     "statement 6 (set_formula), set_formula: the big set 'WORN' is defined after 'WORN'"},
    {"subset 0", {{R"("subset": 1})", R"("subset": 0})"}},
     "statement 6 (set_formula), set_formula: 'subset' is the number of a SUBSET statement, from 1"},
    {"subset missing", {{R"(, "subset": 1})", "}"}}, "statement 6 (set_formula), set_formula: 'subset' is missing"},
    {"subset past the last", {{R"("subset": 1})", R"("subset": 2})"}},
     "set 'WORN': the set formula of 'WORN' names subset 2, but there are 1"},
    {"subset of other sets", {{R"({"subset": {"small": "WORN", "big": "TOOLS"}})", R"({"subset": {"small": "TOOLS", "big": "WORN"}})"}},
     "set 'WORN': the set formula of 'WORN' fills subset 1, which is not 'WORN' in 'TOOLS'"},
    {"inside a loop",
     {{R"({"set": {"name": "WORN", "label": "Tools to mend", "formula": true}},)",
       R"({"loop": {"index": "t", "over": "TOOLS"}, "body": [{"set": {"name": "WORN", "formula": true}},)"},
      {R"({"real": "0.5"}]},)", R"({"real": "0.5"}]}]},)"}},
     "statement 7 (set_formula), set_formula: a set formula stands outside loops"},
    {"unknown key of a set formula", {{R"("subset": 1})", R"("subset": 1, "size": 2})"}},
     "statement 6 (set_formula), set_formula: unknown key 'size'"},
    {"unknown key of an assertion", {{R"("label": "wear is not negative")", R"("text": "x")"}},
     "statement 4 (assertion): unknown key 'text'"},
    {"zero-divide case", {{R"("case": "both")", R"("case": "all")"}},
     "statement 10 (zerodivide): 'case' must be zero_by_zero, nonzero_by_zero or both"},
    {"zero-divide value without case", {{R"({"zerodivide": {}})", R"({"zerodivide": {"value": "SPARE"}})"}},
     "statement 3 (zerodivide): 'value' needs 'case'"},
    {"zero-divide case without value", {{R"("case": "both", "value": "0.5")", R"("case": "both")"}},
     "statement 10 (zerodivide): 'value' is missing"},
    {"zero-divide default with arguments", {{R"("value": "SPARE")", R"("value": "WEAR")"}},
     "statement 9 (zerodivide): the default 'WEAR' is a real coefficient without arguments"},
    {"zero-divide default unknown", {{R"("value": "0.5")", R"("value": "0.5x")"}},
     "statement 10 (zerodivide): unknown coefficient '0.5x'"},
    {"zero-divide reads two", {{R"("value": "SPARE"})", R"("value": "SPARE"}, "uses": ["WEAR"])"}},
     "statement 9 (zerodivide): a zero-divide statement reads at most one coefficient"},
};

TEST(describe_formula_kinds, refuses_set_formulas_assertions_and_defaults_stated_wrongly) {
    for (const refusal& c : refusals) {
        SCOPED_TRACE(c.what);
        const std::string source = edited(workshop, c.edits);
        try {
            (void)describe::describe_source(source);
            ADD_FAILURE() << "accepted";
        } catch (const describe::source_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The program says the refusal in one line on standard error and writes no file.
TEST(describe_formula_kinds, the_program_refuses_in_one_line) {
    test_support::scratch_dir dir;
    std::ofstream(dir.file("shop.json")) << edited(workshop, {{R"("subset": 1})", R"("subset": 2})"}});
    const auto run = test_support::run_child(DESCRIBE_PROGRAM, {"shop.json", "shop"}, dir.str());
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "describe: shop.json: set 'WORN': the set formula of 'WORN' names subset 2, but there are 1\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("shop.axs")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("shop.axt")));
}

using describe_test::read_back;

// Read back as a program reads its files: the planner carries out the set formula and the
// assertion, the set formula's routine flags the members, and the SET statement makes the
// set of them. Disabled while the table reader refuses the statement list's markers (-1,
// -100) and a formula without a left-hand coefficient (FMLC 0).
TEST_F(read_back, a_set_formula_runs_and_its_set_statement_makes_the_set) {
    read(workshop);
    ASSERT_EQ(v.numig, 11);
    // The element names the start-up moves into the store, and the names' codes kept.
    int32_t el2un = 0;
    mgrfe(axtun, v.mmnst, v.numst, v.stelst, v.stadd, v.stszub, el2un, errmes);
    mgtem(v.mmnst, v.numst, v.stelst, v.stadd, v.stszub, el2un, errmes);
    for (int32_t s = 1; s <= v.numst; ++s) v.stelstorig(s) = v.stelst(s);
    mgmels(v.mmnst, v.numst, v.stelst, errmes);
    EXPECT_EQ(trimmed(v.igtp, 11), (strings{"st", "rd", "zd", "fm", "st", "fm", "ss", "fm", "zd", "zd", "wr"}));
    EXPECT_EQ(first(v.fmlscn, 3), (ints{0, 0, 2}));
    EXPECT_EQ(v.stiscn(2), -200);
    EXPECT_EQ(v.stisin(2), 1);
    EXPECT_EQ(v.stiein(2), 1);
    EXPECT_EQ(fixed::trim(v.stelstorig(2)), "F");

    // The preliminary pass of a run that writes and tests assertions.
    statement_plan::request r;
    r.numigo = v.numig;
    r.dowr = r.dowro = r.doas = r.doaso = true;
    r.prelim = r.dopre = true;
    mgrftd(r, errmes);
    // The set formula runs once, in this pass, and what it reads is read; the formula runs
    // for the zero-divide default that names its coefficient; the write and the assertion
    // follow what is computed.
    EXPECT_EQ(trimmed(v.doig, 11), (strings{"n", "y", "n", "y", "n", "y", "n", "y", "n", "n", "y"}));
    EXPECT_EQ(fixed::trim(v.cscalc(1)), "y");

    // The SET statements of the pass, around the set formula's routine; the subset maps'
    // store starts small, as in a preliminary pass.
    pvinc6::allssm("p", 1, errmes);
    pvinc1::run().prelim = true;
    set_statement::vars().runtel = true;
    set_statement::vars().runtss = true;
    const auto first_set = run_state::run([&] { mgst("mg", 1, true, errmes); });
    ASSERT_EQ(first_set.status, -1) << first_set.out;
    ASSERT_EQ(v.ssz(1), 4);
    const std::vector<bool> members = {false, true, false, true};
    const statement_frame::routine_statement sf{statement_frame::routine_kind::set_formula, "WORN", 6, 2, 41,
                                                false, v.igtbn(7), v.stisin(2)};
    const auto flags = run_state::run([&] {
        statement_frame::run_routine(sf, axtun, errmes, [&](statement_frame::formula& f) {
            for (int32_t k = 1; k <= statement_frame::extent(1); ++k) f.set_flag(k, members[static_cast<std::size_t>(k - 1)]);
        });
    });
    ASSERT_EQ(flags.status, -1) << flags.out;
    const auto worn = run_state::run([&] { mgst("mg", 5, true, errmes); });
    ASSERT_EQ(worn.status, -1) << worn.out;
    ASSERT_EQ(v.ssz(2), 2);
    strings names;
    for (int32_t k = 1; k <= v.ssz(2); ++k) names.emplace_back(fixed::trim(pvinc3::vars().stel(v.stadd(2) + k - 1)));
    EXPECT_EQ(names, (strings{"drill", "press"}));
    EXPECT_EQ(statement_frame::mapped(1, 1), 2);
    EXPECT_EQ(statement_frame::mapped(1, 2), 4);
    // The SUBSET statement after them finds the set inside its big set.
    const auto subset = run_state::run([&] { mgniss(7, errmes); });
    ASSERT_EQ(subset.status, -1) << subset.out;
    EXPECT_EQ(statement_frame::mapped(1, 1), 2);
    EXPECT_EQ(statement_frame::mapped(1, 2), 4);

    // A later step: the set formula is done, the assertion is tested again.
    pvinc1::run().prelim = false;
    statement_plan::request later = r;
    later.prelim = false;
    later.kstep = 2;
    mgrftd(later, errmes);
    EXPECT_EQ(trimmed(v.doig, 11), (strings{"n", "y", "n", "y", "n", "n", "n", "y", "n", "n", "n"}));
}

}  // namespace
