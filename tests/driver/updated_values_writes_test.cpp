// The terminal WRITEs carried out again with a step's updated values (mgwuval): only with
// terminal writes at all steps, only WRITEs of a coefficient to the terminal, each as the
// write of its updated values; the WRITEs to files and of sets are left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_sim_accuracy_files.h"
#include "driver/statement_dispatch.h"
#include "rwd/rwd_data_fixture.h"
#include "statement_tables.h"
#include "tables/mrmgcom1.h"

namespace {

using rwd_data_fixture::contains;
using rwd_data_fixture::run;
using rwd_data_model::data;

// Statements of the small model: 1 READ V, 2 WRITE V to out.har, 3 WRITE V to the terminal,
// 4 WRITE the set REG to the terminal, 5 WRITE SC to the terminal (SC is not updated).
void build_statements() {
    auto& m = mrmgcom1::vars();
    statement_tables::size_statements(5);
    statement_tables::size_reads(1);
    m.igtp(1) = "rd", m.igtbn(1) = 1;
    m.rdcsn(1) = 1, m.rdfln(1) = 1, m.rdhd(1) = "VVVV", m.rdarg(1) = {1, 2};
    m.rdtxor.assign(1, " ");
    struct row {
        int32_t csno, flno;
        const char* type;
        mrmgcom1::per_argument arg;
    };
    const std::vector<row> writes = {{1, 2, " ", {1, 2}}, {1, -1, " ", {1, 2}}, {-1, -1, "s", {}}, {4, -1, " ", {}}};
    statement_tables::size_writes(static_cast<int32_t>(writes.size()));
    for (int32_t w = 1; w <= static_cast<int32_t>(writes.size()); ++w) {
        const row& r = writes[static_cast<std::size_t>(w - 1)];
        m.igtp(w + 1) = "wr", m.igtbn(w + 1) = w;
        m.wrcsn(w) = r.csno, m.wrfln(w) = r.flno, m.wrtp(w) = r.type, m.wrarg(w) = r.arg;
    }
    m.wrhd(1) = "OUTV";
    statement_tables::size_files({"in.har", "out.har"}, "h");
    m.fltyp(1) = "old";
    statement_tables::blank_labels();
    m.cssize(1) = 6, m.cssize(2) = 2, m.cssize(3) = 3, m.cssize(5) = 6;
    m.csiufm(1) = "y";  // V is updated
    m.csiufm(4) = "n";
}

class UpdatedValuesWrites : public rwd_data_fixture::test {
protected:
    void SetUp() override {
        rwd_data_fixture::test::SetUp();
        build_statements();
        statement_tables::take_run_units(errmes);
        data().v = {1, 2, 3, 4, 5, 6};
        data().vupdate = {10, 20, 30, 40, 50, 60};
        data().sc = {9};
        const int32_t u = open("out.har", "new");
        close_new(u);
        auto& c = mgrun1::counters();
        c.ksint = c.ksinta = 1;
        c.kstep = 2;
    }
};

TEST_F(UpdatedValuesWrites, OnlyTerminalWritesOfCoefficientsWithTheSwitch) {
    auto o = run([&] { mgwuval(false, data_files::run_units().wrun, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(o.out.empty()) << o.out;

    const auto before = dump("out.har");
    o = run([&] { mgwuval(true, data_files::run_units().wrun, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    // V once, to the terminal, with its updated values; the set, the file write and the
    // coefficient without updates not.
    const auto first = o.out.find("Writing V(REG,COM)");
    ASSERT_NE(first, std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("Writing V(REG,COM)", first + 1), std::string::npos) << o.out;
    EXPECT_TRUE(contains(o.out, "   10.000000       40.000000    ! %1=usa")) << o.out;
    EXPECT_TRUE(contains(o.out, "   30.000000       60.000000    ! %1=row")) << o.out;
    EXPECT_FALSE(contains(o.out, "Writing elements of set")) << o.out;
    EXPECT_FALSE(contains(o.out, "Writing SC")) << o.out;
    EXPECT_EQ(data_files::run_units().lfnowr, 0);  // no file opened for writing
    EXPECT_EQ(dump("out.har"), before);
}

}  // namespace
