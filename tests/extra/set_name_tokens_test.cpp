/*
 * Checks how a name in a statement is turned into a set number by mrsmst, and into an element
 * number with its set by mrscen. Both read the set table and report through the message text, the
 * error counts and the flags of the parser state, where currentpostsim decides which sets may be
 * used. When a set's names are known only at run time, mrscen cannot look the element up, so it
 * declares a set holding just that element and a subset of the original. Later calls search those
 * sets first, which makes the order of calls within a test matter.
 */
#include "extra/set_name_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/units.h"
#include "extra/quantifiers.h"
#include "names_fixture.h"

namespace {

using subsets_fixture::set_row;

// 1 REG fixed (usa, eu, row), 2 COM fixed, 3 TIME intertemporal, 4 NONE without elements,
// 5 FIRM and 6 HH with names known only at run time, 7 PS a post-simulation set.
const std::vector<set_row> model_sets = {
    {"REG", "n", "f", {"usa", "eu", "row"}},
    {"COM", "n", "f", {"food", "nails"}},
    {"TIME", "i", "i", {}},
    {"NONE", "n", "u", {}},
    {"FIRM", "n", "r", {}},
    {"HH", "n", "E", {}},
    {"PS", "n", "f", {"p1"}, "y"},
};

class set_name_tokens_test : public names_fixture::names_test {
protected:
    void SetUp() override {
        names_test::SetUp();
        sets(model_sets);
        // Resizing keeps the entries already there and fills the rest with blank names, leaving
        // room for the elements that mrscen adds.
        setelt.resize(store_capacity, fixed::blanks(12));
        statement("x ;");
    }
    static constexpr int32_t store_capacity = 100;
    // This initialiser runs at construction, before SetUp, which is why SetUp makes the same
    // statement again.
    const parser_state::statement_text st = statement("x ;");

