// The check on read: labelling as the header layer returns it (made here by the write-side
// collection and then altered) compared with the model under each setting; every message
// names the file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rwd/set_element_checks.h"
#include "rwd_data_fixture.h"

namespace {

using kvbas1_procedures::tphasetandeltinfo;
using rwd_data_fixture::contains;

// The labelling of V(REG,COM) as written, or of a header over REG alone.
tphasetandeltinfo labelling_of_v(bool reg_only = false) {
    tphasetandeltinfo info;
    std::string errmes = fixed::blanks(80);
    const std::array<int32_t, 15> sets{1, 2}, none{};
    // Both calls pass REG and COM with no single elements. For the header over REG alone,
    // coefficient 5 is labelled first; cutting coeffdim to 1 afterwards drops its second argument
    // from view without touching the names already stored.
    mghasecv("cs", reg_only ? 5 : 1, reg_only, sets, none, info, errmes);
    if (reg_only) {  // W(REG,IND) less its second argument, named V
        info.coeffdim = 1;
        fixed::assign(info.csname, "V");
    }
    return info;
}

// Overwrites one element name in place. The names lie back to back in stel, each lenstringsinstel
// wide, and k counts from 1 over all arguments: with width 3, element 2 starts at offset (2-1)*3 =
// 3. The new name is first brought to exactly that width, so the neighbouring names stay whole.
void rename_element(tphasetandeltinfo& info, int64_t k, const std::string& name) {
    const auto len = static_cast<std::size_t>(info.lenstringsinstel);
    const std::string cut = fixed::make(name, len);
    std::copy(cut.begin(), cut.end(), info.stel->begin() + static_cast<std::ptrdiff_t>((k - 1) * static_cast<int64_t>(len)));
}

struct check_case {
    const char* what;
    std::string chstel;
    std::function<void(tphasetandeltinfo&)> alter;
    // A value of 1 means mgcse ended the run itself.
    int status;           // -1 returns
    bool ok;
    std::string message;  // in the output; "" none at all
    bool reg_only = false;
    std::array<int32_t, 7> eltno{};
};

class CheckOnRead : public rwd_data_fixture::test {};

TEST_F(CheckOnRead, OutcomesBySetting) {
    const auto rename_set = [](tphasetandeltinfo& i) { fixed::assign(i.setnames[0], "REGION"); };
    const auto rename_usa = [](tphasetandeltinfo& i) { rename_element(i, 1, "can"); };
    const auto unknown_set = [](tphasetandeltinfo& i) { fixed::assign(i.setnames[1], "XYZ"); };
    const auto other_cs = [](tphasetandeltinfo& i) { fixed::assign(i.csname, "OTHER"); };
    const auto nothing = [](tphasetandeltinfo&) {};
    // The first letter of chstel governs set names, the second element names, the third the
    // coefficient name; n skips a check, w warns and f stops. The fourth, when y, makes a
    // single-element argument count as an argument, and the outcome then follows the first letter:
    // "fwny" stops on 1 against 2 arguments, "wwny" only warns.
    const std::vector<check_case> cases{
        {"no checks", "nnnn", rename_set, -1, true, ""},
        {"sets warn", "wfnn", rename_set, -1, false,
         "(%%WARNING.  Set info mismatch reading from header 'VVAL' on file 'base.har')"},
        {"sets fatal", "ffnn", [](tphasetandeltinfo& i) { fixed::assign(i.setnames[0], "SREG"); }, 1, false,
         "%% Set at argument 1 on file 'base.har' is 'SREG' but expected 'REG'."},
        {"elements fatal", "wfnn", rename_usa, 1, false,
         "%% Element number 1 in set at argument 1 on file 'base.har'\n   is 'can' but\n   expected 'usa'.\n"
         " (Set is 'REG'.)"},
        {"y counts as fatal", "wynn", rename_usa, 1, false, "(Element information mismatch reading from header 'VVAL')"},
        {"names differ in case only", "ffff",
         [](tphasetandeltinfo& i) { rename_element(i, 1, "USA"); fixed::assign(i.setnames[1], "com"); }, -1, true, ""},
        {"unknown set warns", "wfnn", unknown_set, -1, false,
         "(%%WARNING.  Set info mismatch reading from header 'VVAL' on file 'base.har')"},
        {"unknown set fatal", "ffnn", unknown_set, 1, false, "%% Unexpected set \"XYZ\" on the file 'base.har'."},
        {"coefficient name warns", "wfwn", other_cs, -1, false,
         "(%%WARNING.  Coefficient info mismatch reading from header 'VVAL' on file 'base.har')"},
        {"single element not exact", "ffnn", nothing, -1, true, "", true, {0, 2}},
        {"single element exact fatal", "fwny", nothing, 1, false,
         "%% Number of arguments on file 'base.har' is 1, expected 2.", true, {0, 2}},
        {"single element exact warns", "wwny", nothing, -1, false,
         "(%%WARNING.  Number of arguments info mismatch reading from header 'VVAL' on file 'base.har')", true,
         {0, 2}},
    };
    for (const auto& c : cases) {
        tphasetandeltinfo info = labelling_of_v(c.reg_only);
        // The labelling is rebuilt for each case, so an alteration never reaches the next one.
        c.alter(info);
        const kvbas1_procedures::tphabasicinfo basic;
        const std::array<int32_t, 7> sets{1, 2};
        // The sizes must agree with the request: REG has 3 elements, and the second argument
        // counts 2 for all of COM but 1 when eltno picks a single element of it.
        const std::array<int64_t, 7> rssz{3, c.eltno[1] > 0 ? 1 : 2, 1, 1, 1, 1, 1};
        bool ok = true;
        std::string e = fixed::blanks(80);
        // ok and e are captured by reference, so what mgcse leaves in them can be examined after
        // the run. ok must be false even where the run was stopped, so it has to be cleared before
        // the stop.
        const auto o = run_state::fresh_run(
            [&] { mgcse(c.chstel, "VVAL", "base.har", 1, sets, c.eltno, rssz, info, basic, ok, e); });
        EXPECT_EQ(o.status, c.status) << c.what << o.out;
        EXPECT_EQ(ok, c.ok) << c.what;
        if (c.message.empty()) {
            EXPECT_EQ(o.out, "") << c.what;
        } else {
            EXPECT_TRUE(contains(o.out, c.message)) << c.what << "\n" << o.out;
        }
        // A mismatch that only warns is the one outcome where mgcse returns with ok false; the
        // caller then learns the reason from the error text.
        if (c.status == -1 && !c.ok) {
            EXPECT_EQ(fixed::trim(e), "W-Check-on-read warning") << c.what;
        }
    }
}

}  // namespace
