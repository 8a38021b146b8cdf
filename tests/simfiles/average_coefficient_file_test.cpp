// The AVC file: the SLC and UDC files written by the coefficient value writer, averaged, and
// the AVC file read back by the independent header-array reader.
#include "simfiles/average_coefficient_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "har/oracle_files.h"
#include "har/write_style.h"
#include "rwd/rwd_data_fixture.h"
#include "rwd/set_element_checks.h"
#include "simfiles/coefficient_value_files.h"
#include "statements/arithmetic_checks.h"
#include "tables/mrmgcom1.h"

namespace {

using rwd_data_fixture::contains;
using rwd_data_model::data;
using texts = std::vector<std::string>;

// The services as the driver binds them.
average_coefficient_file::services bound() {
    // Only labelling, check and note are filled in, each forwarding to the routine that does the
    // work, so a test can replace one and keep the others.
    average_coefficient_file::services s;
    s.labelling = [](int32_t csno, kvbas1_procedures::tphasetandeltinfo& l, std::string& e) {
        // Fifteen zeros stand for no arguments in both lists handed to mghasecv.
        const std::vector<int32_t> none(15, 0);
        mghasecv("cs", csno, false, none, none, l, e);
    };
    s.check = [](std::string_view a, std::string_view b, std::string& e) { kvaprw(a, b, e); };
    // kvapw2 reports a fatal problem through its fatal argument; returning that flag lets mgwavc
    // finish its work and stop later.
    s.note = [](std::string_view a, std::string_view b, std::string& e) {
        bool fatal = false;
        kvapw2(a, b, false, fatal, e);
        return fatal;
    };
    return s;
}

// Coefficients 1 haul(REG,COM) real, 2 berths(COM) integer, 3 flag(REG) strings, 4 tide
// scalar real, 5 spare(REG,IND) real; the model's own are 1..4, 5 is the system's.
class AverageCoefficientFile : public rwd_data_fixture::test {
protected:
    int32_t slcun = 0;
    bool slcop = false, kpslc = false, delnewslc = false;
    // Members are initialised in the order they are declared, so the four values above must stay
    // ahead of run.
    coefficient_value_files::run_links run{slcun, slcop, kpslc, delnewslc};

    void SetUp() override {
        rwd_data_fixture::test::SetUp();
        auto& m = mrmgcom1::vars();
        const texts names{"haul", "berths", "flag", "tide", "spare"};
        m.cslb.assign(5, fixed::blanks(80));
        // The tables count coefficients from 1 and names counts from 0, hence the c - 1.
        for (int32_t c = 1; c <= 5; ++c) m.csnam(c) = fixed::make(names[static_cast<std::size_t>(c - 1)], 12);
        m.cscalc.assign(5, "y");
        m.cscalc(3) = "n";  // strings not calculated: not on the files
        m.csmpdm.assign(5, 0);  // no set mappings
        m.csmpcd.assign(5, 0);
    }
    // Fills the shared tables with the values before the simulation: v is haul (3 x 2 = 6 values),
    // n berths, sc[0] tide and w spare. post_values overwrites the same storage.
    void pre_values() {
        auto& s = data();
        s.v = {1.0f, 2.0f, -3.0f, 4.0f, 3.0e38f, 0.25f};
        s.n = {7, 8};
        s.sc[0] = 3.5f;
        s.w = std::vector<float>(6, 100.0f);
    }
    void post_values() {
        auto& s = data();
        s.v = {2.0f, 4.0f, 3.0f, 8.0f, 3.2e38f, 0.5f};
        // These lie far from 7 and 8, so an average (38.5 and 44) or a value taken from the wrong
        // file would show up at once.
        s.n = {70, 80};
        s.sc[0] = 4.5f;
        s.w = std::vector<float>(6, 300.0f);
    }
    // Values as the coefficient value writer puts them on the SLC and UDC files.
    void write_values(const std::string& file, bool first_pass) {
        // Sets up one call of mgwacv that writes whatever the shared tables hold at that moment;
        // first_pass tells the SLC file from the UDC file.
        coefficient_value_files::mgwacv_args a;
        a.stssact = "none";
        a.acttp = "udc";
        a.numucs = 4;
        a.slcasc = true;  // the system's coefficient 5 too: it must still not be averaged
        a.fstpas = first_pass;
        a.udcun = open(file, "new");
        std::string style = "ha";  // as the run's set-up marks its coefficient files
        kvflwt("wr", a.udcun, style, errmes);
        run.postsimpass1 = !first_pass;
        run.dopostsimpass3 = true;  // the file stays open: closed here
        const auto o = run_state::run([&] { mgwacv(a, run, errmes); });
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
        // file that may be incomplete.
        ASSERT_EQ(o.status, -1) << o.out;
        close_new(a.udcun);
    }
    void write_both() {
        pre_values();
        // The first file has to be written before post_values runs, because both files are taken
        // from the same tables.
        write_values("run.slc", true);
        post_values();
        write_values("run.udc", false);
    }
    // Passes the SLC and UDC files by name, for mgwavc to reopen, but the AVC file as an open
    // unit. In the outcome, status -1 means that mgwavc returned without ending the run.
    run_state::outcome average(int32_t numucs = 4) {
        avcun = open("run.avc", "new");
        return run_state::run([&] { mgwavc("run.udc", avcun, "run.slc", numucs, bound(), errmes); });
    }
    // Reads the file from disk on each call, so it is meaningful only once mgwavc has closed the
    // AVC file.
    std::map<std::string, har_test::dumped> avc() { return har_test::headers_of(scratch.str(), "run.avc"); }

