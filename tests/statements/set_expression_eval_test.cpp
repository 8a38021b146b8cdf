// Sets defined by expressions, evaluated from their stored terms: random expressions over
// random small sets against a plain evaluation of the same expression tree, the size-only
// form, and the two errors a user can cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "model/set_expressions.h"
#include "statements/set_expression_check.h"
#include "statements/set_expression_eval.h"
#include "support/run_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;

using element = set_expression_check::element;
using elements = set_expression_check::elements;

// Trims and lower-cases a name, so a padded 12-character name and a bare literal compare equal:
// "B" padded with blanks and "b" both give "b".
std::string key(const std::string& name) {
    std::string k(fixed::trim(name));
    // The lambda takes unsigned char because std::tolower is undefined for negative character
    // values.
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
    return k;
}

// Matches on the short name only; two elements with equal names and different long names count as
// the same element.
bool holds(const elements& set, const element& e) {
    return std::any_of(set.begin(), set.end(), [&](const element& x) { return key(x.name) == key(e.name); });
}

// The plain meaning of each operator: left order first, names compared without case.
elements combine(char op, const elements& l, const elements& r) {
    elements out;
    if (op == 'u' || op == '+') {
        // On overlap the left operand's element stays, with its spelling and long name: {b} u {B,
        // c} gives b, c.
        out = l;
        for (const auto& e : r) {
            // Looks in l, not in out, so a name repeated inside r would be added twice. The
            // operands must be free of duplicates, as the generated sets are.
            if (!holds(l, e)) out.push_back(e);
        }
    } else {
        // Intersection keeps the left elements found in r; the two complement operators keep those
        // not found.
        const bool keep_common = op == 'i';
        for (const auto& e : l) {
            if (holds(r, e) == keep_common) out.push_back(e);
        }
    }
    return out;
}

// An expression tree: a set, a single element, or an operator with two operands.
struct node {
    // Zero in a leaf means the leaf is a literal; set numbers start at 1.
    int32_t set = 0;
    std::string literal;
    // A blank marks a leaf; otherwise this is the operator character that combine and emit work
    // with.
    char op = ' ';
    bool brackets = false;
    std::unique_ptr<node> left, right;
    // The expected result, worked out while the tree is built, because the parent's choice of
    // operator depends on it.
    elements value;
};

// Fixture that builds random sets and a tree over them, flattens the tree to stored terms and runs
// mgstexp on those. The expected value comes from combine alone, so the two results are reached
// independently.
class set_expression_eval : public run_state::test {
protected:
    static constexpr int32_t nsets = 6;
    // Ten names for sets of at most six members, so overlaps, inclusions and disjoint pairs all
    // occur.
    const std::vector<std::string> universe{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};

    // Sets 1..6 with random members in random order and letter case; set 7 is the one defined.
    void random_sets(std::mt19937& random) {
        // Called once per round within one test, so the state of the previous round has to go
        // before the tables are allocated again.
        run_state::reset_all();
        std::string e(60, ' ');
        mrmgcom1::allst("p", nsets + 1, e);
        pvinc3::allel("p", nsets * static_cast<int32_t>(universe.size()), e);
        auto& m = mrmgcom1::vars();
        auto& el = pvinc3::vars();
        m.numst = nsets + 1;
        int32_t at = 1;
        // Index 0 stays empty, so that sets_ is indexed by the same numbers as the tables.
        sets_.assign(nsets + 1, {});
        for (int32_t s = 1; s <= nsets; ++s) {
            std::vector<std::string> members = universe;
            std::shuffle(members.begin(), members.end(), random);
            // Sizes run from 0 to 6, so empty sets take part too.
            members.resize(std::uniform_int_distribution<std::size_t>(0, 6)(random));
            m.stnam(s) = fixed::make(std::string(1, 'S').append(std::to_string(s)), 12);
            m.stadd(s) = at;
            m.ssz(s) = static_cast<int32_t>(members.size());
            for (auto name : members) {
                // The same element may be "a" in one set and "A" in another, which tests both the
                // matching without case and whose spelling survives.
                if (random() % 2) name[0] = static_cast<char>(std::toupper(name[0]));
                // Built after the change of case, and with a prefix that literals lack: the long
                // name "long A" tells a set's member from a literal "A".
                const element x{fixed::make(name, 12), fixed::make("long " + name, 40)};
                el.stel(at) = x.name;
                el.longstel(at++) = x.long_name;
                sets_[static_cast<std::size_t>(s)].push_back(x);
            }
        }
        m.stnam(nsets + 1) = fixed::make("NEW", 12);
        mgbas1::mgantermnsing(nsets + 1, e);
        mgbas1::mgasetexparray(1, e);
        mgbas1::mgasetsingletonarray(1, e);
        mgbas1::mgasetexpstack(true, e);  // small stacks, so that they grow
    }

