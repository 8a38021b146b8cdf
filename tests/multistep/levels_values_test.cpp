// Levels values of the levels variables (pre- and post-simulation) and the record lengths
// of the updated text files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "multistep/levels_values.h"
#include "multistep/text_record_lengths.h"
#include "statements/statement_model.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;

// Set ZON (hill, vale); coefficient 1 STOCK(ZON) = 200, 50. Variables: 1 q(ZON) "c" levels
// STOCK, 2 d "b" constant 5.0, 3 w(ZON) omitted with levels STOCK, 4 u(ZON) "c" no levels,
// 5 k "b" constant 1.0, 6 z "s" constant 7. Result columns: q q d u u k.
class levels_values : public statement_model::test {
protected:
    void SetUp() override {
        statement_model::test::SetUp();
        // Sets come first because the {1} in the coefficient and variable entries refers to set 1,
        // ZON.
        statement_model::add_sets({{"ZON", {"hill", "vale"}}});
        statement_model::add_coefficients({{"STOCK", {1}}});
        statement_model::add_variables({{"q", {1}}, {"d", {}}, {"w", {1}}, {"u", {1}}, {"k", {}}, {"z", {}}},
                                       {"c", "b", "o", "c", "b", "s"});
        auto& m = mrmgcom1::vars();
        // A positive entry is the number of the levels coefficient, 0 means no levels and -1 a
        // constant read from vclevc. w has an entry too, but its omitted status keeps it out of
        // the results.
        m.vclev = {1, -1, 1, 0, -1, -1};
        m.ncp = {2, 1, 2, 2, 1, 1};
        m.vclevc.assign(6, fixed::blanks(16));
        m.vclevc(2) = fixed::make("5.0", 16);
        m.vclevc(5) = fixed::make("1.0", 16);
        m.vclevc(6) = fixed::make("7", 16);
        // The hook stands in for the coefficient store: slot 1 gets the address of the fixture's
        // own stock, two values long, so stock must outlive the call.
        program_hooks::vars().mgctp = [this](int32_t, auto& cvrp, auto&, auto&, auto&, std::string&) {
            cvrp.slot(1) = {stock.data(), 1, {2}};
        };
    }
    std::vector<float> stock{200.0f, 50.0f};
};

TEST_F(levels_values, pre_simulation_levels_packed_and_per_result_column) {
    std::vector<float> prelev(5, -1.0f);
    std::vector<float> levres(7, -1.0f);
    mgorlv(false, 6, 7, levres, 5, prelev, errmes);
    // The spare fifth slot keeps its -1, so nothing is written past the fourth value. u has no
    // levels and leaves no gap in the packed form: k follows d directly.
    EXPECT_EQ(prelev, (std::vector<float>{200.0f, 50.0f, 5.0f, 1.0f, -1.0f}));
    // By result column every component keeps its place, so the two of u get 1.0E10 to mark that
    // they have no levels.
    EXPECT_EQ(levres, (std::vector<float>{200.0f, 50.0f, 5.0f, 1.0E10f, 1.0E10f, 1.0f, -1.0f}));
    // Only prelev: levres stays as it is.
    std::vector<float> prelvi(4, 0.0f);
    std::vector<float> untouched(6, -3.0f);
    mgorlv(true, 6, 0, untouched, 4, prelvi, errmes);
    EXPECT_EQ(prelvi, (std::vector<float>{200.0f, 50.0f, 5.0f, 1.0f}));
    EXPECT_EQ(untouched, std::vector<float>(6, -3.0f));
}

TEST_F(levels_values, refused_calls_of_the_pre_simulation_levels) {
    std::vector<float> prelev(4), levres(6);
    EXPECT_TRUE(contains(must_stop([&] { mgorlv(false, 6, 4, levres, 4, prelev, errmes); }).out, "E-DLEVRES problem"));
    mrmgcom1::vars().vclevc(5) = fixed::make("one", 16);
    EXPECT_TRUE(contains(must_stop([&] { mgorlv(true, 6, 0, levres, 4, prelev, errmes); }).out,
                         "E-VCLEVC conversion error"));
    // A levels coefficient with fewer values than its variable has components.
    mrmgcom1::vars().vclevc(5) = fixed::make("1.0", 16);
    // STOCK becomes a scalar, so its one value cannot serve the two components of q.
    statement_model::add_coefficients({{"STOCK", {}}});
    EXPECT_TRUE(contains(must_stop([&] { mgorlv(true, 6, 0, levres, 4, prelev, errmes); }).out,
                         "E-Levels coefficient size problem"));
}

struct final_case {
    const char* what;
    std::vector<float> endsol;  // q q d u u k
    std::vector<float> post;    // q q d k
};

