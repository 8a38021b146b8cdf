// The updated data at the end of a subinterval, extrapolated from the UC5/6/7 files of two
// or three multi-step calculations (written here by the independent header-array writer)
// into the update arrays and the UC8 file (read back by the independent reader), with
// accuracy codes, the data accuracy records over subintervals and the range test.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/release_info.h"
#include "base/run_passes.h"
#include "model/solution_storage.h"
#include "multistep/updated_data.h"
#include "statements/assertion_reports.h"
#include "statements/statement_model.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;

// Gives the bit pattern of a float as eight hex digits, so values pass to and from the files with
// no decimal rounding: 1.0f is 3f800000.
std::string hex(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    // Eight digits and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", bits);
    return text;
}

// Set LOT (east, west, mid); coefficients 1 STK(LOT) updated, 2 RATE not updated, 3 SHR(LOT)
// updated with the range GE 0.
class updated_data : public statement_model::test {
protected:
    test_support::scratch_dir scratch;
    // Indexed by coefficient number, which starts at 1, so entry 0 is empty. The hooks hand out
    // pointers into these vectors; a test may change the elements but must not resize a vector
    // during a call.
    std::vector<std::vector<float>> update{{}, {0, 0, 0}, {0}, {0, 0, 0}};
    std::vector<std::vector<float>> current{{}, {0, 0, 0}, {0}, {0, 0, 0}};
    // Copies of what the summary callback was given at its latest call, since the arrays it sees
    // belong to the caller.
    std::vector<int32_t> sum_seen, minf_seen, dnpfig_seen;
    bool overall = false;
    int summaries = 0;

    // Builds the model tables by hand. Coefficients 1 and 3 have a dimension and an update flag,
    // while RATE keeps neither, which is how the tests tell that a coefficient without updates is
    // left out.
    void SetUp() override {
        statement_model::test::SetUp();
        kvscmp(errmes);
        statement_model::add_sets({{"LOT", {"east", "west", "mid"}}});
        statement_model::add_coefficients({{"STK", {1}}, {"RATE", {}}, {"SHR", {1}}});
        auto& m = mrmgcom1::vars();
        m.csiufm(1) = "y";
        m.cschlen.assign(3, 0);
        m.csdim.assign(3, {});
        m.csdim(1)[0] = 3;
        m.csdim(3)[0] = 3;
        m.cslb.assign(3, fixed::blanks(80));
        m.csiufm(3) = "y";
        const std::string range = "GE0";
        // The range text sits in a shared character store: SHR's part begins at position 1 and the
        // store holds 3 characters in all.
        m.csvrp(3) = 1;
        m.tpcsvr = 3;
        m.csvrst.assign(3, ' ');
        // The store counts from 1 and the C++ string from 0, hence k + 1 on one side and k on the
        // other.
        for (int k = 0; k < 3; ++k) m.csvrst(k + 1) = range[static_cast<std::size_t>(k)];
        auto& h = program_hooks::vars();
        // Slot 1 is the one for a single dimension. The tested code writes through this pointer,
        // so its results appear directly in update.
        h.mgutp = [this](int32_t cs, auto& cvrp, auto&, std::string&) {
            auto& v = update[static_cast<std::size_t>(cs)];
            cvrp.slot(1) = {v.data(), 1, {static_cast<int64_t>(v.size())}};
        };
        // The same arrangement for the coefficients themselves, kept in separate vectors so that a
        // copy to the wrong side is noticed.
        h.mgctp = [this](int32_t cs, auto& cvrp, auto&, auto&, auto&, std::string&) {
            auto& v = current[static_cast<std::size_t>(cs)];
            cvrp.slot(1) = {v.data(), 1, {static_cast<int64_t>(v.size())}};
        };
        // The UC names are derived from this path, so the files land in the scratch directory and
        // uc() can predict them.
        fixed::assign(kvbas1_variables::vars().cmdfil, scratch.file("sim.cmf"));
        // The method name is padded to six characters. It matters because the extrapolation
        // weights used in the tests are those for Euler.
        pvinc1::run().method = "euler ";
    }