    // About one leaf in four is a literal, the rest are references to sets 1 to 6.
    std::unique_ptr<node> leaf(std::mt19937& random) {
        auto n = std::make_unique<node>();
        if (random() % 4 == 0) {
            n->literal = universe[random() % universe.size()];
            if (random() % 2) n->literal[0] = static_cast<char>(std::toupper(n->literal[0]));
            // A literal's long name is expected to be the literal itself, padded to 40.
            n->value = {{fixed::make(n->literal, 12), fixed::make(n->literal, 40)}};
        } else {
            n->set = 1 + static_cast<int32_t>(random() % nsets);
            n->value = sets_[static_cast<std::size_t>(n->set)];
        }
        return n;
    }

    // A random tree whose "+" and "-" are only used where they are defined.
    std::unique_ptr<node> tree(std::mt19937& random, int depth) {
        // Depth 4 allows at most 16 leaves; a third of the nodes above the limit end early, which
        // gives uneven trees.
        if (depth == 0 || random() % 3 == 0) return leaf(random);
        auto n = std::make_unique<node>();
        // Left and right are built in separate statements, so the random draws come in a fixed
        // order and a seed reproduces its tree.
        n->left = tree(random, depth - 1);
        n->right = tree(random, depth - 1);
        n->op = "ui\\+-"[random() % 5];
        const elements& l = n->left->value;
        const elements& r = n->right->value;
        // An empty right operand is both disjoint and inside, so "+" and "-" are kept for it.
        const bool disjoint = std::none_of(r.begin(), r.end(), [&](const element& e) { return holds(l, e); });
        const bool inside = std::all_of(r.begin(), r.end(), [&](const element& e) { return holds(l, e); });
        // Overlapping operands would stop the run as a user error, so the operator falls back to
        // the plain union, and below to the plain complement.
        if (n->op == '+' && !disjoint) n->op = 'u';
        if (n->op == '-' && !inside) n->op = '\\';
        // Must follow the two replacements, since the value belongs to the final operator.
        n->value = combine(n->op, l, r);
        // Operators apply from left to right: an operator on the right needs brackets.
        if (n->right->op != ' ') n->right->brackets = true;
        // Adds brackets that are not needed about one time in three, to show that they leave the
        // result unchanged.
        n->brackets = n->brackets || random() % 3 == 0;
        return n;
    }

    // Writes the tree in reading order: a positive number is a set, a negative one a literal, an
    // operator or a bracket is its code.
    void emit(const node& n, std::vector<int32_t>& terms, std::vector<std::string>& singletons) {
        if (n.op == ' ') {
            if (n.set > 0) {
                terms.push_back(n.set);
            } else {
                singletons.push_back(n.literal);
                // The literal is pushed first, so the count is its 1-based index: the first one
                // becomes -(addforsingleton + 1).
                terms.push_back(-(mgbas1::addforsingleton + static_cast<int32_t>(singletons.size())));
            }
            return;
        }
        if (n.brackets) terms.push_back(mgbas1::lbint);
        emit(*n.left, terms, singletons);
        std::string e(60, ' ');
        terms.push_back(mgbas1::mgsetopasint(n.op, e));
        emit(*n.right, terms, singletons);
        if (n.brackets) terms.push_back(mgbas1::rbint);
    }

    void define(const std::vector<int32_t>& terms, const std::vector<std::string>& singletons) {
        std::string e(60, ' ');
        mgbas1::store_set_expression(nsets + 1, terms, singletons, e);
    }

