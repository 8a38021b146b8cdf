// Set expressions of "xset" statements: the stored terms, the SUBSET statements their form
// implies (checked against the sets' values computed here), and their errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/set_expressions.h"
#include "set_definitions_fixture.h"

namespace {

using pairs = std::vector<std::pair<int32_t, int32_t>>;
using values = std::set<std::string>;

// The sets of the fixture by name, with their elements.
const std::vector<std::pair<std::string, std::vector<std::string>>> known_sets = {
    {"A", {"a1", "a2", "a3", "a4"}},  // 1
    {"B", {"a1", "a2"}},              // 2
    {"C", {"a2", "a3", "c9"}},        // 3
    {"D", {"a1"}},                    // 4
};
// These numbers continue after the four known sets and must follow the order in which SetUp adds K
// and time. The next free number, 7, goes to the set that a test defines.
constexpr int32_t set_k = 5;     // unknown elements, declared a subset of A
constexpr int32_t set_time = 6;  // intertemporal
constexpr int32_t new_set = 7;

// The value of an expression whose tokens are separated by blanks: operators apply from
// left to right without precedence, brackets group, quoted names are single elements.
class evaluator {
public:
    // Brackets need blanks around them here, since "(A" would be read as one unknown name; the
    // parser itself has no such need.
    explicit evaluator(const std::string& text) {
        std::istringstream in(text);
        for (std::string t; in >> t;) tokens_.push_back(t);
    }
    values value() { return expression(); }

private:
    values expression() {
        values v = operand();
        // A closing bracket ends the loop but is left in place, and operand steps over it after
        // the nested call.
        while (pos_ < tokens_.size() && tokens_[pos_] != ")" && tokens_[pos_] != ";") {
            const std::string op = tokens_[pos_++];
            const values w = operand();
            values r;
            if (op == "UNION" || op == "+") {
                r = v;
                r.insert(w.begin(), w.end());
            } else if (op == "INTERSECT") {
                // The set algorithms need sorted input, which std::set provides.
                std::set_intersection(v.begin(), v.end(), w.begin(), w.end(), std::inserter(r, r.end()));
            } else {
                // Both "-" and "\" end up here. They give the same value and differ only in what
                // the parser demands of the second operand.
                std::set_difference(v.begin(), v.end(), w.begin(), w.end(), std::inserter(r, r.end()));
            }
            v = r;
        }
        return v;
    }
    values operand() {
        const std::string t = tokens_[pos_++];
        if (t == "(") {
            values v = expression();
            ++pos_;
            return v;
        }
        // The quotes are cut off, so "z9" with its quotes becomes the single element z9.
        if (t.front() == '"') return {t.substr(1, t.size() - 2)};
        for (const auto& [name, elements] : known_sets)
            if (name == t) return values(elements.begin(), elements.end());
        ADD_FAILURE() << "no set " << t;
        return {};
    }
    std::vector<std::string> tokens_;
    std::size_t pos_ = 0;
};

class set_expressions : public set_definitions_test::set_definitions_fixture {
protected:
    void SetUp() override {
        set_definitions_fixture::SetUp();
        for (const auto& [name, elements] : known_sets) add_set(name, elements);
        add_set("K", {}, "u");
        add_set("time", {"t0", "t1"});
        fixed::assign(mrmgcom1::vars().sttp(set_time), "i");
        // These two are subsets 1 and 2, so the subsets implied by a statement start at 3. B in A
        // lets A - B pass, and K in A lets A - K be taken as a complement.
        add_subset(2, 1);      // B in A
        add_subset(set_k, 1);  // K in A
    }

    // Gives the elements behind a set number so that a subset pair can be checked by value. It
    // serves sets 1 to 4 and the new set; for K or time the at call throws.
    values of(int32_t setno, const values& new_value) const {
        if (setno == new_set) return new_value;
        const auto& elements = known_sets.at(static_cast<std::size_t>(setno - 1)).second;
        return values(elements.begin(), elements.end());
    }