    // Starting at -1 shows whether mrscen wrote its results, since 0 is its answer for an element
    // it refuses.
    struct element_found {
        int32_t eltno = -1;
        int32_t elstno = -1;
    };
    element_found element(const std::string& name, int32_t exsetn) {
        element_found e;
        mrscen(name, exsetn, e.eltno, e.elstno, 1, element_store_ref{tpstel, store_capacity, &setelt}, st, errmes);
        return e;
    }
    // The messages only grow, so the new ones are whatever follows the text saved earlier.
    std::string messages_since(const std::string& before) { return inf_text().substr(before.size()); }
};

TEST_F(set_name_tokens_test, set_names_are_found_in_any_case) {
    index_stack stack;
    // One index is on the stack, and mrsmst records the set found in that top entry.
    stack.tpinsk = 1;
    int32_t setno = -1;
    mrsmst("com", 1, setno, st, errmes, &stack);
    EXPECT_EQ(setno, 2);
    EXPECT_EQ(stack.set(1), 2);
    EXPECT_TRUE(parser_state::vars().semok);

    mrsmst("CONS", 1, setno, st, errmes, &stack);
    EXPECT_EQ(setno, 0);
    // The stack entry gets -1 for an unknown set while the returned number is 0.
    EXPECT_EQ(stack.set(1), -1);
    EXPECT_EQ(inf_text(), " Unknown set.\n");
    EXPECT_FALSE(parser_state::vars().kvok);
}

TEST_F(set_name_tokens_test, post_simulation_sets_only_in_post_simulation_statements) {
    int32_t setno = 0;
    mrsmst("ps", 1, setno, st, errmes);
    // The set's number is returned even though its use is refused, so the error count is what
    // tells the two apart.
    EXPECT_EQ(setno, 7);
    EXPECT_EQ(inf_text(), " This set \"PS\" is a Postsim one, so is  only allowed in Postsim statements.\n");
    EXPECT_EQ(parser_state::vars().nsmer, 1);

    parser_state::vars().currentpostsim = "y";
    mrsmst("PS", 1, setno, st, errmes);
    EXPECT_EQ(setno, 7);
    EXPECT_EQ(parser_state::vars().nsmer, 1);

    // Any value other than the expected ones is an internal error that stops the run, not a
    // message about the statement.
    parser_state::vars().currentpostsim = "?";
    const auto o = run_state::must_stop([&] { mrsmst("PS", 1, setno, st, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(run_state::contains(o.out, "E-Unexpected value of CurrentPostsim:?")) << o.out;
}

TEST_F(set_name_tokens_test, elements_of_sets_with_fixed_names) {
    const auto e = element("EU", 1);
    EXPECT_EQ(e.eltno, 2);
    // A set with fixed names is itself the set returned, and eltno is the place in it: eu is
    // second in REG.
    EXPECT_EQ(e.elstno, 1);
    EXPECT_TRUE(parser_state::vars().semok);

    struct refused {
        std::string name;
        int32_t exsetn;
        std::string message;
        int32_t nsyer;  // a syntax error rather than a semantic one
    };
    // The second name has 13 characters, one more than an element name may hold, and the third
    // starts with a digit.
    const std::vector<refused> cases = {
        {"food", 1, " Expected an element of the set 'REG'.\n", 0},
        {"abcdefghijklm", 1, "", 1},  // refused by the name check before the set is looked at
        {"2usa", 1, "", 1},
        {"t1", 4, " No elements of the set 'NONE' have been declared.\n", 0},
        {"t1", 3, " Intertemporal elements of intertemporal sets are not\n  allowed as arguments.\n", 0},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one parser state, so the errors are compared by their increase.
        const int32_t nsyer = parser_state::vars().nsyer;
        const std::string before = inf_text();
        const auto r = element(c.name, c.exsetn);
        EXPECT_EQ(r.eltno, 0);
        EXPECT_EQ(r.elstno, 0);
        EXPECT_EQ(parser_state::vars().nsyer - nsyer, c.nsyer);
        if (c.nsyer == 0) {
            EXPECT_EQ(messages_since(before), c.message);
        } else {
            // One line: a blank and the reason the name check gives.
            const std::string line = messages_since(before);
            EXPECT_TRUE(line.starts_with(" ") && line.find('\n') == line.size() - 1) << line;
        }
    }
    // None of the refused names may leave a one-element set behind.
    EXPECT_EQ(mrmgcom1::vars().numst, 7);
}

TEST_F(set_name_tokens_test, elements_of_run_time_sets_become_one_element_subsets) {
    auto& m = mrmgcom1::vars();
    const int32_t numig = m.numig;
    const auto first = element("Acme", 5);
    // The element is number 1 because it is counted in its new set 8, not in FIRM.
    EXPECT_EQ(first.eltno, 1);
    EXPECT_EQ(first.elstno, 8);
    EXPECT_EQ(m.numst, 8);
    EXPECT_EQ(m.stnam(8), fixed::make("S@Acme", 12));
    EXPECT_EQ(m.stelst(8), "f");
    EXPECT_EQ(m.stszub(8), 1);
    EXPECT_EQ(m.stszst(8), "f");
    EXPECT_EQ(m.stadd(8), tpstel);
    EXPECT_EQ(m.sttp(8), "n");
    EXPECT_EQ(m.stpostsim(8), "n");
    EXPECT_EQ(m.stlb(8), fixed::make("Set with one element Acme, a subset of FIRM", 80));
    // Store positions count from 1 and the vector from 0.
    EXPECT_EQ(setelt.at(static_cast<std::size_t>(tpstel - 1)), fixed::make("Acme", 12));
    EXPECT_EQ(m.numss, 1);
    EXPECT_EQ(m.ssltsn(1), 8);
    EXPECT_EQ(m.ssbgsn(1), 5);
    EXPECT_EQ(m.sstp(1), "e");
    EXPECT_EQ(m.sspostsim(1), "n");
    // The new set and its subset each get an entry in the statement table, the set first.
    ASSERT_EQ(m.numig, numig + 2);
    EXPECT_EQ(m.igtp(numig + 1), "st");
    EXPECT_EQ(m.igtbn(numig + 1), 8);
    EXPECT_EQ(m.igtp(numig + 2), "ss");
    EXPECT_EQ(m.igtbn(numig + 2), 1);
    EXPECT_TRUE(parser_state::vars().semok);

    // The same element of the same set again: the set made before, nothing added.
    const int32_t stored = tpstel;
    const auto again = element("ACME", 5);
    EXPECT_EQ(again.eltno, 1);
    EXPECT_EQ(again.elstno, 8);
    EXPECT_EQ(m.numst, 8);
    EXPECT_EQ(m.numss, 1);
    EXPECT_EQ(tpstel, stored);

    // The same name for an unrelated run-time set: a second set under a numbered name.
    const auto other = element("acme", 6);
    // HH is another set, so set 8 cannot serve. S@acme would equal S@Acme when case is ignored, so
    // the new set gets a numbered name.
    EXPECT_EQ(other.elstno, 9);
    EXPECT_EQ(m.stnam(9), fixed::make("S@xxxx1", 12));
    EXPECT_EQ(m.ssbgsn(2), 6);
}

TEST_F(set_name_tokens_test, long_element_names_share_their_set_name_stem) {
    auto& m = mrmgcom1::vars();
    EXPECT_EQ(element("abcdefghij01", 5).elstno, 8);
    EXPECT_EQ(element("abcdefghij02", 5).elstno, 9);
    // The prefix S@ leaves room for 10 of the 12 characters, so all three elements would be
    // S@abcdefghij. The first takes that name and the others get xxxx1 and xxxx2.
    EXPECT_EQ(m.stnam(8), "S@abcdefghij");
    EXPECT_EQ(m.stnam(9), fixed::make("S@xxxx1", 12));
    EXPECT_EQ(element("abcdefghij03", 5).elstno, 10);
    EXPECT_EQ(m.stnam(10), fixed::make("S@xxxx2", 12));
}

TEST_F(set_name_tokens_test, post_simulation_one_element_sets_are_not_reused_outside_post_simulation) {
    auto& m = mrmgcom1::vars();
    parser_state::vars().currentpostsim = "y";
    EXPECT_EQ(element("acme", 5).elstno, 8);
    EXPECT_EQ(m.stpostsim(8), "y");
    EXPECT_EQ(m.sspostsim(1), "y");
    // Set 8 was made as a post-simulation set, which an ordinary statement may not use, so the
    // same element gets a second set.
    parser_state::vars().currentpostsim = "n";
    EXPECT_EQ(element("acme", 5).elstno, 9);
    EXPECT_EQ(m.stnam(9), fixed::make("S@xxxx1", 12));
}

TEST_F(set_name_tokens_test, element_file_is_searched_and_extended) {
    // The start-up's element file: one 52-character record per store position.
    constexpr int32_t eltun = 77;
    units::open_options o;
    o.status = units::file_status::new_file;
    o.form = units::file_form::unformatted;
    o.access = units::file_access::direct;
    o.recl = 52;
    ASSERT_EQ(units::open(eltun, "elements.tmp", o), 0);
    // The names are copied to the file before the store is cleared below, since the file is then
    // their only source.
    for (int32_t p = 1; p <= tpstel; ++p) {
        const std::string record = setelt.at(static_cast<std::size_t>(p - 1)) + fixed::blanks(40);
        ASSERT_EQ(units::write_direct(eltun, p, std::as_bytes(std::span(record.data(), record.size()))), 0);
    }
    parser_state::vars().eltun = eltun;
    setelt.clear();  // only the file is read

    EXPECT_EQ(element("ROW", 1).eltno, 3);
    EXPECT_EQ(element("nails", 2).eltno, 2);
    const auto made = element("acme", 5);
    EXPECT_EQ(made.elstno, 8);
    std::string record(52, ' ');
    // Making the set moved tpstel to its new record, so this reads the one just added.
    ASSERT_EQ(units::read_direct(eltun, tpstel, std::as_writable_bytes(std::span(record.data(), record.size()))), 0);
    // A record holds the name twice, first in 12 characters and then in 40, which gives the length
    // of 52.
    EXPECT_EQ(record, fixed::make("acme", 12) + fixed::make("acme", 40));
    EXPECT_EQ(element("Acme", 5).elstno, 8);
    EXPECT_EQ(mrmgcom1::vars().numst, 8);
}

// A full table of subsets grows for the subset of the set of one element; an element store
// that the table file says is of a kind it cannot be stops the run.
TEST_F(set_name_tokens_test, a_full_subset_table_grows_and_a_wrong_kind_stops_the_run) {
    auto& t = mrmgcom1::vars();
    // Setting the capacity to the number in use makes the next subset the one that has to enlarge
    // the table.
    t.mmnss = t.numss;  // no room for a subset
    element("acme", 5);
    EXPECT_EQ(t.numst, 8);
    EXPECT_GE(t.mmnss, t.numss);
    EXPECT_EQ(t.ssbgsn(t.numss), 5);

    run_state::reset_exit_settings();
    const auto unexpected = run_state::must_stop([&] {
        // food is a real element of COM, so the altered kind is the only reason for the stop.
        fixed::assign(mrmgcom1::vars().stelst(2), "k");
        element("food", 2);
    });
    EXPECT_EQ(unexpected.status, 4);
    EXPECT_TRUE(run_state::contains(unexpected.out, "STELST(EXSETN)=k")) << unexpected.out;
    EXPECT_TRUE(run_state::contains(unexpected.out, "E-Unexpected STELST")) << unexpected.out;
}

}  // namespace
