// The packed store of set expressions: operator codes, the layout of terms and singleton
// names, growth, and the four headers of the table file written and read back (and read by
// the independent reader).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "har/har_test_files.h"
#include "har/put_routines.h"
#include "model/set_expressions.h"
#include "stop_cases.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::must_stop;

constexpr int32_t unit = 71;

class set_expressions : public har_test::har_test {
protected:
    std::string e = std::string(60, ' ');
    // Bound once and still used after reset_all, so a reset has to empty the store in place; a new
    // object would leave this reference on the old one.
    mgbas1::set_expressions& x = mgbas1::setexp();

    // Counts for `sets` sets and packed arrays of one entry, as a file without NTSE leaves them.
    void empty_store(int32_t sets) {
        mgbas1::mgantermnsing(sets, e);
        mgbas1::mgasetexparray(1, e);
        mgbas1::mgasetsingletonarray(1, e);
    }
    // setexp_term_skip gives the number of packed entries before the set's terms, which is also
    // the zero-based offset of its first term. A skip of 7 with a count of 3 copies offsets 7, 8
    // and 9.
    std::vector<int32_t> terms_of(int32_t setno) {
        const int32_t t = mgbas1::setexp_term_skip(setno, e);
        return {x.setexparray.store().begin() + t, x.setexparray.store().begin() + t + x.ntermssetexp(setno)};
    }
};