    // The terms of all sets lie in one array in set order, so the counts of the earlier sets are
    // added up to find where this set's terms begin.
    std::vector<int32_t> stored_terms(int32_t setno) const {
        const auto& x = mgbas1::setexp();
        int32_t skip = 0;
        for (int32_t s = 1; s < setno; ++s) skip += x.ntermssetexp(s);
        std::vector<int32_t> terms;
        for (int32_t k = 1; k <= x.ntermssetexp(setno); ++k) terms.push_back(x.setexparray(skip + k));
        return terms;
    }
};

// In terms a positive number is a set, -1 and -2 are the brackets, and -3 to -7 are UNION,
// INTERSECT, "+", "-" and "\". A quoted element is -20 minus its place among the set's quoted
// elements, so the first is -21.
struct expression_case {
    const char* expression;
    std::vector<int32_t> terms;
    pairs subsets;  // implied, in the order added
};

TEST_F(set_expressions, terms_and_implied_subsets_that_hold) {
    const int32_t n = new_set;
    // The subsets follow from the form, read from left to right. C UNION A INTERSECT B means (C
    // UNION A) INTERSECT B, which is a1 and a2, so it lies in B and nothing is implied for C or A.
    // A bracketed operand adds no subset of its own, and A INTERSECT ( B UNION C ) yields none at
    // all.
    const expression_case cases[] = {
        {"A UNION B", {1, -3, 2}, {{1, n}, {2, n}}},
        {"A INTERSECT C", {1, -4, 3}, {{n, 1}, {n, 3}}},
        {"( A UNION B ) INTERSECT C", {-1, 1, -3, 2, -2, -4, 3}, {{n, 3}}},
        {"A - D \\ B", {1, -6, 4, -7, 2}, {{n, 1}}},
        {"A INTERSECT ( B UNION C )", {1, -4, -1, 2, -3, 3, -2}, {}},
        {"A - B", {1, -6, 2}, {{n, 1}}},
        {"A \\ C", {1, -7, 3}, {{n, 1}}},
        {"D + C", {4, -5, 3}, {{4, n}, {3, n}}},
        {"C UNION A INTERSECT B", {3, -3, 1, -4, 2}, {{n, 2}}},
        {"A UNION \"z9\"", {1, -3, -21}, {{1, n}}},
        {"( \"a1\" )", {-1, -21, -2}, {}},
        {"( A \\ C ) UNION D", {-1, 1, -7, 3, -2, -3, 4}, {{4, n}}},
        {"A - ( C INTERSECT B )", {1, -6, -1, 3, -4, 2, -2}, {{n, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        SetUp();
        const int32_t before = mrmgcom1::vars().numss;
        const auto out = parse(std::string("n = ") + c.expression + " ;");
        ASSERT_TRUE(committed()) << inf_text();
        const auto& m = mrmgcom1::vars();
        EXPECT_EQ(m.numst, n);
        EXPECT_EQ(code(out.stcui), "e");
        // Every operand set has stored elements: the set is worked out now, its elements
        // written at the top of the element file.
        const values value = evaluator(c.expression).value();
        EXPECT_EQ(code(out.szst), "f");
        EXPECT_EQ(m.stelst(n), "f");
        EXPECT_EQ(m.stszub(n), static_cast<int32_t>(value.size()));
        EXPECT_EQ(tpstel, m.stadd(n) + m.stszub(n) - 1);
        values written;
        // Collecting into a set ignores the order of writing. A name written twice would still
        // show, because the set would then be smaller than the size checked above.
        for (int32_t k = 0; k < m.stszub(n); ++k) written.insert(element(m.stadd(n) + k));
        EXPECT_EQ(written, value);
        EXPECT_EQ(out.iscn, -150);
        EXPECT_EQ(out.iecn, -150);
        EXPECT_EQ(stored_terms(n), c.terms);
        const pairs added = subsets_after(before);
        EXPECT_EQ(added, c.subsets);
        // The two entries taken off are the subsets declared in SetUp.
        EXPECT_EQ(m.numig - 2, static_cast<int32_t>(added.size()));
        if (!added.empty()) {
            EXPECT_EQ(out.tbn2, m.numss);
        }
        // Comparing with the expected pairs is not enough, since the table itself could be wrong;
        // each pair must also hold for the computed elements.
        for (const auto& [small, big] : added) {
            const values s = of(small, value), b = of(big, value);
            EXPECT_TRUE(std::includes(b.begin(), b.end(), s.begin(), s.end())) << small << " in " << big;
        }
        TearDown();
    }
}

TEST_F(set_expressions, quoted_elements_are_stored_with_the_set) {
    parse("n = A UNION \"z9\" UNION \"AVeryLongElementName\" ;");
    ASSERT_TRUE(committed()) << inf_text();
    const auto& x = mgbas1::setexp();
    ASSERT_EQ(x.numsetsingleton(new_set), 2);
    EXPECT_EQ(x.setsingletonarray(1), fixed::make("z9", 12));
    // Stored names are 12 characters wide: z9 is padded with blanks, and this name of 20
    // characters is cut after its twelfth.
    EXPECT_EQ(x.setsingletonarray(2), "AVeryLongEle");
    EXPECT_EQ(stored_terms(new_set), (std::vector<int32_t>{1, -3, -21, -3, -22}));
}

TEST_F(set_expressions, errors_commit_nothing) {
    struct entry {
        const char* body;
        const char* message;
    };
    const entry cases[] = {
        {"n = A - D ;", " Set 'D' is not a subset of set 'A'."},
        {"n = A - C ;", "  since element \"c9\" is in first set above but not in second."},
        {"n = A + B ;", " Problem forming disjoint union of sets \"A\" and \"B\""},
        {"n = ( A UNION B ) + C ;", " Problem forming disjoint union of expressions"},
        {"n = \"a1\" ;", "Expecting set operator or ) as part of set expression."},
        {"n = A UNION ;", "Expecting set name or element or ( as part of set expression."},
        {"n = A UNION B ) ;", " Is no earlier matching \"(\""},
        {"n = ( A UNION B ;", " Bracket mismatch problem in set expression."},
        {"n = A UNION K ;", " Sets in set expression statements must have element names."},
        {"n = K UNION A ;", "   But this set 'K' has unknown elements."},
        {"n = A - K - B ;", "   But this set 'K' has unknown elements."},
        {"n = A UNION time ;", " Intertemporal sets are not allowed in SET statements"},
        {"n = A UNION nothing ;", " Unknown set."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        SetUp();
        parse(c.body);
        const std::string inf = inf_text();
        const auto& m = mrmgcom1::vars();
        EXPECT_FALSE(committed());
        EXPECT_EQ(m.numst, 6);
        EXPECT_EQ(m.numss, 2);
        EXPECT_EQ(m.numig, 2);
        EXPECT_NE(inf.find(c.message), std::string::npos) << inf;
        TearDown();
    }
}

// Names read from a file at run time are not in the element file yet: the expression waits
// for its run-time SET statement.
TEST_F(set_expressions, an_operand_read_from_a_file_leaves_the_set_to_run_time) {
    add_set("R", {"a1", "r2"}, "r");
    // R has taken number 7, so the set defined here is 8 and new_set does not apply.
    const int32_t n = mrmgcom1::vars().numst + 1;
    const int32_t top = tpstel;
    const auto out = parse("n = A UNION R ;");
    ASSERT_TRUE(committed()) << inf_text();
    EXPECT_EQ(code(out.szst), "e");
    EXPECT_EQ(mrmgcom1::vars().stelst(n), "E");
    // No names are written for the new set, so the top of the element file stays where it was.
    EXPECT_EQ(tpstel, top);
}

TEST_F(set_expressions, complement_of_a_set_with_unknown_elements) {
    const auto out = parse("n = A - K ;");
    ASSERT_TRUE(committed()) << inf_text();
    const auto& m = mrmgcom1::vars();
    EXPECT_EQ(code(out.stp), "C");
    EXPECT_EQ(out.iscn, -100);
    EXPECT_EQ(out.iecn, -100);
    // The set taken from and the set taken away, in that order.
    EXPECT_EQ(out.isin, 1);
    EXPECT_EQ(out.iein, set_k);
    EXPECT_EQ(m.stelst(new_set), "u");
    EXPECT_EQ(subsets_after(2), (pairs{{new_set, 1}}));
}

TEST_F(set_expressions, counting_mode_counts_the_sets_of_an_expression) {
    const auto& m = mrmgcom1::vars();
    // Only set names count: A and B give 2, and the quoted z9 adds nothing.
    EXPECT_EQ(parse("n = A UNION B - \"z9\" ;", true).enfn, 2);
    EXPECT_EQ(parse("n = (A INTERSECT C) UNION D ;", true).enfn, 3);
    const auto product = parse("n = A x B ;", true);
    EXPECT_EQ(code(product.stcui), "p");
    EXPECT_EQ(product.enfn, 0);
    // Counting declares nothing, so all three statements can run on the same tables and use the
    // same name.
    EXPECT_EQ(m.numst, 6);
    EXPECT_EQ(m.numss, 2);
}

TEST_F(set_expressions, the_501st_term_is_the_users_error) {
    std::string body = "n = A";
    // The first A is one term and each repeat adds an operator and a set, so 1 + 2 * 250 = 501,
    // exactly one over the limit.
    for (int k = 0; k < 250; ++k) body += " UNION A";
    const auto o = run_state::must_stop([&] { parse(body + " ;"); });
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.out.find("a set expression may have at most 500 terms"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("NTermsExpression=501, MaxTermsExpression=500"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("E-MaxTermsExpression is too small [4]"), std::string::npos) << o.out;
}

}  // namespace