    // The result carries only a start and a size; the elements lie on the shared stack, so they
    // are copied out before another evaluation.
    elements result_of(const mgstexp_result& r) {
        const auto& x = mgbas1::setexp();
        elements out;
        for (int32_t k = 0; k < r.setsize; ++k) {
            out.push_back({x.setexpeltstack(r.neweltstart + k), x.setexplongeltstack(r.neweltstart + k)});
        }
        return out;
    }

    // Asks for either the elements or the size, never both, as mgstexp refuses that combination.
    // The caller code and element file keep their defaults.
    mgstexp_result evaluate(bool justdosize = false) {
        mgstexp_result r;
        std::string e(60, ' ');
        mgstexp_args args;
        args.setno = nsets + 1;
        args.doelements = !justdosize;
        args.justdosize = justdosize;
        mgstexp(args, r, e);
        return r;
    }

    std::vector<elements> sets_;
};

// Joins short and long names with their padding, so comparing two lists checks order, spelling and
// long names together.
std::vector<std::string> names(const elements& set) {
    std::vector<std::string> out;
    for (const auto& e : set) out.push_back(e.name + "|" + e.long_name);
    return out;
}

TEST_F(set_expression_eval, random_expressions_match_a_plain_evaluation) {
    std::mt19937 random(2026);
    for (int round = 0; round < 400; ++round) {
        random_sets(random);
        const auto t = tree(random, 4);
        std::vector<int32_t> terms;
        std::vector<std::string> singletons;
        emit(*t, terms, singletons);
        define(terms, singletons);
        const auto r = evaluate();
        ASSERT_TRUE(r.doneok) << round;
        ASSERT_EQ(names(result_of(r)), names(t->value)) << "round " << round;
    }
}

// Debug option 258: each operator is worked out again by linear search; the two agree on
// every random expression, and the result is the same as without the option.
TEST_F(set_expression_eval, the_linear_search_check_agrees_with_the_hashed_operators) {
    std::mt19937 random(258);
    for (int round = 0; round < 200; ++round) {
        random_sets(random);
        // Set in each round after random_sets, which resets the run state.
        mgdebg::debg(258) = 1;
        const auto t = tree(random, 4);
        std::vector<int32_t> terms;
        std::vector<std::string> singletons;
        emit(*t, terms, singletons);
        define(terms, singletons);
        const auto r = evaluate();
        ASSERT_TRUE(r.doneok) << round;
        ASSERT_EQ(names(result_of(r)), names(t->value)) << "round " << round;
    }
}

TEST_F(set_expression_eval, operators_share_one_precedence) {
    std::mt19937 random(1);
    random_sets(random);
    // S1 = a b c, S2 = c d, S3 = a d.
    auto& el = pvinc3::vars();
    auto& m = mrmgcom1::vars();
    const std::vector<std::vector<std::string>> members{{"a", "b", "c"}, {"c", "d"}, {"a", "d"}};
    int32_t at = 1;
    // Overwrites only sets 1 to 3, which start at elements 1, 4 and 6. Long names keep their
    // random values, so the checks here use short names.
    for (int32_t s = 1; s <= 3; ++s) {
        m.stadd(s) = at;
        m.ssz(s) = static_cast<int32_t>(members[static_cast<std::size_t>(s - 1)].size());
        for (const auto& n : members[static_cast<std::size_t>(s - 1)]) el.stel(at++) = fixed::make(n, 12);
    }
    const auto listed = [&](const mgstexp_result& r) {
        std::string s;
        for (const auto& e : result_of(r)) s += fixed::trim(e.name);
        return s;
    };
    define({1, mgbas1::unionint, 2, mgbas1::intersectint, 3}, {});
    // abcd cut down to the members of ad. If "i" bound tighter, the result would be abcd, as in
    // the bracketed form below.
    EXPECT_EQ(listed(evaluate()), "ad");  // (S1 u S2) i S3
    define({1, mgbas1::unionint, mgbas1::lbint, 2, mgbas1::intersectint, 3, mgbas1::rbint}, {});
    EXPECT_EQ(listed(evaluate()), "abcd");

    // The size alone for "+" and "-".
    define({1, mgbas1::plusint, 2, mgbas1::complementint, 3}, {});
    const auto r = evaluate(true);
    EXPECT_TRUE(r.doneok);
    // Sizes alone are used: 3 + 2 - 2 = 3. S1 and S2 share c, so the elements themselves would not
    // give this, and no disjointness error is raised.
    EXPECT_EQ(r.setsize, 3);
}