TEST_F(set_expressions, operator_codes_and_characters) {
    // The place in this string fixes the code: '(' in place 1 is -1, 'u' in place 3 is -3 and the
    // backslash in place 7 is -7. The loop checks both directions of the mapping.
    const std::string chars = "()ui+-\\";
    for (int32_t k = 1; k <= 7; ++k) {
        char c = ' ';
        EXPECT_TRUE(mgbas1::mgintissetop(-k, c, e));
        EXPECT_EQ(c, chars[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(mgbas1::mgsetopasint(c, e), -k);
    }
    // Zero, -20, -21 and a set number are not operators: the answer is false and the character is
    // blanked. It starts as 'x' so that a routine that left it alone would fail. The codes -8 and
    // -19 below stop the run instead.
    for (int32_t v : {0, -20, -21, 3}) {
        char c = 'x';
        EXPECT_FALSE(mgbas1::mgintissetop(v, c, e)) << v;
        EXPECT_EQ(c, ' ');
    }
    model_tests::expect_stops({
        {"reserved code", [](std::string& m) { char c; mgbas1::mgintissetop(-8, c, m); }, "E-Unexpected ThisOpInt",
         "MGSetOpAsChar"},
        {"code -19", [](std::string& m) { char c; mgbas1::mgintissetop(-19, c, m); }, "E-Unexpected ThisOpInt",
         "MGSetOpAsChar"},
        {"upper-case U", [](std::string& m) { mgbas1::mgsetopasint('U', m); }, "E-Unexpected ThisOp:U",
         "MGSetOpAsInt"},
    });
}

TEST_F(set_expressions, complement_of_a_singleton_in_a_union_is_packed_in_order) {
    empty_store(5);
    // Set 3 = "x" complemented in (set 4 UNION set 5); sets 1 and 2 have no expression.
    const std::vector<int32_t> terms{mgbas1::lbint, 4, mgbas1::unionint, 5, mgbas1::rbint, mgbas1::complementint,
                                     -(mgbas1::addforsingleton + 1)};
    // Seven terms do not fit in the one entry there is, so the array grows to the need times the
    // factor 2, which is 14. The factor 1 further down gives exactly the need.
    mgbas1::store_set_expression(3, terms, std::vector<std::string>{"x"}, 2, e);
    // A singleton is packed as minus the sum of addforsingleton and its number, here -(20 + 1) =
    // -21. That keeps names apart from the positive set numbers and from the operator codes -1 to
    // -7.
    EXPECT_EQ(terms_of(3), (std::vector<int32_t>{-1, 4, -3, 5, -2, -6, -21}));
    EXPECT_EQ(mgbas1::setexp_term_skip(3, e), 0);
    EXPECT_EQ(x.numsetsingleton(3), 1);
    EXPECT_EQ(x.setsingletonarray(1), "x           ");
    EXPECT_EQ(x.dimsetexparray, 14);  // twice what was needed
    // A set after it with no expression owns an empty stretch; the next one starts after set 3's terms.
    mgbas1::store_set_expression(5, std::vector<int32_t>{1, mgbas1::intersectint, 2}, {}, 2, e);
    // Seven terms of set 3 and none of set 4 come first. With three more the store uses 10 of its
    // 14 entries, so nothing has to grow and set 3 stays where it was.
    EXPECT_EQ(mgbas1::setexp_term_skip(5, e), 7);
    EXPECT_EQ(terms_of(5), (std::vector<int32_t>{1, -4, 2}));
    EXPECT_EQ(terms_of(3), (std::vector<int32_t>{-1, 4, -3, 5, -2, -6, -21}));
    // Without fast growth both arrays grow to what is needed.
    run_state::reset_all();
    empty_store(5);
    // The codes -21 and -22 name the first and second singleton, so the exact needs are three
    // terms and two names.
    mgbas1::store_set_expression(2, std::vector<int32_t>{-21, mgbas1::unionint, -22},
                                 std::vector<std::string>{"a", "b"}, 1, e);
    EXPECT_EQ(x.dimsetexparray, 3);
    EXPECT_EQ(x.dimsetsingletonarray, 2);
    EXPECT_EQ(terms_of(2), (std::vector<int32_t>{-21, mgbas1::unionint, -22}));
}

TEST_F(set_expressions, growth_keeps_entries_and_refuses_wrong_use) {
    mgbas1::mgantermnsing(5, e);
    for (int32_t s = 1; s <= 5; ++s) x.ntermssetexp(s) = s;
    mgbas1::mgrantermnsing(8, e);
    EXPECT_EQ(x.dimntermssetexp, 8);
    EXPECT_EQ(x.dimnumsetsingleton, 8);
    EXPECT_EQ(x.ntermssetexp.store(), (std::vector<int32_t>{1, 2, 3, 4, 5, 0, 0, 0}));
    // With true the stacks start at two entries, small enough to grow at once. With false, as in
    // fresh below, they start larger: a request for 100 operands or 20000 elements is refused
    // there as no increase.
    mgbas1::mgasetexpstack(true, e);
    EXPECT_EQ(x.dimsetexpstack, 2);
    EXPECT_EQ(x.dimsetexpeltstack, 2);
    x.setexpeltstack(2) = "b           ";
    mgbas1::mgrasetexpeltstack(5, e);
    EXPECT_EQ(x.setexpeltstack(2), "b           ");
    EXPECT_EQ(x.setexplongeltstack.size(), 5);

    // The size checks can be reached only with the arrays allocated. The capacity 4 matches the 4
    // asked for in the first two cases, since an equal size is refused too.
    const auto fresh = [] {
        std::string m(60, ' ');
        mgbas1::mgantermnsing(4, m);
        mgbas1::mgasetexparray(4, m);
        mgbas1::mgasetsingletonarray(4, m);
        mgbas1::mgasetexpstack(false, m);
    };
    model_tests::expect_stops(
        {
            {"counts same size", [](std::string& m) { mgbas1::mgrantermssetexp(4, m); },
             "E-Expect to be increasing size", "MGRANTermsSetExp"},
            {"terms same size", [](std::string& m) { mgbas1::mgrasetexparray(4, m); },
             "E-Expect to be increasing size", "MGRASetExpArray"},
            {"operand stack", [](std::string& m) { mgbas1::mgrasetexpstack(100, m); },
             "E-Expect to be increasing size", "MGRASetExpStack"},
            {"element stack", [](std::string& m) { mgbas1::mgrasetexpeltstack(20000, m); },
             "E-Expect to be increasing size", "MGRASetExpEltStack"},
            {"operator stack", [](std::string& m) { mgbas1::mgrasetexpopstack(1, m); },
             "E-Expect to be increasing size", "MGRASetExpOpStack"},
            {"stacks twice", [](std::string& m) { mgbas1::mgasetexpstack(false, m); },
             "(IOSTAT value is 5014.)", "MGASetExpStack"},
        },
        fresh);
    // No setup is passed here, so the arrays are missing and each growth routine has to say so
    // instead of allocating by itself.
    model_tests::expect_stops({
        {"counts missing", [](std::string& m) { mgbas1::mgrantermssetexp(4, m); },
         "E-Expect NTermsSetExp to be allocated", "MGRANTermsSetExp"},
        {"singletons missing", [](std::string& m) { mgbas1::mgranumsetsingleton(4, m); },
         "E-Expect NumSetSingleton to be allocated", "MGRANumSetSingleton"},
        {"terms missing", [](std::string& m) { mgbas1::mgrasetexparray(4, m); },
         "E-Expect SetExpArray to be allocated", "MGRASetExpArray"},
        {"names missing", [](std::string& m) { mgbas1::mgrasetsingletonarray(4, m); },
         "E-Expect SetSingletonArray to be allocated", "MGRASetSingletonArray"},
        {"stack missing", [](std::string& m) { mgbas1::mgrasetexpopstack(4, m); }, "E-Expect already allocated",
         "MGRASetExpOpStack"},
    });
}

// The headers the model compiler writes, read back into fresh tables and by the
// independent reader.
TEST_F(set_expressions, headers_round_trip) {
    empty_store(4);
    // The first store grows the terms to 2 x 5 = 10 entries and the second puts three more into
    // the free places, so 8 entries are in use and 2 are spare.
    mgbas1::store_set_expression(2, std::vector<int32_t>{1, mgbas1::plusint, -21, mgbas1::unionint, -22},
                                 std::vector<std::string>{"e1", "LongElement1"}, 2, e);
    mgbas1::store_set_expression(4, std::vector<int32_t>{2, mgbas1::relativecomplementint, 1}, {}, 2, e);
    ::har_test::open_har(unit, "sets.har", true);
    mgbas1::mgwrsetexpinfo(4, unit, e);
    ::har_test::close_har(unit);

    const auto r = test_support::run_child("/usr/bin/python3", {HAR_ORACLE, "dump", "sets.har"}, scratch.str());
    ASSERT_EQ(r.exit_status, 0) << r.err;
    for (const char* part : {"NTSE", "SXPA", "NSSG", "SSGA", "LongElement1"}) {
        EXPECT_TRUE(contains(r.out, part)) << part << "\n" << r.out;
    }

    // Copied before the reset, because x refers to the store that the reset empties.
    const std::vector<int32_t> terms = x.setexparray.store();
    run_state::reset_all();
    // There is room for six sets but the file has four, so the counts of sets 5 and 6 must stay 0.
    mgbas1::mgantermnsing(6, e);
    ::har_test::open_har(unit, "sets.har", false);
    mgbas1::mgrdsetexpinfo(4, unit, e);
    ::har_test::close_har(unit);
    EXPECT_EQ(x.ntermssetexp.store(), (std::vector<int32_t>{0, 5, 0, 3, 0, 0}));
    EXPECT_EQ(x.numsetsingleton.store(), (std::vector<int32_t>{0, 2, 0, 0, 0, 0}));
    // The array is sized by the counts, 5 + 3 = 8, so the writer's two spare entries do not come
    // back.
    EXPECT_EQ(x.dimsetexparray, 8);
    EXPECT_EQ(x.setexparray.store(), std::vector<int32_t>(terms.begin(), terms.begin() + 8));
    EXPECT_EQ(x.dimsetsingletonarray, 2);
    EXPECT_EQ(x.setsingletonarray(2), "LongElement1");
}

TEST_F(set_expressions, a_file_without_expressions) {
    // The first file holds an unrelated header and none of the four, the second is written from
    // zero counts; both must leave the same empty tables.
    for (const bool with_headers : {false, true}) {
        run_state::reset_all();
        mgbas1::mgantermnsing(3, e);
        if (with_headers) {
            mgbas1::mgasetexparray(1, e);
            mgbas1::mgasetsingletonarray(1, e);
            ::har_test::open_har(unit, "none.har", true);
            mgbas1::mgwrsetexpinfo(3, unit, e);
        } else {
            ::har_test::open_har(unit, "none.har", true);
            std::vector<int32_t> one{1};
            putiv(unit, "XXXX", one, 1, 1, 1, 1, "other", e);
        }
        ::har_test::close_har(unit);
        mgbas1::setexp().reset();
        mgbas1::mgantermnsing(3, e);
        // A stale count the reader has to overwrite; left in place it would claim nine terms for
        // set 2 in an array of one entry.
        x.ntermssetexp(2) = 9;
        ::har_test::open_har(unit, "none.har", false);
        mgbas1::mgrdsetexpinfo(3, unit, e);
        ::har_test::close_har(unit);
        EXPECT_EQ(x.ntermssetexp.store(), (std::vector<int32_t>{0, 0, 0})) << with_headers;
        EXPECT_EQ(x.dimsetexparray, 1);
        EXPECT_EQ(x.dimsetsingletonarray, 1);
    }
}

TEST_F(set_expressions, damaged_headers_are_refused) {
    // One damaged file. An empty list means that its header is not written, and header is the one
    // the message has to name.
    struct damage {
        std::vector<int32_t> counts, terms;
        const char* header;
        std::vector<int32_t> singletons = {};
        bool missing = false;  // the header is not on the file
    };
    // A header the counts come with and the file lacks ends the run as a read does, before the
    // arrays are sized from the counts (a billion terms or singletons asked for gigabytes); one
    // holding another number of values, or a value out of range, is a damaged file.
    for (const damage& d : {damage{{2, -5}, {}, "NTSE"}, damage{{1, 0}, {9}, "SXPA"},
                            damage{{1000000000, 0}, {}, "SXPA", {}, true}, damage{{0, 0}, {}, "SXPA", {}, true},
                            damage{{1, 0}, {1}, "SSGA", {1000000000, 1000000000}, true},
                            damage{{1, 0}, {1, 2}, "SXPA"}}) {
        run_state::reset_all();
        ::har_test::open_har(unit, "bad.har", true);
        putiv(unit, "NTSE", d.counts, 2, 1, 2, 1, "NTermsSetExp", e);
        if (!d.terms.empty()) {
            putiv(unit, "SXPA", d.terms, static_cast<int32_t>(d.terms.size()), 1,
                  static_cast<int32_t>(d.terms.size()), 1, "SetExpArray", e);
        }
        // The two counts of the SSGA case add up to 2000000000, which still fits in 32 bits, so
        // the missing header is what stops it and not an overflow.
        if (!d.singletons.empty()) putiv(unit, "NSSG", d.singletons, 2, 1, 2, 1, "NumSetSingleton", e);
        ::har_test::close_har(unit);
        mgbas1::mgantermnsing(2, e);
        ::har_test::open_har(unit, "bad.har", false);
        // With two sets, -5 is no count, 9 is no set number, and two terms on the file disagree
        // with a total count of 1. Counts of 0 and 0 still require SXPA once NTSE is there.
        const auto o = must_stop([&] { mgbas1::mgrdsetexpinfo(2, unit, e); });
        EXPECT_EQ(o.status, 1);
        if (d.missing) {
            EXPECT_TRUE(contains(o.out, std::string("There is no header '") + d.header + "' on the file.")) << o.out;
            EXPECT_TRUE(contains(o.out, "E-HEADER NOT FOUND")) << o.out;
        } else {
            EXPECT_TRUE(contains(o.out, std::string("E-Bad value in header ") + d.header + " of file bad.har"))
                << o.out;
        }
        ::har_test::close_har(unit);
    }
}

}  // namespace