    // Sets the number of calculations along with their step counts: steps({2, 4}) means two
    // calculations, so files for 1 and 2 are expected.
    void steps(std::vector<int32_t> mstsl) {
        auto& s = pvinc5::sol();
        s.nmstsl = static_cast<int32_t>(mstsl.size());
        for (std::size_t k = 0; k < mstsl.size(); ++k) s.mstsl[k] = mstsl[k];
    }

    // Calculations 1 to 3 end in uc5 to uc7 and carry their number: calculation 2 of subinterval 1
    // is sim-1-2.uc6. Number 4 stands for the extrapolated result, sim-1.uc8, with no calculation
    // number.
    std::string uc(int32_t kmstsl, int32_t ksint) const {
        const std::string root = scratch.file("sim") + "-" + std::to_string(ksint);
        return kmstsl == 4 ? root + ".uc8" : root + "-" + std::to_string(kmstsl) + ".uc" + std::to_string(4 + kmstsl);
    }

    // UC file of calculation k: headers 0001 (STK) and 0003 (SHR).
    void write_uc(int32_t kmstsl, int32_t ksint, const std::vector<float>& stk, const std::vector<float>& shr) {
        // Turns the values into a quoted, comma-separated list of bit patterns for the JSON text.
        auto values = [](const std::vector<float>& v) {
            std::string text;
            for (float x : v) text += (text.empty() ? "\"" : ",\"") + hex(x) + "\"";
            return text;
        };
        // No header 0002 is written, in line with RATE not being updated.
        const std::string json = R"([{"name":"0001","layout":"RL","dims":[3],"values":[)" + values(stk) +
                                 R"(]},{"name":"0003","layout":"RL","dims":[3],"values":[)" + values(shr) + "]}]";
        const auto r = test_support::run_child("/usr/bin/python3", {HAR_ORACLE, "write", uc(kmstsl, ksint)}, scratch.str(), json);
        // ASSERT leaves this helper alone, not the test that called it, so a failed write is
        // reported here and the test runs on.
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    }

    std::string dump(const std::string& file) {
        const auto r = test_support::run_child("/usr/bin/python3", {HAR_ORACLE, "dump", file}, scratch.str());
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        return r.out;
    }

    // The arrays start at -1, which is not a count, so zeros found afterwards show that the
    // routine cleared them. There are 21 places for 0 to 20 figures and 18 for the codes.
    struct outcome {
        bool rtsiok = true, contsi = true;
        std::string out;
        std::vector<int32_t> dnpfig = std::vector<int32_t>(21, -1);
        std::vector<int32_t> dsum = std::vector<int32_t>(18, -1);
    };

    // Runs the extrapolation for one subinterval and gathers its flags, counts and output. The UC
    // files must have been written first.
    outcome extrapolate(int32_t ksint, bool autacc = false, const char* udrtst = "b") {
        outcome o;
        multistep::updated_data_setting setting;
        // The callback stands in for the summary printing, so the tests can look at the numbers
        // passed to it and count the calls.
        setting.summary = [this](const multistep::updated_data_summary& s, std::string&) {
            ++summaries;
            sum_seen.assign(s.sum.begin(), s.sum.end());
            minf_seen.assign(s.minf.begin(), s.minf.end());
            dnpfig_seen.assign(s.dnpfig.begin(), s.dnpfig.end());
            overall = s.overall;
        };
        // Automatic accuracy and the range test setting are given twice, in the shared variables
        // and as arguments, and the two have to agree.
        mgrcw1::vars().autacc = autacc;
        mgrcw2::vars().udrtst = udrtst;
        o.out = run_state::run([&] {
                    // The sizes 18 and 20 describe the arrays passed beside them: 18 codes, and
                    // figures up to 20, which needs 21 elements.
                    mgextdat(ksint, 18, o.dsum, 20, o.dnpfig, autacc, udrtst, 0.5, 0.1f, "s", o.rtsiok, o.contsi,
                             setting, errmes);
                }).out;
        return o;
    }
};