TEST_F(set_expression_eval, user_errors_name_the_operands_and_the_element) {
    std::mt19937 random(5);
    random_sets(random);
    auto& el = pvinc3::vars();
    auto& m = mrmgcom1::vars();
    // "b" in S1 and "B" in S2 clash only when case is ignored; the message quotes the spelling of
    // the right operand.
    const std::vector<std::vector<std::string>> members{{"a", "b"}, {"c", "B"}, {"x"}};
    int32_t at = 1;
    for (int32_t s = 1; s <= 3; ++s) {
        m.stadd(s) = at;
        m.ssz(s) = static_cast<int32_t>(members[static_cast<std::size_t>(s - 1)].size());
        for (const auto& n : members[static_cast<std::size_t>(s - 1)]) el.stel(at++) = fixed::make(n, 12);
    }
    define({1, mgbas1::plusint, 2}, {});
    auto o = must_stop([&] { evaluate(); });
    // User errors stop with status 1, internal errors in the tests below with status 4.
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "expression for set \"NEW\".")) << o.out;
    EXPECT_TRUE(contains(o.out, "Problem forming disjoint union of sets \"S1\" and \"S2\"")) << o.out;
    EXPECT_TRUE(contains(o.out, "since element \"B\" is in both sets.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Sets not disjoint")) << o.out;

    run_state::reset_exit_settings();
    // A bracketed operand has no set name, so the message shows its expression text instead.
    define({mgbas1::lbint, 1, mgbas1::unionint, 3, mgbas1::rbint, mgbas1::plusint, 2}, {});
    o = must_stop([&] { evaluate(); });
    EXPECT_TRUE(contains(o.out, "<(S1uS3)> and")) << o.out;
    EXPECT_TRUE(contains(o.out, "<S2>")) << o.out;

    run_state::reset_exit_settings();
    // -21 refers to the first singleton, "z", which is not a member of S1.
    define({1, mgbas1::complementint, -21}, {"z"});
    o = must_stop([&] { evaluate(); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Problem forming complement of expression <\"z\"> in <S1>")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Error forming set complement")) << o.out;
}

