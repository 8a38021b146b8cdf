// The tolerance statements of complementarities, read from a small statement source in the
// test: defaults, unnamed and named statements, the order in which the three kinds are read,
// names without regard to case, and the errors.
#include "complementarity/tolerances.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

std::string lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Statements as texts, words separated by single blanks.
class fake_statements : public complementarity::statement_source {
public:
    // used_ takes its size from the member statements_, which is declared first and so already
    // filled. Swapping the two declarations would read it too early.
    explicit fake_statements(std::vector<std::string> s) : statements_(std::move(s)), used_(statements_.size(), false) {}
    // Returns the number, from 1, of the first unused statement that starts with the phrase, or 0
    // when none is left. Marking it used lets repeated calls with one phrase walk through its
    // statements in order. The added blank keeps a phrase from matching the start of a longer
    // word.
    int32_t next(std::string_view phrase) override {
        for (std::size_t i = 0; i < statements_.size(); ++i) {
            if (!used_[i] && lower(statements_[i]).rfind(lower(std::string(phrase)) + " ", 0) == 0) {
                used_[i] = true;
                return static_cast<int32_t>(i + 1);
            }
        }
        return 0;
    }
    // Positions count from 1, and nextp is set just past the word found. In "complementarity
    // tolerance = tiny ;", starting at 1 and skipping 3 words gives "tiny", which begins at 29,
    // and nextp 33. Past the end of the statement the word is blank.
    std::string word(int32_t cmdnum, int32_t positn, int32_t skip, int32_t& nextp) override {
        const std::string& s = statements_[static_cast<std::size_t>(cmdnum - 1)];
        std::size_t p = static_cast<std::size_t>(positn - 1);
        for (int32_t k = 0; k <= skip; ++k) {
            while (p < s.size() && s[p] == ' ') ++p;
            const std::size_t start = p;
            while (p < s.size() && s[p] != ' ') ++p;
            if (k == skip) {
                nextp = static_cast<int32_t>(p + 1);
                return fixed::make(s.substr(start, p - start), 40);
            }
        }
        return {};
    }
    void show(int32_t cmdnum, int32_t positn) override { shown.push_back({cmdnum, positn}); }
    std::vector<std::pair<int32_t, int32_t>> shown;

private:
    std::vector<std::string> statements_;
    std::vector<bool> used_;
};

struct result {
    std::vector<float> expression, variable;
    run_state::outcome o;
};

const std::vector<std::string> names = {"LBound" + std::string(" "), "C1", "WheatQuota"};

// Builds one 63-character record for each name, with the name in the 20 characters after "Lss".
// The results start at -1, which no row expects, so an entry left unset shows up. When keep is
// given, its statements are read instead and the caller can inspect shown afterwards.
result read(const std::vector<std::string>& statements, fake_statements* keep = nullptr) {
    std::vector<std::string> cpchar;
    for (const auto& n : names) cpchar.push_back("Lss" + fixed::make(n, 20) + fixed::make("0", 20) + fixed::make("", 20));
    result r;
    r.expression.assign(names.size(), -1.0f);
    r.variable.assign(names.size(), -1.0f);
    fake_statements own(statements);
    fake_statements& src = keep != nullptr ? *keep : own;
    std::string errmes(70, ' ');
    r.o = run_state::run([&] { complementarity::mgcpbt(true, &src, cpchar, r.expression, r.variable, errmes); });
    return r;
}

class Tolerances : public run_state::test {};