// With a single calculation there is nothing to extrapolate or to compare, so no summary is
// expected and the values must match exactly.
TEST_F(updated_data, one_calculation_is_copied_unchanged) {
    steps({4});
    write_uc(1, 1, {10.0f, 10.5f, -2.0f}, {0.25f, 0.5f, 0.75f});
    const outcome o = extrapolate(1);
    EXPECT_EQ(update[1], (std::vector<float>{10.0f, 10.5f, -2.0f}));
    EXPECT_EQ(update[3], (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(update[2], std::vector<float>{0.0f});  // RATE is not updated
    EXPECT_FALSE(contains(o.out, "NEXT SUMMARY")) << o.out;
    EXPECT_EQ(summaries, 0);
    EXPECT_TRUE(o.rtsiok && o.contsi);
    EXPECT_FALSE(std::filesystem::exists(uc(1, 1)));
}

TEST_F(updated_data, two_calculations_extrapolated_without_codes) {
    steps({2, 4});
    // Without this option the UC files are deleted once they have been used, and the checks on
    // them below would fail.
    mgdebg::debg(6) = 1;
    auto& s = pvinc5::sol();
    // The marker text shows whether records are touched. Two results give no accuracy estimate, so
    // it must survive even though there are two subintervals.
    s.datnfga.assign(6, "abcd");
    mgrun1::counters().nsint = 2;
    write_uc(1, 1, {10.0f, 1.0f, 3.0f}, {0.25f, 0.5f, 0.75f});
    write_uc(2, 1, {10.5f, 1.5f, 3.0f}, {0.5f, 0.5f, 1.0f});
    // Euler's error is roughly proportional to 1/steps, so doubling the steps halves it and 2 x2 -
    // x1 cancels that part: for the first value 2 * 10.5 - 10 = 21 - 10 = 11.
    const outcome o = extrapolate(1);
    // Euler with 2 and 4 steps: 2 x2 - x1.
    EXPECT_EQ(update[1], (std::vector<float>{11.0f, 2.0f, 3.0f}));
    EXPECT_EQ(update[3], (std::vector<float>{0.75f, 0.5f, 1.25f}));
    EXPECT_EQ(summaries, 0);
    EXPECT_FALSE(contains(o.out, "NEXT SUMMARY"));
    EXPECT_EQ(s.datnfga.store(), std::vector<std::string>(6, "abcd"));
    EXPECT_EQ(o.dnpfig, std::vector<int32_t>(21, 0));
    EXPECT_EQ(o.dsum, std::vector<int32_t>(18, 0));
    // Debug option 6 keeps the files; UC8 holds the extrapolated values.
    EXPECT_TRUE(std::filesystem::exists(uc(1, 1)));
    EXPECT_TRUE(std::filesystem::exists(uc(2, 1)));
    // Number 4 selects the UC8 name. Its contents are compared as bit patterns, so the stored
    // values must be exactly those in the update arrays.
    const std::string uc8 = dump(uc(4, 1));
    EXPECT_TRUE(contains(uc8, "header 0001")) << uc8;
    EXPECT_TRUE(contains(uc8, "longname Updated STK end subint 1")) << uc8;
    EXPECT_TRUE(contains(uc8, "longname Updated SHR end subint 1")) << uc8;
    EXPECT_FALSE(contains(uc8, "header 0002")) << uc8;
    EXPECT_TRUE(contains(uc8, "values " + hex(11.0f) + " " + hex(2.0f) + " " + hex(3.0f))) << uc8;
    EXPECT_TRUE(contains(uc8, "values " + hex(0.75f) + " " + hex(0.5f) + " " + hex(1.25f))) << uc8;
}

// With 2, 4 and 6 Euler steps the three-point value is 0.5 x1 - 4 x2 + 4.5 x3. STK's values:
// equal (code 3, 6 figures), the cubic model's Euler results (code 7, 2 figures, exact 7)
// and values near zero (code 5, no figures). SHR: the same in the other order.
TEST_F(updated_data, three_calculations_codes_summary_and_records_over_two_subintervals) {
    // Three step counts are what makes accuracy codes possible, as two successive extrapolations
    // can then be compared.
    steps({2, 4, 6});
    auto& s = pvinc5::sol();
    s.datnfga.assign(6, "    ");
    // More than one subinterval is needed for the records to be kept when automatic accuracy is
    // off.
    mgrun1::counters().nsint = 2;
    write_uc(1, 1, {3.0f, 4.875f, 1e-9f}, {1e-9f, 4.875f, 3.0f});
    write_uc(2, 1, {3.0f, 5.90625f, 2e-9f}, {2e-9f, 5.90625f, 3.0f});
    // For the middle value the three-point formula gives 0.5 * 4.875 - 4 * 5.90625 + 4.5 *
    // 6.2638889 = 2.4375 - 23.625 + 28.1875 = 7. The last input is rounded, so the check allows a
    // small difference.
    write_uc(3, 1, {3.0f, 6.2638889f, 3e-9f}, {3e-9f, 6.2638889f, 3.0f});
    const outcome o = extrapolate(1);
    EXPECT_FLOAT_EQ(update[1][0], 3.0f);
    EXPECT_NEAR(update[1][1], 7.0f, 1e-5f);
    EXPECT_NEAR(update[1][2], 6e-9f, 1e-14f);
    EXPECT_NEAR(update[3][1], 7.0f, 1e-5f);
    EXPECT_TRUE(contains(o.out, "NEXT SUMMARY IS FOR ALL UPDATED DATA")) << o.out;
    EXPECT_FALSE(contains(o.out, "extrapolating")) << o.out;  // no arithmetic problem reported
    ASSERT_EQ(summaries, 1);
    EXPECT_TRUE(overall);
    std::vector<int32_t> sum(18, 0);
    // Code c is counted at index c - 1, so codes 3, 5 and 7 are at 2, 4 and 6. Each occurs once in
    // STK and once in SHR.
    sum[2] = 2, sum[4] = 2, sum[6] = 2;
    EXPECT_EQ(sum_seen, sum);
    // The smallest number of agreeing figures for each code, indexed the same way. Code 5 has none
    // to report and shows -1.
    EXPECT_EQ(minf_seen[2], 6);
    EXPECT_EQ(minf_seen[6], 2);
    EXPECT_EQ(minf_seen[4], -1);
    EXPECT_EQ(minf_seen[0], 6);  // no value: MACHF
    std::vector<int32_t> figures(21, 0);
    // Here the index is the number of figures itself: two values agree to 6 figures and two to 2.
    // The two values near zero are not counted anywhere.
    figures[6] = 2, figures[2] = 2;
    EXPECT_EQ(o.dnpfig, figures);
    EXPECT_EQ(dnpfig_seen, figures);
    // Records in CSNO order: STK's three values, then SHR's.
    EXPECT_EQ(s.datnfga.store(), (std::vector<std::string>{"6633", "6277", "6655", "6655", "6277", "6633"}));

    // Subinterval 2: STK near zero, equal, equal; SHR equal, equal, near zero.
    write_uc(1, 2, {1e-9f, 3.0f, 3.0f}, {3.0f, 3.0f, 1e-9f});
    write_uc(2, 2, {2e-9f, 3.0f, 3.0f}, {3.0f, 3.0f, 2e-9f});
    write_uc(3, 2, {3e-9f, 3.0f, 3.0f}, {3.0f, 3.0f, 3e-9f});
    // In the records, places 2 and 4 take in the latest subinterval (fewest figures, combined
    // code), and places 1 and 3 hold what stood there before it. So 6277 turns into 2277: the 2
    // moves forward, and a later agreement to 6 figures does not raise it.
    extrapolate(2);
    // The summary was marked as overall for subinterval 1 and is not for subinterval 2, so the
    // flag is set afresh on each call.
    EXPECT_FALSE(overall);
    // Code 3 then 5 combines to 7; code 7 then 3 stays 7; code 5 then 3 gives 7.
    EXPECT_EQ(s.datnfga.store(), (std::vector<std::string>{"6637", "2277", "6657", "6657", "2277", "6637"}));
}

// The summary is still expected here; what falls away is the record for each component, which the
// dots make visible.
TEST_F(updated_data, one_subinterval_without_automatic_accuracy_keeps_no_records) {
    steps({2, 4, 6});
    auto& s = pvinc5::sol();
    s.datnfga.assign(6, "....");
    write_uc(1, 1, {3.0f, 3.0f, 3.0f}, {3.0f, 3.0f, 3.0f});
    write_uc(2, 1, {3.0f, 3.0f, 3.0f}, {3.0f, 3.0f, 3.0f});
    write_uc(3, 1, {3.0f, 3.0f, 3.0f}, {3.0f, 3.0f, 3.0f});
    // Switches on a line for each component, giving its figures and its code as an abbreviation.
    mgdebg::debg(84) = 1;
    const outcome o = extrapolate(1);
    EXPECT_TRUE(contains(o.out, " Component number 3: 6 figures agree, code XMA.")) << o.out;
    EXPECT_EQ(summaries, 1);
    EXPECT_TRUE(overall);
    EXPECT_EQ(s.datnfga.store(), std::vector<std::string>(6, "...."));
}

// Two calculations are enough, since the range test looks at the extrapolated value. Both inputs
// are positive, yet the result breaks the rule that SHR is at least 0.
TEST_F(updated_data, an_extrapolated_value_out_of_range) {
    steps({2, 4});
    struct range_case {
        const char* what;
        bool autacc;
        const char* udrtst;
        // The flag rtsiok reports whether the range test was passed, and contsi whether work on
        // this subinterval goes on. Both turn false only when automatic accuracy is on and the
        // setting is "e".
        bool rtsiok, contsi;
        const char* shown;
    };
    const range_case cases[] = {
        {"automatic accuracy redoes the subinterval", true, "e", false, false, "(Will redo this subinterval.)"},
        {"without automatic accuracy the run is told", false, "e", false, true, "fails since"},
        {"a warning only", true, "w", true, true, "fails since"},
        {"not tested", true, "n", true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The files are written anew in each round because the extrapolation deletes them after
        // use.
        write_uc(1, 1, {1, 1, 1}, {0.4f, 0.5f, 0.5f});
        write_uc(2, 1, {1, 1, 1}, {0.15f, 0.5f, 0.5f});
        const outcome o = extrapolate(1, c.autacc, c.udrtst);
        // 2 * 0.15 - 0.4 = -0.1, in each case: the setting changes what is reported, not the value
        // stored.
        EXPECT_NEAR(update[3][0], -0.1f, 1e-6f);
        EXPECT_EQ(o.rtsiok, c.rtsiok);
        EXPECT_EQ(o.contsi, c.contsi);
        if (c.shown) {
            EXPECT_TRUE(contains(o.out, "Test that extrapolated values of SHR GE 0 fails since")) << o.out;
            EXPECT_TRUE(contains(o.out, c.shown)) << o.out;
        } else {
            EXPECT_FALSE(contains(o.out, "fails since")) << o.out;
        }
    }
}

TEST_F(updated_data, accuracy_codes_combined_over_subintervals) {
    struct code_case {
        int32_t old_code, new_code, combined;
    };
    // Several pairs appear in both orders, such as 5 with 3 and 3 with 5, both giving 7, so the
    // order of the subintervals does not matter there. The result can be a code that neither side
    // had, as with 6 and 4 giving 8.
    const code_case cases[] = {
        {5, 3, 7}, {3, 5, 7}, {6, 4, 8}, {4, 6, 8}, {9, 7, 8}, {8, 14, 8}, {10, 9, 9}, {9, 10, 9},
        {15, 9, 14}, {14, 15, 14}, {3, 3, 3}, {7, 3, 7}, {3, 11, 11}, {16, 12, 16}, {2, 5, 5}, {1, 15, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(multistep::combined_code(c.old_code, c.new_code), c.combined) << c.old_code << " " << c.new_code;
    }
    // Abbreviations take three characters, so a two-letter one is padded with a blank.
    EXPECT_EQ(multistep::accuracy_code_abbreviation(7), "CX ");
    EXPECT_EQ(multistep::accuracy_code_abbreviation(18), "OD!");
}

TEST_F(updated_data, a_missing_uc_file_and_wrong_sizes_stop) {
    steps({2, 4});
    // Just the first of the two files is written; the error has to name the second.
    write_uc(1, 1, {1, 1, 1}, {1, 1, 1});
    std::vector<int32_t> dsum(18), dnpfig(21);
    bool rtsiok = true, contsi = true;
    // Left at its defaults, without a summary callback, as both calls stop before one would be
    // due.
    const multistep::updated_data_setting setting;
    std::string out = must_stop([&] {
                          mgextdat(1, 18, dsum, 20, dnpfig, false, "b", 1.0, 0.1f, "s", rtsiok, contsi, setting, errmes);
                      }).out;
    EXPECT_TRUE(contains(out, "E-Error opening UC5/6/7 file: " + uc(2, 1))) << out;
    out = must_stop([&] {
              // The count of codes is given as 17 where 18 is expected; the arrays themselves are
              // unchanged, so it is the stated size that is refused.
              mgextdat(1, 17, dsum, 20, dnpfig, false, "b", 1.0, 0.1f, "s", rtsiok, contsi, setting, errmes);
          }).out;
    EXPECT_TRUE(contains(out, "E-LMMRES,LMMFIG problem")) << out;
}

TEST_F(updated_data, vectors_copied_into_coefficients_update_arrays_and_variables) {
    const std::vector<double> d{9.0, 1.25, 2.5, 3.75};
    const std::vector<float> f{4.0f, 5.0f, 6.0f};
    // The flag true picks the double vector, with length 4 and start 2. Starts count from 1, so
    // the copy begins at the second element, 1.25, and the leading 9 is passed over. Three values
    // are taken because STK has three.
    mgvtcuv("uc", 1, true, 0, {}, 1, 4, d, 2, errmes);
    EXPECT_EQ(update[1], (std::vector<float>{1.25f, 2.5f, 3.75f}));
    // The single vector is used this time, read from its first element, and the target is the
    // coefficient and not its update array.
    mgvtcuv("cs", 3, false, 3, f, 1, 0, {}, 1, errmes);
    EXPECT_EQ(current[3], (std::vector<float>{4.0f, 5.0f, 6.0f}));
    struct refusal {
        const char* kind;
        int32_t number;
        const char* text;
    };
    // The model has three coefficients, so number 4 is out of range for "cs". Number 2 exists but
    // has no updated values, so it is refused for "uc".
    const refusal cases[] = {
        {"ud", 1, "E - bad csvctp (cs/ud/vc): ud"},
        {"cs", 4, "E - csno out of range"},
        {"vc", 1, "E - vcno out of range"},
        {"uc", 2, "E-Invalid CSNO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string out = must_stop([&] { mgvtcuv(c.kind, c.number, false, 3, f, 1, 0, {}, 1, errmes); }).out;
        EXPECT_TRUE(contains(out, c.text)) << out;
    }
    EXPECT_TRUE(contains(must_stop([&] { mgvtcuv("uc", 2, false, 3, f, 1, 0, {}, 1, errmes); }).out,
                         R"(Coefficient is "RATE" - not updated)"));
    // A source shorter than the target is refused rather than read past its end.
    EXPECT_TRUE(contains(must_stop([&] { mgvtcuv("uc", 1, false, 3, f, 2, 0, {}, 1, errmes); }).out,
                         "E-Source vector too small"));
}

}  // namespace
