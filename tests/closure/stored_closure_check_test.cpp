// The check of a stored closure's variables against the current model: "ok" in silence, or
// the first difference reported in the words of the current model's source.
#include "closure/stored_closure_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// What the terminal shows of the given messages: each line without its trailing blanks and
// with its leading blank.
std::string shown(const std::vector<std::string>& messages) {
    // No messages give an empty string, which is how a silent "ok" is compared with the output.
    std::string out;
    for (const std::string& m : messages) {
        std::size_t from = 0;
        // One message can hold several lines. A leading line break, as in the heading "\n  %%
        // ERROR", first gives an empty piece and so a line with a single blank. The piece after
        // the last break has no end mark, and it is written before the loop stops.
        for (std::size_t nl = m.find('\n');; nl = m.find('\n', from)) {
            const std::string line = m.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
            out += " " + std::string(fixed::trim(line)) + "\n";
            if (nl == std::string::npos) break;
            from = nl + 1;
        }
    }
    return out;
}

// The current model: drift (4), eddy (2), swirl (6), vortex (1), whorl (3).
const std::vector<std::string> current{"drift", "eddy", "swirl", "vortex", "whorl"};
// Sizes go with the names by position, here and in each stored case.
const std::vector<int32_t> sizes{4, 2, 6, 1, 3};

// One stored closure to compare with the current model. The source selects the wording of the
// report, and the two wordings also break their lines differently.
struct stored {
    const char* what;
    std::vector<std::string> names;
    std::vector<int32_t> sizes;
    const char* source;
    std::vector<std::string> report;  // empty: "ok"
};

class StoredClosureCheck : public run_state::test {};

TEST_F(StoredClosureCheck, RepliesAndReports) {
    // Every report starts with this heading, whichever source is named.
    const std::string head = "\n  %% ERROR reading old economic environment.";
    // Where a variable is missing, the remaining names and sizes still agree with the start of the
    // current lists, so the count alone differs. The case with "spin" has two differences, the
    // name of variable 3 and the size of whorl (9 against 3), and expects only the name to be
    // reported. Names that differ in letter case alone count as equal.
    const std::vector<stored> cases{
        {"the same", current, sizes, "current model", {}},
        {"names in another letter case", {"DRIFT", "Eddy", "swirl", "vortex", "whorl"}, sizes, "Equations", {}},
        {"one variable fewer, current model", {"drift", "eddy", "swirl", "vortex"}, {4, 2, 6, 1}, "current model",
         {head, " Some information on the old file 'old.en4' is incompatible with",
          " the corresponding information in the current model.",
          " The environment read from the file indicates there are\n   4 vector variables\n"
          " but the current model has\n   5 vector variables"}},
        {"a name and later a size, current model", {"drift", "eddy", "spin", "vortex", "whorl"}, {4, 2, 6, 1, 9},
         "current model",
         {head, " Some information on the old file 'old.en4' is incompatible with",
          " the corresponding information in the current model.",
          " The environment read from the file indicates that\n   variable number 3 has name 'spin'\n"
          " but in the current model\n   variable number 3 has name 'swirl'."}},
        {"a size, current model", current, {4, 2, 6, 1, 9}, "current model",
         {head, " Some information on the old file 'old.en4' is incompatible with",
          " the corresponding information in the current model.",
          " The environment read from the file indicates that\n   variable 'whorl' has length 9\n"
          " but in the current model\n   variable 'whorl' has length 3."}},
        {"one variable fewer, Equations", {"drift"}, {4}, "Equations",
         {head, " Some information on the old file 'old.en4'", " is incompatible with the corresponding ",
          " information on the original 'Equations' file.",
          " The 'Equations' file shows the model has 5 vector variables ",
          "  but the information on old file 'old.en4' ", " is that there are 1 vector variables."}},
        {"a name, Equations", {"drift", "eddies", "swirl", "vortex", "whorl"}, sizes, "Equations",
         {head, " Some information on the old file 'old.en4'", " is incompatible with the corresponding ",
          " information on the original 'Equations' file.",
          " The 'Equations' file indicates that variable number 2", " has name 'eddy'",
          "  but the information on old file 'old.en4' ", " is that its name is 'eddies'."}},
        {"a size, Equations", current, {4, 2, 7, 1, 3}, "Equations",
         {head, " Some information on the old file 'old.en4'", " is incompatible with the corresponding ",
          " information on the original 'Equations' file.",
          "\n The 'Equations' file indicates that variable 'swirl'", " has length 6",
          "  but the information on old file 'old.en4' ", " is that its length is 7"}},
    };
    for (const stored& s : cases) {
        SCOPED_TRACE(s.what);
        // The reply is four characters wide, so the answers come back padded as "ok  " and "no  ".
        std::string reply(4, ' ');
        std::string errmes(70, ' ');
        const std::vector<std::string> names(s.names.begin(), s.names.end());
        const auto o = run_state::run([&] {
            // The file name is passed with trailing blanks, yet the messages quote it as 'old.en4'
            // without them.
            compat(5, current, sizes, static_cast<int32_t>(names.size()), names, s.sizes, s.source,
                   "old.en4     ", reply, errmes);
        });
        // A difference does not end the run: compat returns, errmes stays blank, and the caller
        // learns the result from the reply alone.
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(reply, s.report.empty() ? "ok  " : "no  ");
        EXPECT_EQ(o.out, shown(s.report));
        EXPECT_TRUE(fixed::is_blank(errmes));
    }
}

TEST_F(StoredClosureCheck, OtherSourceWordsStop) {
    std::string reply(2, ' ');
    std::string errmes(70, ' ');
    // Both sides are the same model here, so there is no difference to report and the source word
    // "Solution" alone causes the stop. The word is therefore checked even when the closures
    // agree.
    const auto o = run_state::fresh_run(
        [&] { compat(5, current, sizes, 5, current, sizes, "Solution", "old.en4", reply, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(errmes, "E-unexpected EQSSUF: Solution")) << errmes;
}

}  // namespace