    int32_t avcun = 0;
};

TEST_F(AverageCoefficientFile, RealsAreAveragedInDoubleIntegersKeepTheirPreSimulationValues) {
    write_both();
    // Switched on beforehand so that the check after the call can tell that mgwavc leaves the
    // header echo as it found it.
    kvseha("on", errmes);
    const auto o = average();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "(Writing Average values of all Coefficients to AVC file.)")) << o.out;
    std::string eha(5, ' ');
    kveha(eha, errmes);
    EXPECT_EQ(fixed::trim(eha), "on");

    auto h = avc();
    // Indexing a map with a missing key adds an empty entry, so the count is checked before the
    // headers are looked up by name.
    ASSERT_EQ(h.size(), 3u) << "flag is not calculated, spare is the system's";
    const auto haul = h["0001"].reals();
    ASSERT_EQ(haul.size(), 6u);
    // Exact comparison works here because the averages are exact in binary: (1 + 2) / 2 = 1.5 and,
    // for the last value, (0.25 + 0.5) / 2 = 0.375.
    EXPECT_EQ(haul[0], 1.5f);
    EXPECT_EQ(haul[1], 3.0f);
    EXPECT_EQ(haul[2], 0.0f);
    EXPECT_EQ(haul[3], 6.0f);
    // The sum 6.2e38 is beyond the largest float, about 3.4e38, but the average fits again, so
    // only the adding needs double precision.
    EXPECT_FLOAT_EQ(haul[4], 3.1e38f) << "3e38 + 3.2e38 overflows in single precision";
    EXPECT_EQ(haul[5], 0.375f);
    EXPECT_EQ(h["0002"].values, (texts{"7", "8"}));
    EXPECT_EQ(h["0004"].reals(), (std::vector<float>{4.0f}));
    EXPECT_TRUE(h["0001"].has("longname haul          (Average values)")) << h["0001"].head;
    EXPECT_TRUE(h["0001"].has("coefficient haul")) << h["0001"].head;
    EXPECT_TRUE(contains(h["0001"].head, "type=r storage=FULL dims=3,2")) << h["0001"].head;
    // Shapes and labelling as the pre-simulation values have them.
    auto slc = har_test::headers_of(scratch.str(), "run.slc");
    for (const char* c : {"0001", "0002", "0004"}) {
        EXPECT_EQ(h[c].head, slc[c].head);
        texts labels = h[c].details, slc_labels = slc[c].details;
        // The long name is dropped from both lists because the AVC file's ends in (Average values)
        // and so has to differ; all other labelling must match.
        std::erase_if(labels, [](const std::string& d) { return d.rfind("longname", 0) == 0; });
        std::erase_if(slc_labels, [](const std::string& d) { return d.rfind("longname", 0) == 0; });
        EXPECT_EQ(labels, slc_labels) << c;
    }
    EXPECT_EQ(h["0004"].values.size(), 1u) << "a scalar is one component";

    // The three files are closed and can be opened again.
    for (const char* f : {"run.slc", "run.udc", "run.avc"}) close_old(open(f, "old"));
}

