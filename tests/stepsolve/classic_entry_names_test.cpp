// The names of an LHS entry on the classic road: the texts of its column and row, and the
// condensed variable, model variable and equation block they name; a name missing from its
// table is an internal error.
#include "stepsolve/classic_entry_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "factorisation_fixture.h"

namespace {

using factorisation_fixture::equation_names;
using factorisation_fixture::variable_names;

class ClassicEntryNames : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        factorisation_fixture::nine_columns().load();
    }
    std::string errmes = fixed::blanks(80);
};

TEST_F(ClassicEntryNames, TextsNameTheirVariablesAndEquationBlocks) {
    EXPECT_EQ(classic_reuse::column_text(5), variable_names()[4]);
    EXPECT_EQ(classic_reuse::row_text(8), equation_names()[7]);
    // "ob" (status b) lies between pz and tv among the model's variables, not among the
    // condensed ones.
    EXPECT_EQ(classic_reuse::condensed_variable_of("MGSIM", classic_reuse::column_text(5), errmes), 2);
    EXPECT_EQ(classic_reuse::model_variable_of("MGSIM", classic_reuse::column_text(5), errmes), 3);
    EXPECT_EQ(classic_reuse::condensed_variable_of("MGSIM", "hx", errmes), 3);
    EXPECT_EQ(classic_reuse::equation_block_of("MGSIM", classic_reuse::row_text(8), errmes), 4);
}

TEST_F(ClassicEntryNames, ANameOutsideItsTableIsAnInternalError) {
    struct name_case {
        const char* text;
        int32_t (*lookup)(std::string_view, const std::string&, std::string&);
        const char* stop;
    };
    const std::vector<name_case> cases = {
        {"ob(upland)", classic_reuse::condensed_variable_of, "E-Unknown CVC variable"},
        {"qq(upland)", classic_reuse::model_variable_of, "E-Unknown variable"},
        {"E_qq(\"wool\")", classic_reuse::equation_block_of, "E-Unknown equation block"},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.text);
        const run_state::outcome o = run_state::run([&] { c.lookup("MGSIM", c.text, errmes); });
        EXPECT_EQ(o.status, 4) << o.out;
        EXPECT_TRUE(run_state::contains(o.out, std::string("(ERROR RETURN FROM ROUTINE:MGSIM)\n (") + c.stop + ")"))
            << o.out;
    }
    EXPECT_EQ(classic_reuse::model_variable_of("MGSIM", "ob(upland)", errmes), 2);
}

}  // namespace
