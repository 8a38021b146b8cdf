// READ and WRITE statements on text data files, run by number through the statement
// dispatcher: what a WRITE puts on a text file a READ of the same shape takes back, whole
// coefficients and parts over subsets, reals, integers and strings, row and spreadsheet
// layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/statement_dispatch.h"
#include "rwd/mapping_reads.h"
#include "rwd/mapping_writes.h"
#include "rwd/rwd_data_fixture.h"
#include "rwd/rwd_text_fixture.h"
#include "statement_tables.h"
#include "tables/mrmgcom1.h"

namespace {

using rwd_data_fixture::contains;
using rwd_data_fixture::run;
using rwd_data_model::data;

// Files: 1 in.txt (text input), 2 out.txt (text output, row layout), 3 out.csv (text output,
// spreadsheet layout, or spreadsheet with element labels).
enum statement : int32_t {
    write_v = 1,     // WRITE V to out.txt
    write_v_sreg,    // WRITE V(SREG,COM) to out.txt
    write_n,         // WRITE N to out.txt
    write_s,         // WRITE S to out.txt
    write_v_sso,     // WRITE V to out.csv
    read_v,          // READ V from in.txt
    read_v_sreg,     // READ V(SREG,COM) from in.txt
    read_n,          // READ N from in.txt
    read_s,          // READ S from in.txt
    write_v_eu,      // WRITE V("eu",COM) to the terminal
    count_plus_one
};
constexpr int32_t numig = count_plus_one - 1;

void build_statements() {
    auto& m = mrmgcom1::vars();
    statement_tables::size_statements(numig);

    struct row {
        int32_t ig, csno, flno;
        mrmgcom1::per_argument arg, seteltisin;
    };
    const std::vector<row> writes = {{write_v, 1, 2, {1, 2}, {}},
                                     {write_v_sreg, 1, 2, {3, 2}, {}},
                                     {write_n, 2, 2, {2}, {}},
                                     {write_s, 3, 2, {1}, {}},
                                     {write_v_sso, 1, 3, {1, 2}, {}},
                                     {write_v_eu, 1, -1, {-2, 2}, {1, 0}}};
    const auto nwr = static_cast<int32_t>(writes.size());
    statement_tables::size_writes(nwr);
    for (int32_t w = 1; w <= nwr; ++w) {
        const auto& r = writes[static_cast<std::size_t>(w - 1)];
        m.igtp(r.ig) = "wr", m.igtbn(r.ig) = w;
        m.wrcsn(w) = r.csno, m.wrfln(w) = r.flno, m.wrarg(w) = r.arg, m.wrseteltisin(w) = r.seteltisin;
    }
    const std::vector<row> reads = {
        {read_v, 1, 1, {1, 2}, {}}, {read_v_sreg, 1, 1, {3, 2}, {}}, {read_n, 2, 1, {2}, {}}, {read_s, 3, 1, {1}, {}}};
    const auto nrd = static_cast<int32_t>(reads.size());
    statement_tables::size_reads(nrd);
    m.rdtxor.assign(nrd, "   ");
    for (int32_t r = 1; r <= nrd; ++r) {
        const auto& row = reads[static_cast<std::size_t>(r - 1)];
        m.igtp(row.ig) = "rd", m.igtbn(row.ig) = r;
        m.rdcsn(r) = row.csno, m.rdfln(r) = row.flno, m.rdarg(r) = row.arg;
    }
    m.numds = m.mmnds = 0;

    statement_tables::size_files({"in.txt", "out.txt", "out.csv"}, "t");
    m.fltyp(1) = "old";
    m.fltoo(3) = "sso";
    statement_tables::blank_labels();
    m.cssize(1) = 6, m.cssize(2) = 2, m.cssize(3) = 3, m.cssize(5) = 6;
}

class TextFiles : public rwd_data_fixture::test {
protected:
    void SetUp() override {
        rwd_data_fixture::test::SetUp();
        build_statements();
        statement_tables::take_run_units(errmes);
        mgrun1::dispatch().calc1 = true;
        mgrun1::counters().fstpas = true;
        mgrun1::counters().ksint = mgrun1::counters().ksinta = mgrun1::counters().kstep = 1;
        pvinc1::run().didpre = true;
        data().v = {1.5f, 2, 3, 4, 5, 6.25f};
        data().n = {7, -8};
        data().s = "ab  cd  efgh";
        std::ofstream("out.txt").close();
        std::ofstream("out.csv").close();
    }
    run_state::outcome dispatch(int32_t ig) {
        return run([&] { mgdorwd(ig, errmes); });
    }
    // The statements written so far become the input file.
    void written_becomes_input(const std::string& file = "out.txt") {
        auto& u = data_files::run_units();
        if (u.lfnowr != 0) close_old(u.wrun);
        u.lfnowr = 0;
        std::filesystem::copy_file(file, "in.txt", std::filesystem::copy_options::overwrite_existing);
    }
    static std::string text_of(const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(TextFiles, WholeCoefficientsComeBack) {
    const std::vector<std::pair<int32_t, std::string>> writes = {
        {write_v, "(Written real (single) array, size 3x2.)"},
        {write_n, "(Written integer array, size 2.)"},
        {write_s, "(Written array of strings, each of length 4, size 3.)"}};
    for (const auto& [ig, echo] : writes) {
        const auto o = dispatch(ig);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, echo)) << o.out;
    }
    written_becomes_input();
    const std::string text = text_of("in.txt");
    EXPECT_TRUE(contains(text, "3 2  real row_order;")) << text;
    EXPECT_TRUE(contains(text, "! Coefficient V(REG,COM)")) << text;
    EXPECT_TRUE(contains(text, "3  strings length 4")) << text;
    const auto before = data();
    data().v.assign(6, 0.0f);
    data().n.assign(2, 0);
    data().s = std::string(12, ' ');
    for (const int32_t ig : {read_v, read_n, read_s}) {
        const auto o = dispatch(ig);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, "(Read ")) << o.out;
    }
    EXPECT_EQ(data().v, before.v);
    EXPECT_EQ(data().n, before.n);
    EXPECT_EQ(data().s, before.s);
    EXPECT_EQ(mrmgcom1::vars().rdtxor(1), "row");
}

