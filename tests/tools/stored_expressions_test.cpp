// The main model's stored expressions, written into its table file from its completed source,
// read back and walked as the arithmetic-error report walks them: every formula, set formula,
// assertion, update, submatrix and backsolve prints, every one but a submatrix (which the
// report does not walk) is walked to its end operator, and the report finds the first division
// of each statement that divides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "extra/aritherror_expression.h"
#include "read_back_fixture.h"
#include "statements/aritherror.h"
#include "support/child.h"
#include "tables/element_store.h"
#include "source_entry.h"

namespace describe_test {
namespace {

std::string report(int32_t ier, int32_t axtun, const std::string& kind, int32_t n1, int32_t n2, bool elements_known) {
    aritherror::vars().reset();
    aritherror::set_context("the statement", "here", 1, kind, n1, n2);
    aritherror::vars().errordivno = 1;
    aritherror::vars().errorsqrtno = 1;
    std::vector<int32_t> quantities;
    std::string errmes(70, ' ');
    const auto o =
        run_state::run([&] { aritherror::report_expression(ier, axtun, elements_known, quantities, errmes); });
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(fixed::begins_with(errmes, 'E') || fixed::begins_with(errmes, 'W')) << errmes << o.out;
    EXPECT_NE(o.out.find("Expression being evaluated is:"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("Suppressing the fatal error"), std::string::npos) << o.out;
    return o.out;
}

TEST_F(read_back, every_stored_expression_of_the_main_model_is_walked_by_the_report) {
    const std::string source = test_support::read_file(ORMASIM_COMPLETE_SOURCE);
    const describe::description d = describe::describe_source(source);
    read(d);
    // The sets' names are known by the time a statement can fail (their SET statements have
    // run): their status, and their names in the element store (e1, e2 ... for a set that the
    // source does not list).
    auto& names = pvinc3::vars().stel.store();
    const nlohmann::json parsed = nlohmann::json::parse(source);
    int32_t setno = 0;
    std::vector<std::string> formula_kinds;  // the statement kind of each formula number
    for (const auto& s : parsed.at("statements")) {
        if (s.contains("assertion")) formula_kinds.push_back("as");
        if (s.contains("set_formula")) formula_kinds.push_back("st");
        if (s.contains("formula")) formula_kinds.push_back("fm");
        if (!s.contains("set")) continue;
        ++setno;
        v.stelst(setno) = "k";
        v.stadd(setno) = static_cast<int32_t>(names.size()) + 1;
        if (!s.at("set").contains("elements")) {
            for (int32_t e = 1; e <= v.stszub(setno); ++e) names.push_back(fixed::make("e" + std::to_string(e), 12));
            continue;
        }
        for (const auto& e : s.at("set").at("elements")) names.push_back(fixed::make(e.get<std::string>(), 12));
    }
    std::map<std::string, int32_t> walked;
    for (const describe::column& c : d.headers) {
        if (c.long_name.rfind("Expression of ", 0) != 0) continue;
        SCOPED_TRACE(c.header);
        int32_t n1 = 0, n2 = 0;
        std::string kind;
        if (std::sscanf(c.header.c_str(), "SME%dV%d", &n1, &n2) == 2) {
            kind = "sm";
        } else if (std::sscanf(c.header.c_str(), "BSE%dV%d", &n1, &n2) == 2) {
            kind = "bs";
        } else if (std::sscanf(c.header.c_str(), "UD%d", &n1) == 1) {
            kind = "ud";
        } else {
            ASSERT_EQ(std::sscanf(c.header.c_str(), "FM%d", &n1), 1);
            ASSERT_LE(n1, static_cast<int32_t>(formula_kinds.size()));
            kind = formula_kinds[static_cast<std::size_t>(n1 - 1)];
        }
        ++walked[kind];
        if (kind == "sm") {
            report(2, axtun, kind, n1, n2, true);
            continue;
        }
        // No statement takes a square root: the search walks the whole statement.
        const std::string whole = report(31, axtun, kind, n1, n2, true);
        EXPECT_NE(whole.find("Extra info about the error not found"), std::string::npos) << whole;
        const bool divides =
            std::find(c.texts.begin(), c.texts.end(), "O/  ") != c.texts.end();
        if (divides) {
            const std::string found = report(2, axtun, kind, n1, n2, true);
            EXPECT_NE(found.find("Expression for the denominator is:"), std::string::npos) << found;
        }
    }
    const std::map<std::string, int32_t> expected{{"as", 9}, {"st", 6}, {"fm", 789},
                                                  {"ud", 65}, {"sm", 624}, {"bs", 97}};
    EXPECT_EQ(walked, expected);
}

}  // namespace
}  // namespace describe_test