TEST_F(levels_values, post_simulation_levels_from_the_cumulative_results) {
    const auto& m = mrmgcom1::vars();
    // One letter for each variable in the results, q d u k in that order; w and z have none. p
    // applies a percentage to the old level, c adds the change itself.
    const std::vector<std::string> bvctp{"p", "c", "p", "c"};
    const std::vector<float> prelev{200.0f, 50.0f, 5.0f, 1.0f};
    // In the first row 200 raised by 10 per cent is 220, 50 less 100 per cent is 0, 5 - 2 = 3 and
    // 1 + 0.5 = 1.5. Columns 4 and 5 belong to u, which has no levels, so the 99s in the second
    // row go nowhere.
    const final_case cases[] = {
        {"10 per cent and -100 per cent, change -2 and 0.5", {10, -100, -2, 3, 4, 0.5f}, {220, 0, 3, 1.5f}},
        {"no change", {0, 0, 0, 99, 99, 0}, {200, 50, 5, 1}},
        {"-50 per cent, change 2.5 and -1", {-50, 1, 2.5f, 0, 0, -1}, {100, 50.5f, 7.5f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No expected result is -9, so a slot left unwritten shows.
        std::vector<float> pstlev(4, -9.0f);
        mgfnlv(true, "post", 6, 6, m.ncp.store(), m.vcstat.store(), m.vclev.store(), 4, bvctp, 6, c.endsol, 6, {},
               4, prelev, pstlev, errmes);
        EXPECT_EQ(pstlev, c.post);
    }
}

TEST_F(levels_values, refused_calls_of_the_post_simulation_levels) {
    const auto& m = mrmgcom1::vars();
    std::vector<float> endsol(6), prelev(4), pstlev(4);
    auto call = [&](bool jstpst, const char* which, std::vector<std::string> bvctp) {
        return must_stop([&] {
                   mgfnlv(jstpst, which, 6, 6, m.ncp.store(), m.vcstat.store(), m.vclev.store(), 4, bvctp, 6, endsol,
                          6, {}, 4, prelev, pstlev, errmes);
               }).out;
    };
    const std::vector<std::string> good{"p", "c", "p", "c"};
    // "change" does not go with jstpst true, nor "post" with false: both are refused as calls.
    // "pre" gets past that pairing and fails on the word itself. In the last call the type n of d
    // fits neither the percentage nor the change rule.
    EXPECT_TRUE(contains(call(true, "change", good), "E-Unexpected call to MGFNLV"));
    EXPECT_TRUE(contains(call(false, "post", good), "E-Unexpected call to MGFNLV"));
    EXPECT_TRUE(contains(call(true, "pre", good), "E-Unexpected WHICH"));
    EXPECT_TRUE(contains(call(true, "post", {"p", "n", "p", "c"}), "E-Unexpected TYPE,VCLEV"));
}

class text_record_lengths : public run_state::test {};

TEST_F(text_record_lengths, raised_by_spreadsheet_reads_then_in_characters) {
    struct record_case {
        const char* what;
        std::vector<std::string> rdtxor;
        std::vector<int32_t> rdfln, rddrls;
        std::vector<int32_t> flrls, expected;
    };
    // A length n becomes 16 n + 1: 25 gives 401, 401 gives 6417, 500 gives 8001. Before that, a
    // read of type s raises its file's length if it asks for more, so 500 replaces 401 but 30 does
    // not; the 900 of type r and the 10 of type c are ignored. A length still 0 stays 0.
    const record_case cases[] = {
        {"a figure of 25, a file without one", {}, {}, {}, {25, 0}, {401, 0}},
        {"the opened file's 401 converted again", {}, {}, {}, {401}, {6417}},
        {"a spreadsheet read asks for more", {"s", "r"}, {1, 2}, {500, 900}, {401, 0}, {8001, 0}},
        {"a spreadsheet read asking for less", {"s"}, {1}, {30}, {401}, {6417}},
        {"a file read only in column order keeps 0", {"c", "s"}, {2, 1}, {10, 3}, {0, 0}, {49, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // That the conversion was made is remembered outside flrls, so without this reset the
        // cases after the first would come back unconverted.
        run_state::reset_all();  // each case a run of its own
        std::vector<int32_t> flrls = c.flrls;
        std::string errmes = fixed::blanks(256);
        const auto numrd = static_cast<int32_t>(c.rdtxor.size());
        const auto numfl = static_cast<int32_t>(flrls.size());
        mgrlut(numrd, numrd, c.rdtxor, c.rdfln, c.rddrls, numfl, numfl, flrls, errmes);
        EXPECT_EQ(flrls, c.expected);
        // The first subinterval redone meets the first pass again: nothing more is converted.
        mgrlut(numrd, numrd, c.rdtxor, c.rdfln, c.rddrls, numfl, numfl, flrls, errmes);
        EXPECT_EQ(flrls, c.expected);
    }
}

TEST_F(text_record_lengths, a_spreadsheet_read_from_the_terminal_is_refused) {
    const std::vector<std::string> rdtxor{"s"};
    // File number -1 means the terminal, which has no entry in flrls to raise, so the read must
    // stop the run instead of being used as an index.
    const std::vector<int32_t> rdfln{-1}, rddrls{4};
    std::vector<int32_t> flrls{0};
    std::string errmes = fixed::blanks(256);
    const auto stopped = must_stop([&] { mgrlut(1, 1, rdtxor, rdfln, rddrls, 1, 1, flrls, errmes); });
    EXPECT_EQ(stopped.status, 1);
    EXPECT_TRUE(contains(stopped.out, "READ number 1 reads from the terminal")) << stopped.out;
    EXPECT_TRUE(contains(stopped.out, "E-FLNO out of range")) << stopped.out;
}

}  // namespace