TEST_F(AverageCoefficientFile, OnlyCoefficientsTheValueFilesCarryAreAveraged) {
    struct row {
        const char* what;
        std::function<void()> change;
        texts headers;
    };
    // Each change is made before the value files are written, so it affects both those files and
    // the averaging. The header names are in ascending order, as the map returns them.
    const std::vector<row> rows{
        {"every one", [] {}, {"0001", "0002", "0004"}},
        {"not calculated", [] { mrmgcom1::vars().cscalc(2) = "n"; }, {"0001", "0004"}},
        {"not allocated", [] { mrmgcom1::vars().csisallocated(4) = false; }, {"0001", "0002"}},
        {"post-simulation", [] { mrmgcom1::vars().cspostsim(1) = "y"; }, {"0002", "0004"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Rebuilds the tables for each row. Without it coefficient 4, unallocated in the third
        // row, would also be absent in the fourth, which expects 0004.
        SetUp();
        r.change();
        write_both();
        const auto o = average();
        ASSERT_EQ(o.status, -1) << o.out;
        texts names;
        for (const auto& [name, d] : avc()) names.push_back(name);
        EXPECT_EQ(names, r.headers);
    }
}

TEST_F(AverageCoefficientFile, NoModelCoefficientsStillClosesTheFiles) {
    write_both();
    const auto o = average(0);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(avc().empty());
    // Opening the file as an old one shows that it exists and that its unit was released, even
    // with nothing averaged.
    close_old(open("run.avc", "old"));
}

TEST_F(AverageCoefficientFile, AMissingSlcFileEndsTheRun) {
    write_both();
    // The file is removed only after both were written, so the reopening inside mgwavc is what
    // fails.
    std::filesystem::remove("run.slc");
    const auto o = average();
    EXPECT_NE(o.status, -1);
    EXPECT_TRUE(contains(o.out, "E-Unable to reopen SLC file")) << o.out;
}

TEST_F(AverageCoefficientFile, AMissingUdcFileEndsTheRun) {
    write_both();
    // The SLC file is still there, so the message must come from the UDC file.
    std::filesystem::remove("run.udc");
    const auto o = average();
    EXPECT_NE(o.status, -1);
    EXPECT_TRUE(contains(o.out, "E-Unable to reopen UDC file")) << o.out;
}

TEST_F(AverageCoefficientFile, AStringCoefficientOnBothFilesIsLeftOut) {
    // Set before the files are written, so that flag is treated as calculated by the writer and by
    // mgwavc alike; its string type alone must keep it out.
    mrmgcom1::vars().cscalc(3) = "y";
    write_both();
    const auto o = average();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(contains(o.out, "E-Unexpected CSTP: s")) << o.out;
    EXPECT_FALSE(avc().contains("0003"));
    EXPECT_EQ(avc().size(), 3u);
}

TEST_F(AverageCoefficientFile, AFatalArithmeticProblemStopsAfterTheFilesAreClosed) {
    write_both();
    auto services = bound();
    std::vector<std::string> noted;
    // Replaces the bound note, recording each text and reporting a fatal problem for haul only.
    // The later calls return false, so the stop shows that the first result was remembered.
    services.note = [&](std::string_view text, std::string_view, std::string&) {
        noted.emplace_back(text);
        return noted.size() == 1;  // the first coefficient's check finds a fatal problem
    };
    // average() always uses the bound services, so the call is written out here with the replaced
    // one.
    avcun = open("run.avc", "new");
    const auto o = run_state::run([&] { mgwavc("run.udc", avcun, "run.slc", 4, services, errmes); });
    EXPECT_NE(o.status, -1);
    EXPECT_TRUE(contains(o.out, "E-Arithmetic problem encountered during routine MGWAVC")) << o.out;
    EXPECT_EQ(noted, (texts{"while averaging coefficient haul", "while averaging coefficient berths",
                            "while averaging coefficient tide"}))
        << "every coefficient is still averaged";
    texts names;
    for (const auto& [name, d] : avc()) names.push_back(name);
    // The stop comes after closing, so the independent reader can still read all three headers.
    EXPECT_EQ(names, (texts{"0001", "0002", "0004"})) << "the AVC file is complete and kept";
}

}  // namespace
