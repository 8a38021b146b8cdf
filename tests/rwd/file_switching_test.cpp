// A logical file's unit switched between actual files, and the statement after which the
// closure and shocks are set up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rwd/coefficient_reads.h"
#include "rwd/file_switching.h"
#include "rwd/value_writes.h"
#include "rwd_data_fixture.h"
#include "tables/mrmgcom1.h"

namespace {

using rwd_data_fixture::contains;
using rwd_data_model::data;

class FileSwitching : public rwd_data_fixture::test {
protected:
    void SetUp() override {
        rwd_data_fixture::test::SetUp();
        mrmgcom1::vars().afs.assign(2, mrmgcom1::blank_array<mrmgcom1::max_actual_files>(1));
        kvunit("new", unit, errmes);
    }
    void write_scalar(const std::string& file, float value) {
        data().sc = {value};
        const int32_t u = open(file, "new");
        mgwcuvv("cs", 4, "har", u, "SCAL", "", false, false, errmes);
        close_new(u);
    }
    float read_scalar() {
        coefficient_reads::mgrdpcu_args a;
        a.readunit = unit;
        a.header = "SCAL";
        a.csno = 4;
        std::string txoo(3, ' ');
        mgrdpcu(a, txoo, errmes);
        return data().sc[0];
    }
    std::string status(int32_t file, int32_t fsno) { return mrmgcom1::vars().afs(file)[static_cast<std::size_t>(fsno - 1)]; }
    int32_t unit = 0;
    int32_t lfnop = 0;
};

TEST_F(FileSwitching, ReadingSwitchesTheUnitAndKeepsTheStatuses) {
    write_scalar("a.har", 1.0f);
    write_scalar("b.har", 2.0f);
    auto* afs = &mrmgcom1::vars().afs;
    mgcofl("a.har", unit, lfnop, "h", "r", "h", 1, 3, afs, 0, errmes);
    EXPECT_EQ(lfnop, 1);
    EXPECT_EQ(status(1, 3), "r");
    EXPECT_EQ(read_scalar(), 1.0f);
    mgcofl("b.har", unit, lfnop, "h", "r", "h", 2, 3, afs, 0, errmes);
    EXPECT_EQ(lfnop, 2);
    EXPECT_EQ(status(1, 3), "k");
    EXPECT_EQ(status(2, 3), "r");
    EXPECT_EQ(read_scalar(), 2.0f);
    EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
}

TEST_F(FileSwitching, WritingReopensAtTheEnd) {
    write_scalar("w.har", 1.0f);
    for (const char* header : {"BBBB", "CCCC"}) {
        mgcofl("w.har", unit, lfnop, "h", "w", "h", 1, 1, nullptr, 0, errmes);
        ASSERT_EQ(lfnop, 1) << errmes;
        mgwcuvv("cs", 4, "har", unit, header, "", false, false, errmes);
    }
    close_new(unit);
    std::vector<std::string> headers;
    for (const auto& line : dump("w.har")) {
        if (line.rfind("header ", 0) == 0) headers.push_back(line.substr(7, 4));
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"SCAL", "BBBB", "CCCC"}));
}

TEST_F(FileSwitching, FailuresToOpenAndBadRequests) {
    auto* afs = &mrmgcom1::vars().afs;
    run_state::run([&] { mgcofl("missing.har", unit, lfnop, "h", "r", "h", 1, 1, afs, 0, errmes); });
    EXPECT_EQ(fixed::trim(errmes), "E-New file not opened");
    EXPECT_EQ(lfnop, 0);
    EXPECT_EQ(status(1, 1), " ");
    struct refusal {
        std::string type, form;
        int32_t recl;
        std::string message;
    };
    for (const refusal& r : std::vector<refusal>{{"x", "h", 0, "E-Unexpected type: x"},
                                                 {"r", "q", 0, "E-Unexpected form: q"},
                                                 {"w", "t", 80, "E-Expect RECL=0"}}) {
        const auto o = run_state::fresh_run([&] { mgcofl("t.txt", unit, lfnop, "h", r.type, r.form, 1, 1, afs, r.recl, errmes); });
        EXPECT_EQ(o.status, 4) << r.message;
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
    }
}

// Statements: kinds, post-simulation codes and, for each WRITE, its file (-1 the terminal).
struct statements {
    std::vector<std::string> igtp, igpostsim;
    std::vector<int32_t> wrfln;
};

void load(const statements& s) {
    auto& m = mrmgcom1::vars();
    const auto n = static_cast<int64_t>(s.igtp.size());
    m.igtp.assign(n, "  ");
    m.igpostsim.assign(n, "n");
    for (int64_t i = 1; i <= n; ++i) m.igtp(i) = s.igtp[static_cast<std::size_t>(i - 1)], m.igpostsim(i) = s.igpostsim[static_cast<std::size_t>(i - 1)];
    m.wrfln.assign(static_cast<int64_t>(s.wrfln.size()), 0);
    for (std::size_t i = 0; i < s.wrfln.size(); ++i) m.wrfln.store()[i] = s.wrfln[i];
    m.fltyp.assign(2, "new");
    m.fltyp(2) = "old";
}

TEST(LastWriteToNewFile, Searches) {
    struct search {
        const char* what;
        statements s;
        int32_t numig, numigo;
        bool isfnlv;
        std::string shactp;
        int32_t shacno;
        bool noxssw;
    };
    const statements model{{"rd", "wr", "wr", "fm"}, {"n", "n", "n", "n"}, {1, 2}};
    const statements extras{{"rd", "wr", "wr", "fm", "wr", "wr"}, {"n", "n", "n", "n", "n", "n"}, {1, 2, 1, -1}};
    const statements postsim{{"wr", "wr"}, {"y", "n"}, {1, -1}};
    const std::vector<search> cases{
        {"model statements only", model, 4, 4, false, "wr", 2, true},
        {"shock point without extras", model, 4, 4, true, "eu", 5, true},
        {"an extra statement last", extras, 6, 4, true, "wr", 5, false},
        {"post-simulation and terminal writes", postsim, 2, 2, false, "1 ", 0, true},
        {"nothing, shock point", postsim, 2, 2, true, "eu", 3, true},
    };
    for (const auto& c : cases) {
        mrmgcom1::vars().reset();
        load(c.s);
        std::string shactp = "??", errmes(80, ' ');
        int32_t shacno = -1;
        bool noxssw = false;
        mglssw(c.numig, c.numigo, c.isfnlv, shactp, shacno, noxssw, errmes);
        EXPECT_EQ(shactp, c.shactp) << c.what;
        EXPECT_EQ(shacno, c.shacno) << c.what;
        EXPECT_EQ(noxssw, c.noxssw) << c.what;
    }
    mrmgcom1::vars().reset();
}

}  // namespace
