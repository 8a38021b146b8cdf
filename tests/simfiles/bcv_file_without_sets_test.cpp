// The BCV file of a model without sets or subsets, as a run of such a model writes its SLC
// file (every set header there, with no entries): both readers leave the empty tables as they
// are, and the release is still checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "simfiles/bcv_file.h"
#include "support/run_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

constexpr int32_t unit = 61;

// Integer and text headers as the independent writer takes them.
constexpr auto* ints = &har_test::json_int_column;
constexpr auto* texts = &har_test::json_text_header;

std::vector<std::string> empty_set_headers(int32_t version) {
    return {ints("VRNO", {version}), ints("SZUB", {}),         ints("SSZ ", {}),    ints("SIST", {}),
            texts("STNM", 12, {}),   texts("STTP", 1, {}),     texts("ELST", 1, {}), texts("STLB", 80, {}),
            ints("ELAD", {}),        texts("STEL", 12, {}),    ints("SSMP", {}),     ints("SSIO", {}),
            ints("SSMS", {0}),       ints("SSLS", {}),         ints("SSBS", {})};
}

class BcvFileWithoutSets : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        auto& m = mrmgcom1::vars();
        m.numst = m.numss = 0;
        m.ssmpst.assign(1, -1);
        pvinc6::vars().nssmp = 0;
    }
    void write(int32_t version) {
        har_test::oracle_write(scratch.str(), "old.slc", har_test::json_list(empty_set_headers(version)));
        har_test::open_har(unit, "old.slc", false);
    }
    std::string errmes = fixed::blanks(80);
};

TEST_F(BcvFileWithoutSets, NothingToReadButTheRelease) {
    write(6);
    std::vector<int32_t> szub(1, -7);
    int32_t neltf = -1;
    auto o = run_state::run([&] { mgrtb1(unit, 0, szub, false, neltf, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(neltf, 0);
    EXPECT_EQ(szub, std::vector<int32_t>{-7}) << "no bound read";
    EXPECT_EQ(mrmgcom1::vars().ssmpst(1), 0) << "the map starts' closing entry";
    o = run_state::run([&] { mgrtb2(unit, true, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    std::string eha(5, ' ');
    kveha(eha, errmes);
    EXPECT_EQ(fixed::trim(eha), "on") << "the echo follows echo1";
    units::close(unit, units::close_mode::keep);

    write(5);
    o = run_state::run([&] { mgrtb1(unit, 0, szub, false, neltf, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Not current BCV file")) << o.out;
    units::close(unit, units::close_mode::keep);
}

}  // namespace