TEST_F(TextFiles, APartOverASubsetGoesToItsOwnPlaces) {
    auto o = dispatch(write_v_sreg);
    ASSERT_EQ(o.status, -1) << o.out;
    written_becomes_input();
    const std::string text = text_of("in.txt");
    EXPECT_TRUE(contains(text, "2 2  real row_order;")) << text;
    EXPECT_TRUE(contains(text, "! Coefficient V(SREG,COM)")) << text;
    data().v.assign(6, -1.0f);
    o = dispatch(read_v_sreg);
    ASSERT_EQ(o.status, -1) << o.out;
    // usa and eu of each commodity; row keeps its value.
    EXPECT_EQ(data().v, (std::vector<float>{1.5f, 2, -1, 4, 5, -1}));
}

TEST_F(TextFiles, SpreadsheetLayoutComesBack) {
    const auto o = dispatch(write_v_sso);
    ASSERT_EQ(o.status, -1) << o.out;
    written_becomes_input("out.csv");
    const std::string text = text_of("in.txt");
    EXPECT_TRUE(contains(text, "spreadsheet")) << text;
    const auto before = data().v;
    data().v.assign(6, 0.0f);
    const auto r = dispatch(read_v);
    ASSERT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(data().v, before);
    EXPECT_EQ(mrmgcom1::vars().rdtxor(1), "sso");
}

TEST_F(TextFiles, SpreadsheetWithElementLabels) {
    mrmgcom1::vars().fltoo(3) = "sse";
    const auto o = dispatch(write_v_sso);
    ASSERT_EQ(o.status, -1) << o.out;
    written_becomes_input("out.csv");
    // No "how much data" line: the labels and values only, for a spreadsheet program.
    const std::string text = text_of("in.txt");
    EXPECT_TRUE(contains(text, "V(REG:COM),food,mfg\nusa,1.5000000,4.0000000\neu,2.0000000,5.0000000\n"
                               "row,3.0000000,6.2500000\n"))
        << text;
    EXPECT_FALSE(contains(text, ";")) << text;
}