TEST_F(Tolerances, DefaultsUnnamedAndNamedStatements) {
    struct row {
        std::vector<std::string> statements;
        std::vector<float> expression, variable;
    };
    // In the fourth row the named 0.5 holds for WheatQuota although the unnamed 0.25 comes later.
    // In the last row the named general statement sets both kinds to 3 for WheatQuota, the unnamed
    // one gives the other variables 0.75, and their expressions keep the default 2e-5.
    const row rows[] = {
        {{}, {2e-5f, 2e-5f, 2e-5f}, {2e-5f, 2e-5f, 2e-5f}},
        {{"complementarity tolerance = 1e-4 ;"}, {1e-4f, 1e-4f, 1e-4f}, {1e-4f, 1e-4f, 1e-4f}},
        {{"complementarity expression_tolerance = 1e-3 ;", "complementarity expression_tolerance = 1e-2 c1 ;"},
         {1e-3f, 1e-2f, 1e-3f}, {2e-5f, 2e-5f, 2e-5f}},
        // A named statement wins whatever its order; unnamed kinds replace their own default.
        {{"complementarity variable_tolerance = 0.5 WHEATQUOTA ;", "complementarity variable_tolerance = 0.25 ;",
          "complementarity expression_tolerance = 0.125 ;"},
         {0.125f, 0.125f, 0.125f}, {0.25f, 0.25f, 0.5f}},
        {{"complementarity tolerance = 3 wheatquota ;", "complementarity variable_tolerance = 0.75 ;"},
         {2e-5f, 2e-5f, 3.0f}, {0.75f, 0.75f, 3.0f}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.statements.empty() ? std::string("none") : r.statements[0]);
        const result x = read(r.statements);
        ASSERT_EQ(x.o.status, -1) << x.o.out;
        EXPECT_EQ(x.expression, r.expression);
        EXPECT_EQ(x.variable, r.variable);
    }
    std::vector<float> e(2, 0.0f), v(2, 0.0f);
    std::string errmes(70, ' ');
    // With the first argument false the source may be null, and the defaults must still be filled
    // in.
    complementarity::mgcpbt(false, nullptr, std::vector<std::string>(2, std::string(63, ' ')), e, v, errmes);
    EXPECT_EQ(e, (std::vector<float>{2e-5f, 2e-5f}));
}

TEST_F(Tolerances, ConflictsUnknownNamesAndValuesThatAreNoNumbers) {
    struct row {
        std::vector<std::string> statements;
        const char* message;
        const char* error;
    };
    // A general statement conflicts with a specific one only at the same level: both unnamed, or
    // both for the same complementarity. In the second row C1 and c1 count as one name, while the
    // unnamed value 3 plays no part in the clash.
    const row rows[] = {
        {{"complementarity variable_tolerance = 1e-3 ;", "complementarity tolerance = 1e-4 ;"},
         " Complementarity variable_tolerance has already been set.", "E-conflict in setting complementarity tolerance"},
        {{"complementarity expression_tolerance = 1 C1 ;", "complementarity tolerance = 2 c1 ;",
          "complementarity expression_tolerance = 3 ;"},
         " Complementarity expression_tolerance for complementarity C1 has already been set.",
         "E-conflict in setting complementarity tolerance"},
        {{"complementarity tolerance = 1e-4 Barley ;"}, " Complementarity name \"Barley\" not in model",
         "E-Complementarity name not found"},
        {{"complementarity tolerance = tiny ;"}, " Expected real value for complementarity tolerance",
         "E-real value complementarity tolerance not valid"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.error);
        run_state::reset_all();
        process_exit::throw_on_exit();
        fake_statements src(r.statements);
        const result x = read(r.statements, &src);
        EXPECT_EQ(x.o.status, 1);
        EXPECT_TRUE(contains(x.o.out, r.message)) << x.o.out;
        EXPECT_TRUE(contains(x.o.out, r.error)) << x.o.out;
        ASSERT_EQ(src.shown.size(), 1u);
    }
    // The value's position is shown for a value that is no number.
    fake_statements src({"complementarity tolerance = tiny ;"});
    // The empty list is ignored because src is passed in. The expected 29 is where "tiny" starts
    // in statement 1.
    read({}, &src);
    EXPECT_EQ(src.shown[0], (std::pair<int32_t, int32_t>{1, 29}));
}

}  // namespace
