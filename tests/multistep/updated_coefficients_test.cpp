// The coefficient-value work files (Update Work, Interval Work, UC5/6/7) written and read
// back through the READ/WRITE services, and the updated values copied into the
// coefficients for the next pass, on the small model of the READ/WRITE tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "har/put_routines.h"
#include "multistep/updated_coefficients.h"
#include "tables/run_options.h"
#include "rwd/rwd_data_fixture.h"

namespace {

using rwd_data_fixture::contains;
using rwd_data_model::data;

// Holds a unit and known model values for tests that write a file, spoil the values with
// scramble() and read the file back. Coefficient 1 is V, the one with an update array; 2 is N and
// 5 is W.
class updated_coefficients_test : public rwd_data_fixture::test {
protected:
    // One unit serves each file in turn, so a test closes the current file before opening the next
    // one on it.
    int32_t unit = 0;
    // Set by writing the Update Work file and cleared by reading it back; Interval Work traffic
    // leaves it false.
    bool uwkop = false;

    // The base class sets up the model first, since the lines below overwrite its values. V
    // becomes 1 to 6, W 10 to 60 and the update array of V -0.5 to -3, so that a value put in the
    // wrong place or taken from the wrong array shows up.
    void SetUp() override {
        rwd_data_fixture::test::SetUp();
        kvunit("new", unit, errmes);
        auto& s = data();
        for (std::size_t i = 0; i < 6; ++i) {
            s.v[i] = 1.0f + static_cast<float>(i);
            s.w[i] = 10.0f * static_cast<float>(i + 1);
            s.vupdate[i] = -0.5f * static_cast<float>(i + 1);
        }
        s.n = {7, 8};
        s.sc[0] = 3.5f;
        s.s = "abcdefghijkl";
        // Five entries, one per coefficient. Status "y" means calculated; a pre-simulation read
        // replaces these with the statuses stored in the file.
        mrmgcom1::vars().cscalc.assign(5, "y");
        mrmgcom1::vars().csnud.assign(5, "n");
    }
    // Fills the coefficients with values that differ from those of SetUp, so a later match proves
    // that the file was read. The update array is left alone.
    void scramble() {
        auto& s = data();
        std::fill(s.v.begin(), s.v.end(), -1.0f);
        std::fill(s.w.begin(), s.w.end(), -1.0f);
        s.n = {0, 0};
        s.sc[0] = 0.0f;
        s.s = std::string(12, '?');
    }
    // Lists the header names in file order. The prefix "header " is 7 characters long, so a line
    // "header 0001" gives "0001".
    std::vector<std::string> headers(const std::string& file) {
        std::vector<std::string> out;
        for (const std::string& line : dump(file)) {
            if (line.rfind("header ", 0) == 0) out.push_back(line.substr(7, 4));
        }
        return out;
    }
};

// Follows one whole round trip: write, close, reopen by name, spoil, read. The read is expected
// both to restore the values and to delete the file.
TEST_F(updated_coefficients_test, the_update_work_file_brings_every_coefficient_back_and_goes) {
    mrmgcom1::vars().cspostsim(5) = "y";  // never written nor read
    auto o = run_state::run([&] { mgrwcv("w", "u", unit, "run.uwk", 1, 1, uwkop, false, 0, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "(Writing the Update Work file.)")) << o.out;
    EXPECT_TRUE(uwkop);
    // The write leaves the file on the unit. It is closed with "keep" here because the header dump
    // and the reopening below both go by its name.
    clnwhf(unit, "keep", errmes);  // as the solve leaves it: written, then read by name
    EXPECT_EQ(headers("run.uwk"), (std::vector<std::string>{"0001", "0002", "0003", "0004"}));
    bool ok = false;
    opflpn(unit, "run.uwk", "old", "header", ok, errmes);
    ASSERT_TRUE(ok);
    scramble();
    o = run_state::run([&] { mgrwcv("r", "u", unit, "run.uwk", 1, 1, uwkop, false, 0, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "(Reading the Update Work file.)")) << o.out;
    EXPECT_FALSE(uwkop);
    EXPECT_EQ(data().v, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(data().n, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(data().sc[0], 3.5f);
    EXPECT_EQ(data().s, "abcdefghijkl");
    EXPECT_EQ(data().w, std::vector<float>(6, -1.0f));  // the post-simulation one stays
    // Reading uses the file up, unlike the Interval Work file, which can be read again.
    EXPECT_FALSE(std::filesystem::exists("run.uwk"));
}

// The same write and read as in the test before, with the option set: the one difference expected
// is that the file survives.
TEST_F(updated_coefficients_test, debug_option_124_keeps_the_update_work_file) {
    mgdebg::debg(124) = 1;
    mgrwcv("w", "u", unit, "run.uwk", 1, 1, uwkop, false, 0, errmes);
    clnwhf(unit, "keep", errmes);
    bool ok = false;
    opflpn(unit, "run.uwk", "old", "header", ok, errmes);
    ASSERT_TRUE(ok);
    mgrwcv("r", "u", unit, "run.uwk", 1, 1, uwkop, false, 0, errmes);
    EXPECT_TRUE(std::filesystem::exists("run.uwk"));
}

// The file is written but never read, so the deletion that comes with reading cannot happen. It
// has to go as part of the error stop, even though nothing here has closed it.
TEST_F(updated_coefficients_test, the_update_work_file_is_removed_when_the_run_fails) {
    mgrwcv("w", "u", unit, "run.uwk", 1, 1, uwkop, false, 0, errmes);
    ASSERT_TRUE(std::filesystem::exists("run.uwk"));
    run_state::must_stop([&] { termination::error_stop("TEST", "E-Failing on purpose", termination::ordinary_error); });
    EXPECT_FALSE(std::filesystem::exists("run.uwk"));
}

// The caller opens this file once and keeps it open; both writes and both reads go through the
// same unit.
TEST_F(updated_coefficients_test, the_interval_work_file_is_replaced_by_every_write) {
    bool ok = false;
    opflpn(unit, "run.iwk", "new", "header", ok, errmes);
    ASSERT_TRUE(ok);
    // The subinterval is 2 because a write of this kind is refused for subinterval 1.
    mgrwcv("w", "b", unit, "run.iwk", 2, 1, uwkop, false, 0, errmes);
    // One value changes between the two writes. Reading 99 and not 1 shows that the second write
    // replaced the first and was not added behind it.
    data().v[0] = 99.0f;
    auto o = run_state::run([&] { mgrwcv("w", "b", unit, "run.iwk", 3, 1, uwkop, false, 0, errmes); });
    EXPECT_TRUE(contains(o.out, "(Writing the Interval Work file.)")) << o.out;
    for (int round = 0; round < 2; ++round) {  // rewound and read as often as needed
        scramble();
        o = run_state::run([&] { mgrwcv("r", "b", unit, "run.iwk", 3, 1, uwkop, false, 0, errmes); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, "(Reading the Interval Work file.)")) << o.out;
        EXPECT_EQ(data().v, (std::vector<float>{99, 2, 3, 4, 5, 6}));
        EXPECT_EQ(data().w[5], 60.0f);
    }
    EXPECT_FALSE(uwkop);
}

TEST_F(updated_coefficients_test, the_uc5_file_holds_the_updated_values_of_updated_coefficients_only) {
    // The UC file names are built from the command file name, so it must be set before
    // getucxfilename or mgrwcv is called.
    fixed::assign(kvbas1_variables::vars().cmdfil, "sim.cmf");
    std::string name(512, ' ');
    // The order differs between the two routines: getucxfilename takes the calculation and then
    // the subinterval, while mgrwcv takes subinterval 1 and then calculation 2.
    mgbas1::getucxfilename(2, 1, name, errmes);
    const std::string file(fixed::trim(name));
    // Unit 0 and an empty name are enough here, as the routine finds its own file for this type.
    auto o = run_state::run([&] { mgrwcv("w", "U", 0, "", 1, 2, uwkop, false, 0, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "(Writing the UC5/6/7 file.)")) << o.out;
    EXPECT_EQ(headers(file), (std::vector<std::string>{"0001"}));
    // Its values are the update array's.
    bool ok = false;
    opflpn(unit, file, "old", "header", ok, errmes);
    ASSERT_TRUE(ok);
    // The file is read through the service directly, because mgrwcv refuses to read type "U".
    updated_coefficients::read_request r;
    r.readunit = unit;
    r.header = "0001";
    r.csno = 1;
    // The set numbers of V's two arguments, the same pair that the partial copy test uses.
    r.rdargsetno = {1, 2};
    updated_coefficients::services().read_coefficient(r, errmes);
    // The header goes by the coefficient's number, but its contents came from the update array: V
    // now holds -0.5 to -3 where it had 1 to 6.
    EXPECT_EQ(data().v, data().vupdate);
    clseq(unit, "keep", errmes);
    // A model without updated coefficients still gets the file, with no header.
    mrmgcom1::vars().csiufm(1) = "n";
    // Calculation 3 gives a second file name, so the first file is still there for the removal
    // check at the end.
    mgrwcv("w", "U", 0, "", 1, 3, uwkop, false, 0, errmes);
    mgbas1::getucxfilename(3, 1, name, errmes);
    EXPECT_TRUE(std::filesystem::exists(std::string(fixed::trim(name))));
    EXPECT_TRUE(headers(std::string(fixed::trim(name))).empty());
    // Both are removed when the run fails later.
    run_state::must_stop([&] { termination::error_stop("TEST", "E-Failing on purpose", termination::ordinary_error); });
    // The file was closed with "keep" earlier, and still the error stop removes it: how a test
    // closed it does not matter.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(std::string(fixed::trim(name))));
}

// A file of pre-simulation values: every coefficient's header, then the status of each
// ("n" for N: not calculated) and, on an earlier run's file, the READs' layouts and names.
void write_presim_file(updated_coefficients_test& t, int32_t unit, const std::string& name, bool earlier,
                       std::string& errmes);

// Both kinds of file go through the same call, and the unit passed as slcun decides which one is
// meant.
TEST_F(updated_coefficients_test, pre_simulation_values_skip_coefficients_not_calculated) {
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier run's SLC file" : "current SLC file");
        const std::string file = earlier ? "old.slc" : "run.slc";
        write_presim_file(*this, unit, file, earlier, errmes);
        auto& m = mrmgcom1::vars();
        // Set again in each round, because the read in the round before has put "n" in entry 2.
        m.cscalc.assign(5, "y");
        // Describes a single READ with blank layout and name. Those blanks let the earlier-run
        // round show that both were filled in from the file.
        m.numrd = 1;
        m.rdtxor.assign(1, " ");
        m.rdlnm.assign(1, std::string(70, ' '));
        m.rdfln.assign(1, 1);  // the READ is from a text file: its layout is checked
        m.flfm.assign(1, "t");
        m.rdinit.assign(1, "y");
        bool ok = false;
        // The current file is opened with "wro" because a header is written to it after the read;
        // the earlier run's file is just read.
        opflpn(unit, file, earlier ? "old" : "wro", "header", ok, errmes);
        ASSERT_TRUE(ok);
        scramble();
        // An slcun equal to the unit being read marks the current run's file. A different number,
        // here unit + 1, marks an earlier run's file.
        const int32_t slcun = earlier ? unit + 1 : unit;
        // Reading type "b" in subinterval 1 is what selects pre-simulation values; in later
        // subintervals the same call reads the Interval Work file.
        const auto o = run_state::run([&] { mgrwcv("r", "b", unit, file, 1, 1, uwkop, false, slcun, errmes); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, earlier ? "(Reading pre-sim values from the old SLC file.)"
                                            : "(Reading pre-sim values from the current SLC file.)"))
            << o.out;
        EXPECT_EQ(data().v, (std::vector<float>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(data().n, (std::vector<int32_t>{0, 0}));  // status "n": left as it is
        EXPECT_EQ(data().w[2], 30.0f);
        // The status came from the file: entry 2 was set to "y" just before the read.
        EXPECT_EQ(m.cscalc(2), "n");
        if (earlier) {
            EXPECT_EQ(m.rdtxor(1), "r");
            EXPECT_EQ(fixed::trim(m.rdlnm(1)), "values read before");
        } else {
            // The current SLC file is left at its end: a later header is appended.
            putcv(unit, "XTRA", std::vector<std::string>{"z"}, 1, 1, 1, 1, "appended", errmes);
        }
        clseq(unit, "keep", errmes);
        const auto h = headers(file);
        // Five value headers and the status header make 6. An earlier file adds RDTX and RDLN,
        // giving 8; the current one adds the appended XTRA, giving 7.
        EXPECT_EQ(h.size(), earlier ? 8u : 7u) << testing::PrintToString(h);
        if (!earlier) {
            EXPECT_EQ(h.back(), "XTRA");
        }
    }
}

// Values are written first and the status header after them. N gets a header like the others, so
// in the read it is the "n" in CSCL, not a lack of data, that leaves N as it was.
void write_presim_file(updated_coefficients_test& /*t*/, int32_t unit, const std::string& name, bool earlier,
                       std::string& errmes) {
    bool ok = false;
    opflpn(unit, name, "new", "header", ok, errmes);
    ASSERT_TRUE(ok);
    bool uwkop = false;
    // Subinterval 2 is passed just to get the values written, as type "b" refuses a write for
    // subinterval 1.
    mgrwcv("w", "b", unit, name, 2, 1, uwkop, false, 0, errmes);
    putcv(unit, "CSCL", std::vector<std::string>{"y", "n", "y", "y", "y"}, 5, 1, 5, 1, "status", errmes);
    if (earlier) {
        putcv(unit, "RDTX", std::vector<std::string>{"r"}, 1, 1, 1, 1, "layouts", errmes);
        putcv(unit, "RDLN", std::vector<std::string>{fixed::make("values read before", 70)}, 1, 1, 1, 70, "names",
              errmes);
    }
    clnwhf(unit, "keep", errmes);
}

TEST_F(updated_coefficients_test, updated_values_are_copied_into_the_coefficient_whole_or_in_part) {
    // With the third argument false no selection applies, so the empty set and element lists are
    // accepted and the whole array is copied.
    mgutca(1, false, {}, {}, true, 2, errmes);
    EXPECT_EQ(data().v, data().vupdate);
    data().v = {1, 2, 3, 4, 5, 6};
    // Region "eu" (position 2) only, every commodity.
    std::array<int32_t, 15> sets{1, 2}, elements{2, 0};
    // Element 2 fixes the region and 0 leaves the commodity free. V is 3 by 2 with the first index
    // running fastest, so positions 2 and 2 + 3 = 5 change, to -1 and -2.5, and the other four
    // keep their values.
    mgutca(1, true, sets, elements, true, 2, errmes);
    EXPECT_EQ(data().v, (std::vector<float>{1, -1.0f, 3, 4, -2.5f, 6}));
    data().v = {1, 2, 3, 4, 5, 6};
    const auto o = run_state::run([&] { mgutcall(errmes); });
    EXPECT_TRUE(contains(o.out, "[Copying all updated values for use in this pass.]")) << o.out;
    EXPECT_EQ(data().v, data().vupdate);
    // W has no update array, so the copy for the whole model passes it by.
    EXPECT_EQ(data().w[0], 10.0f);
}

// The single and double storage hold the same numbers at the start, so the two checks at the end
// tell which of them was written.
TEST_F(updated_coefficients_test, a_run_in_double_precision_copies_into_the_double_storage) {
    mgbas1::vars().usedoublec = true;
    data().vd = {1, 2, 3, 4, 5, 6};
    // The update array of V in double precision too.
    static std::vector<double> vupdate_d;
    vupdate_d = {-0.5, -1.0, -1.5, -2.0, -2.5, -3.0};
    // Replaces the model's hook so that both precisions are on offer. The vector is static because
    // a lambda without captures can still reach it, and its storage has to outlast the call.
    program_hooks::vars().mgutp = [](int32_t, mgbas1::tpcsvcrpointers& r, mgbas1::tpcsvcdpointers& d,
                                     std::string& e) {
        // Both pointer tables are initialised before slot 2 is set, so the slots for other numbers
        // of dimensions hold nothing left over.
        mgbas1::mginitspv3(r, e), mgbas1::mginitdpv3(d, e);
        // Slot 2 is the one for two dimensions, matching the 3 by 2 shape of V.
        rwd_data_model::point(r.slot(2), data().vupdate.data(), {3, 2});
        rwd_data_model::point(d.slot(2), vupdate_d.data(), {3, 2});
    };
    const auto o = run_state::run([&] { mgutca(1, false, {}, {}, true, 2, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(data().vd, (std::vector<double>{-0.5, -1.0, -1.5, -2.0, -2.5, -3.0}));
    EXPECT_EQ(data().v, (std::vector<float>{1, 2, 3, 4, 5, 6}));  // the single storage is not touched
}

TEST_F(updated_coefficients_test, refusals) {
    struct refusal {
        const char* act;
        const char* cfhtp;
        int32_t ksint;
        const char* message;
    };
    // Each row breaks one rule: an unknown file type, a write of type "b" in subinterval 1, an
    // unknown action, and a read of a type that can just be written.
    for (const refusal& r : std::vector<refusal>{{"w", "x", 2, "E-Unexpected CFHTP: x"},
                                                 {"w", "b", 1, "E-Should not be called here"},
                                                 {"q", "u", 1, "E-Unexpected ACT"},
                                                 {"r", "U", 1, "E-Expect ACT=\"w\" when CFHTP=\"U\" but ACT=r"}}) {
        SCOPED_TRACE(r.message);
        // A stop leaves exit settings behind, so they are put back before the next case is run.
        run_state::reset_exit_settings();
        const auto o = run_state::must_stop(
            [&] { mgrwcv(r.act, r.cfhtp, unit, "x.har", r.ksint, 1, uwkop, false, 0, errmes); });
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
    }
    run_state::reset_exit_settings();
    // Coefficient 2 is N, which has no updated values. The output must name the coefficient as
    // well as give the error.
    auto o = run_state::must_stop([&] { mgutca(2, false, {}, {}, true, 2, errmes); });
    EXPECT_TRUE(contains(o.out, "Coefficient is \"N\" - not updated")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Invalid CSNO")) << o.out;
    run_state::reset_exit_settings();
    // V does have updated values, but marking it as post-simulation is enough to have it refused.
    mrmgcom1::vars().cspostsim(1) = "y";
    o = run_state::must_stop([&] { mgutca(1, false, {}, {}, true, 2, errmes); });
    EXPECT_TRUE(contains(o.out, "Coefficient is \"V\" - not updated")) << o.out;
    run_state::reset_exit_settings();
    // An empty file name cannot be opened, and for the Update Work file the opening is done inside
    // mgrwcv.
    o = run_state::must_stop([&] { mgrwcv("w", "u", unit, "", 1, 1, uwkop, false, 0, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unable to open UW file")) << o.out;
}

}  // namespace