TEST_F(TextFiles, OneElementToTheTerminal) {
    const auto o = dispatch(write_v_eu);
    ASSERT_EQ(o.status, -1) << o.out;
    // The row of "eu": V(2,1) and V(2,2), labelled with the names of COM.
    EXPECT_TRUE(contains(o.out, "! Coefficient V(\"eu\",COM)")) << o.out;
    EXPECT_TRUE(contains(o.out, "2  real ;")) << o.out;
    EXPECT_TRUE(contains(o.out, "!   food            mfg\n   2.0000000       5.0000000\n")) << o.out;
}

TEST_F(TextFiles, AFileOfTheWrongSizeEndsTheRead) {
    std::ofstream("out.txt") << "! V with one value too few\n 3 1 real ;\n 1 2 3\n";
    written_becomes_input();
    const auto o = dispatch(read_v);
    EXPECT_NE(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "Expecting data of size 3x2 but found")) << o.out;
    EXPECT_TRUE(contains(o.out, "(E-Error from RWRI[C]TXSS)")) << o.out;
}

// A set mapping written whole to a text file, by names and by positions, and the names read
// back by a READ of the mapping from that file.
class MappingText : public rwd_text_fixture::file_test {
protected:
    static constexpr int32_t COM = 1, SEC = 2;
    using args = std::array<int32_t, 15>;
    void SetUp() override {
        rwd_text_fixture::file_test::SetUp();
        rwd_text_fixture::add_sets({{"COM", {"grain", "meat", "steel"}}, {"SEC", {"agr", "ind"}}});
        rwd_text_fixture::complete_sets();
        rwd_text_fixture::add_subsets({});
        rwd_text_fixture::add_coefficients({{"MAP", {COM}, "i"}});
        auto& m = mrmgcom1::vars();
        m.csmpdm(1) = COM;
        m.csmpcd(1) = SEC;
        m.numfl = m.mmnfl = 1;
        m.flfm.assign(1, "t");
        values.integers[1] = {1, 2, 2};
        values.install();
        program_hooks::vars().mgal1cv2 = [](bool, bool, int32_t, std::string&) {};
    }
};

TEST_F(MappingText, NamesWrittenWholeAreReadBack) {
    const args full{COM}, none{};
    int32_t unit = open("map.txt", "new", "formatted");
    mgwmap(1, "    ", 'c', 1, COM, full, full, none, true, "", unit, 1, false, errmes);
    mgwmap(1, "    ", 'p', 1, COM, full, full, none, true, "", unit, 1, false, errmes);
    clseq(unit, "keep", errmes);
    std::ifstream in("map.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(contains(text.str(), " 3 strings length 12 longname\n \"Mapping MAP from COM(3) to SEC(2)\" ;\n"
                                     "agr            ! grain maps to agr\n"
                                     "ind            ! meat maps to ind\n"
                                     "ind            ! steel maps to ind\n"))
        << text.str();
    EXPECT_TRUE(contains(text.str(), " 3 integer longname\n \"Mapping MAP from COM(3) to SEC(2)\" ;\n"
                                     "1         ! grain maps to agr\n"))
        << text.str();

    unit = open("map.txt", "old", "formatted");
    auto& m = mrmgcom1::vars();
    m.igtbn.assign(1, 1);
    m.rdcsn.assign(1, 1);
    m.rdfln.assign(1, 1);
    m.rdhd.assign(1, "    ");
    values.integers[1] = {0, 0, 0};
    std::string dftopt = "   ";
    const auto o = run([&] { mgrmpe(1, unit, full, full, none, 1, false, stored_strings{}, dftopt, errmes); });
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(values.integers[1], (std::vector<int32_t>{1, 2, 2}));
    // The positions that follow are no names: a second READ of names stops.
    const auto bad = run([&] { mgrmpe(1, unit, full, full, none, 1, false, stored_strings{}, dftopt, errmes); });
    EXPECT_NE(bad.status, -1) << bad.out;
}

}  // namespace
