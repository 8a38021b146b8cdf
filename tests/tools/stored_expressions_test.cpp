// The main model's stored expressions, written into its table file from its completed source,
// read back and walked as the arithmetic-error report walks them: every one prints, and the
// report finds the division of each formula in it.
#include <gtest/gtest.h>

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

TEST_F(read_back, every_stored_expression_of_the_main_model_is_walked_by_the_report) {
    const std::string source = test_support::read_file(ORMASIM_COMPLETE_SOURCE);
    const describe::description d = describe::describe_source(source);
    read(d);
    // The listed sets' names are known by the time a statement can fail (their SET
    // statements have run): their status, and their names in the element store.
    auto& names = pvinc3::vars().stel.store();
    const nlohmann::json parsed = nlohmann::json::parse(source);
    int32_t setno = 0;
    for (const auto& s : parsed.at("statements")) {
        if (!s.contains("set")) continue;
        ++setno;
        if (!s.at("set").contains("elements")) continue;
        v.stelst(setno) = "k";
        v.stadd(setno) = static_cast<int32_t>(names.size()) + 1;
        for (const auto& e : s.at("set").at("elements")) names.push_back(fixed::make(e.get<std::string>(), 12));
    }
    int32_t formulas = 0, submatrices = 0;
    for (const describe::column& c : d.headers) {
        if (c.long_name.rfind("Expression of ", 0) != 0) continue;
        SCOPED_TRACE(c.header);
        int32_t n1 = 0, n2 = 0;
        const bool submatrix = c.header.rfind("SME", 0) == 0;
        if (submatrix) {
            ASSERT_EQ(std::sscanf(c.header.c_str(), "SME%dV%d", &n1, &n2), 2);
            ++submatrices;
        } else {
            ASSERT_EQ(std::sscanf(c.header.c_str(), "FM%d", &n1), 1);
            ++formulas;
        }
        aritherror::vars().reset();
        aritherror::set_context("the statement", "here", 1, submatrix ? "sm" : "fm", n1, n2);
        aritherror::vars().errordivno = 1;  // every refusable formula divides
        std::vector<int32_t> quantities;
        std::string errmes(70, ' ');
        const auto o = run_state::run([&] { aritherror::report_expression(2, axtun, true, quantities, errmes); });
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_FALSE(fixed::begins_with(errmes, 'E') || fixed::begins_with(errmes, 'W')) << errmes << o.out;
        EXPECT_NE(o.out.find("Expression being evaluated is:"), std::string::npos) << o.out;
        EXPECT_EQ(o.out.find("Extra info about the error not found"), std::string::npos) << o.out;
        if (!submatrix) {
            EXPECT_NE(o.out.find("Expression for the denominator is:"), std::string::npos) << o.out;
        }
    }
    EXPECT_EQ(formulas, 33);
    EXPECT_EQ(submatrices, 33);
}

}  // namespace
}  // namespace describe_test