// A hashed result that differs from the linear one in size, a name or a long name stops the
// run as an internal error with the operator's own text.
TEST_F(set_expression_eval, the_comparison_names_what_differs) {
    namespace check = set_expression_check;
    const check::elements l{{fixed::make("a", 12), fixed::make("long a", 40)}, {fixed::make("b", 12), fixed::make("b", 40)}};
    const check::elements r{{fixed::make("B", 12), fixed::make("B", 40)}, {fixed::make("c", 12), fixed::make("c", 40)}};
    // Gives the zero-based index of the first element of the second list that the first lacks: B
    // matches b, c at index 1 does not. With none missing it gives -1.
    EXPECT_EQ(check::first_missing(l, r), 1);
    EXPECT_EQ(check::first_missing(l, {r[0]}), -1);
    EXPECT_EQ(names(check::linear('u', l, r)), names({l[0], l[1], r[1]}));
    EXPECT_EQ(names(check::linear('i', l, r)), names({l[1]}));
    EXPECT_EQ(names(check::linear('\\', l, r)), names({l[0]}));
    struct mismatch {
        char op;
        check::elements hashed;
        check::elements linear;
        std::vector<std::string> messages;
    };
    // Each of these differs from l[1] in one name only, so a case reaches exactly the check it is
    // meant for.
    const check::element other_name{fixed::make("z", 12), fixed::make("b", 40)};
    const check::element other_long{fixed::make("b", 12), fixed::make("other", 40)};
    // "+" shares the union's texts and "-" those of "\"; a difference in size is reported ahead of
    // any element.
    const mismatch cases[] = {
        {'u', {l[0]}, l, {"E-CheckSetSize problem for union"}},
        {'+', {l[0], other_name}, l, {"Element 2: \"z\" by hashing, \"b\" by linear search", "E-Check Elt2 problem, union"}},
        {'u', {l[0], other_long}, l, {"E-Check Long Elt2 problem, union"}},
        {'i', l, {l[0]}, {"NewSetSize=2, CheckSetSize=1", "E-CheckSetSize problem for intersect"}},
        {'i', {other_name}, {l[1]}, {"E-Check Elt1 problem, intersect"}},
        {'i', {other_long}, {l[1]}, {"E-Check Long Elt1 problem, intersect"}},
        {'-', {}, {l[0]}, {"E-CheckSetSize problem"}},
        {'\\', {other_name}, {l[1]}, {"E-Check elt problem"}},
        {'-', {other_long}, {l[1]}, {"E-Check long elt problem"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messages.back());
        const auto o = must_stop([&] { check::compare(c.op, c.hashed, c.linear); });
        EXPECT_EQ(o.status, 4);
        for (const auto& m : c.messages) EXPECT_TRUE(contains(o.out, m)) << o.out;
        run_state::reset_exit_settings();
    }
    check::compare('u', l, l);  // equal results pass
}

TEST_F(set_expression_eval, malformed_terms_are_internal_errors) {
    struct bad_case {
        std::vector<int32_t> terms;
        bool justdosize;
        const char* message;
    };
    // State 1 waits for an operand and state 2 follows one, so an empty list and a trailing
    // operator both end in state 1. A union is refused for size only, since its size depends on
    // the overlap.
    const std::vector<bad_case> cases{
        {{}, false, "E-Expect STATE=2 at end of expression"},
        {{1, mgbas1::unionint}, false, "E-Expect STATE=2 at end of expression"},
        {{mgbas1::unionint, 1}, false, "E-Unexpected OP in state 1: u"},
        {{1, 2}, false, "E-Unexpected value in state 2"},
        {{1, mgbas1::unionint, 2}, true, "E-When JustDoSize is true, do not expect u"},
        {{1, -9}, false, "E-Unexpected ThisOpInt"},
    };
    for (const auto& c : cases) {
        // Every case follows a stopped run, so the tables are built afresh.
        std::mt19937 random(3);
        random_sets(random);
        define(c.terms, {});
        const auto o = must_stop([&] { evaluate(c.justdosize); });
        EXPECT_EQ(o.status, 4) << c.message;
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
    }
}

// The caller code and the element file must agree, and an element list cannot be asked of
// a size-only evaluation: each mismatch is an internal error before any term is read.
TEST_F(set_expression_eval, caller_and_element_file_must_agree) {
    struct bad_call {
        const char* caller;
        int32_t eltun;
        bool doelements;
        bool justdosize;
        const char* message;
    };
    const std::vector<bad_call> cases{
        {"mg", 7, false, false, "E-Expect ELTUN zero for MGST"},
        {"mr", 0, true, false, "E-Expect ELTUN nonzero for MRSST"},
        {"mr", 0, false, true, "E-Expect ELTUN nonzero for MRSST"},
        {"xx", 0, false, false, "E-Unexpected CALLER: xx"},
        {"mg", 0, true, true, "E-Do not allow both JustDoSize and DoElements true"},
    };
    for (const auto& c : cases) {
        std::mt19937 random(5);
        random_sets(random);
        // A valid expression, so the stop comes from the arguments. With size only, "u" would
        // itself be an error; getting the argument's message instead shows which check runs first.
        define({1, mgbas1::unionint, 2}, {});
        mgstexp_args args;
        args.caller = c.caller;
        args.setno = nsets + 1;
        args.eltun = c.eltun;
        args.doelements = c.doelements;
        args.justdosize = c.justdosize;
        mgstexp_result r;
        std::string e(60, ' ');
        const auto o = must_stop([&] { mgstexp(args, r, e); });
        EXPECT_EQ(o.status, 4) << c.message;
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
    }
}

}  // namespace
