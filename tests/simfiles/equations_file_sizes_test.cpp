// The sizes read from an Equations file before a run allocates its arrays: a whole file as the
// first step of a run writes it (sets, variables' arguments, equation blocks, subsets, the
// matrix block), in both styles, gives back every count; "4b" files without the equation
// blocks and "ha" files without a required header behave as the reader promises.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "har/har_test_files.h"
#include "har/model_headers.h"
#include "har/styled_files.h"
#include "simfiles/equations_file.h"
#include "simfiles/equations_file_read.h"
#include "simfiles/model_info_headers.h"
#include "simfiles/set_headers.h"

namespace {

using run_state::contains;
using sequential_fixture::unit;
using texts = std::vector<std::string>;
using numbers = std::vector<int32_t>;

// Two sets (crops of 3, seasons of 2), two condensed variables harvest(crops, seasons) and
// rainfall(seasons): 8 columns; two equation blocks E_harvest(crops, seasons) and
// E_rain(seasons): 8 rows; 11 entries.
struct small_system {
    texts stnam{fixed::make("crops", 12), fixed::make("seasons", 12)};
    numbers ssz{3, 2};
    texts stlb{fixed::make("crops of the valley", 80), fixed::make("the two seasons", 80)};
    texts stelst{"k", "k"};
    texts sttp{"n", "n"};
    texts stpostsim{"n", "n"};
    numbers elad{1, 4};
    texts stel{fixed::make("barley", 12), fixed::make("millet", 12), fixed::make("sorghum", 12),
               fixed::make("wet", 12), fixed::make("dry", 12)};
    texts var{fixed::make("harvest", 15), fixed::make("rainfall", 15)};
    numbers ncp{6, 2};
    numbers vcnind{2, 1};
    numbers vcstn{1, 2, 2};
    texts vclb{fixed::make("harvest by crop and season", 80), fixed::make("rain of each season", 80)};
    texts eqnam{fixed::make("E_harvest", 20), fixed::make("E_rain", 20)};
    numbers eqsz{6, 2};
    numbers eqnind{2, 1};
    numbers eqstn{1, 2, 2};
    texts eqlb{fixed::make("harvest follows the rain", 80), fixed::make("rain as given", 80)};
    int32_t rows = 8;
    std::vector<float> a{1.0f, -0.5f, 1.0f, -0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 2.0f, 1.0f};
    numbers irn{1, 7, 2, 8, 3, 4, 5, 6, 7, 1, 8};
    numbers colptr{1, 3, 5, 6, 7, 8, 9, 11};

    subset_tables<int64_t> subsets() const {
        subset_tables<int64_t> t;
        t.mmnss = 0;
        t.numss = 0;
        return t;
    }
    int32_t nz() const { return static_cast<int32_t>(a.size()); }
};

class EquationsFileSizes : public styled_files::test {
protected:
    // The set and element headers go through the header layer in both styles, so the file is
    // made as the run makes its Equations file: a header-array unit, the style header in "ha".
    void made(std::string_view style, const std::function<void()>& write) {
        errmes = fixed::blanks(70);
        units::close(unit, units::close_mode::keep);
        har_test::open_har(unit, "s.eq4", true);
        std::string st(style);
        if (st == "ha") kvflwt("wr", unit, st, errmes);
        write();
        har_test::close_har(unit);
    }
    // The Equations file in the order of the first step; `blocks` false leaves the equation
    // blocks out, `labels` false writes them without EQLB ("4b" only: the writer's own form).
    void write_file(std::string_view style, bool blocks = true) {
        made(style, [&] {
            const auto dim = static_cast<int32_t>(m.stpostsim.size());
            wrsts(unit, style, 2, 2, m.stnam, m.ssz, m.stlb, true, true, dim, m.stpostsim, errmes);
            wrstel(unit, style, 2, 2, m.ssz, m.stelst, 5, m.stel, true, true, dim, m.stpostsim, true, m.elad, errmes);
            wrvcal(unit, style, "c", 2, m.vcnind, 3, m.vcstn, m.vclb, errmes);
            if (blocks) wreqi(unit, style, 2, m.eqnam, m.eqsz, m.eqnind, 3, m.eqstn, m.eqlb, errmes);
            wrssmpi8(unit, style, m.subsets(), 2, 2, m.sttp, m.ssz, true, true, dim, m.stpostsim, 0, {}, errmes);
            wreq4(unit, style, fixed::make("VALLEY", 8), 3, fixed::make("valley farms", 60), 2, m.var, m.ncp, m.rows, m.nz(), m.a,
                  m.irn, static_cast<int32_t>(m.colptr.size()), m.colptr, errmes);
        });
    }
    run_state::outcome read(std::string_view style, bool stream, bool known = false) {
        open_styled(style, "s.eq4", stream);
        errmes = fixed::blanks(70);
        run_state::reset_exit_settings();
        const auto o = run_state::run([&] { rdneq(unit, known, known ? style : "  ", got, errmes); });
        har_test::close_har(unit);
        return o;
    }
    small_system m;
    equations_file_counts got;
};

struct style_case {
    const char* style;
    bool stream;
};
// A file made through the header layer is read on byte access in "4b", as the run opens it.
const style_case styles[] = {{"ha", true}, {"4b", true}};

TEST_F(EquationsFileSizes, EveryCountOfAWholeFileInEitherStyle) {
    for (const style_case& s : styles) {
        for (const bool known : {false, true}) {
            SCOPED_TRACE(std::string(s.style) + (s.stream ? " on byte access" : "") + (known ? ", style given" : ""));
            write_file(s.style);
            const auto o = read(s.style, s.stream, known);
            ASSERT_EQ(o.status, -1) << o.out << errmes;
            EXPECT_EQ(got.sets.nvar, 2);
            EXPECT_EQ(got.sets.maxncp, 6);
            EXPECT_EQ(got.sets.nvarstn, 3);
            EXPECT_TRUE(got.sets.stav);
            EXPECT_EQ(got.sets.numst, 2);
            EXPECT_EQ(got.sets.numstel, 5);
            EXPECT_EQ(got.numeq, 2);
            EXPECT_EQ(got.neqstn, 3);
            EXPECT_EQ(got.nrow, 8);
            EXPECT_EQ(got.nz, 11);
            EXPECT_EQ(got.ncol, 8);
            EXPECT_TRUE(got.eqinav);
        }
    }
}

// The sizes agree with what the matrix reader then reads from the same file.
TEST_F(EquationsFileSizes, AgreeWithTheMatrixRead) {
    for (const style_case& s : styles) {
        SCOPED_TRACE(std::string(s.style) + (s.stream ? " on byte access" : ""));
        write_file(s.style);
        ASSERT_EQ(read(s.style, s.stream).status, -1) << errmes;
        texts var(static_cast<std::size_t>(got.sets.nvar), fixed::blanks(15));
        numbers ncomp(var.size());
        std::vector<float> a(static_cast<std::size_t>(got.nz));
        numbers irn(a.size());
        numbers colptr(static_cast<std::size_t>(got.ncol) + 1);
        eq4_matrix_arrays to{"NUMCVC", var, ncomp, got.nrow, "MMNROW", "MMNZ1", a, "MMNZ", irn, "MMNCOL", colptr};
        open_styled(s.style, "s.eq4", s.stream);
        std::string model = fixed::blanks(8), modeli = fixed::blanks(60);
        int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
        const auto o = run_state::run(
            [&] { rdeq4(unit, to, 1, 1, model, versio, modeli, nvar, nequat, totnz, totnum, errmes); });
        har_test::close_har(unit);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(nequat, got.nrow);
        EXPECT_EQ(totnz, got.nz);
        EXPECT_EQ(totnum, got.ncol);
        EXPECT_EQ(a, m.a);
        EXPECT_EQ(irn, m.irn);
        EXPECT_EQ(colptr.back(), m.nz() + 1);
    }
}

// A "4b" file may come without its equation blocks; a header-array file may not.
TEST_F(EquationsFileSizes, WithoutEquationBlocks) {
    for (const style_case& s : {style_case{"4b", true}}) {
        SCOPED_TRACE("4b");
        write_file(s.style, false);
        const auto o = read(s.style, s.stream);
        ASSERT_EQ(o.status, -1) << o.out << errmes;
        EXPECT_EQ(got.numeq, -1);
        EXPECT_EQ(got.neqstn, 0);
        EXPECT_FALSE(got.eqinav);
        EXPECT_EQ(got.nrow, 8);
        EXPECT_EQ(got.nz, 11);
        EXPECT_EQ(got.ncol, 8);
    }
    write_file("ha", false);
    const auto o = read("ha", true);
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(contains(o.out, "Header \"EQNM\" not found.")) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E-Header not found");
}

// The matrix headers are required in both styles: a file cut before them stops the read.
TEST_F(EquationsFileSizes, MatrixHeadersRequired) {
    for (const style_case& s : styles) {
        SCOPED_TRACE(std::string(s.style) + (s.stream ? " on byte access" : ""));
        made(s.style, [&] {
            const auto dim = static_cast<int32_t>(m.stpostsim.size());
            wrsts(unit, s.style, 2, 2, m.stnam, m.ssz, m.stlb, true, true, dim, m.stpostsim, errmes);
            wrvcal(unit, s.style, "c", 2, m.vcnind, 3, m.vcstn, m.vclb, errmes);
            wrvars(unit, s.style, 'c', 2, m.var, m.ncp, errmes);
        });
        const auto o = read(s.style, s.stream);
        EXPECT_NE(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, "header 'NROW'")) << o.out;
    }
}

TEST_F(EquationsFileSizes, AStyleOfNeitherKindIsRefused) {
    write_file("ha");
    open_styled("ha", "s.eq4", true);
    errmes = fixed::blanks(70);
    const auto o = run_state::run([&] { rdneq(unit, true, "xy", got, errmes); });
    har_test::close_har(unit);
    EXPECT_EQ(o.status, 4) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected ThisReadType:xy");
}

// A count of variables beyond what the file could hold is refused before arrays are sized by
// it, naming the file (a "4b" file: on a header-array file the index refuses it first).
TEST_F(EquationsFileSizes, ACountOfNamesBeyondTheFileIsRefused) {
    for (const style_case& s : {style_case{"4b", true}}) {
        SCOPED_TRACE(s.style);
        write_file(s.style);
        std::string bytes = test_support::read_file("s.eq4");
        const std::size_t tag = bytes.find("VARS");
        ASSERT_NE(tag, std::string::npos);
        // After the tag's record, the first data record: four blanks, the records to come,
        // then the count of names.
        const std::size_t count = tag + 4 + 4 + 4 + 4 + 4;
        const int32_t huge = 2'000'000'000;
        bytes.replace(count, 4, std::string(reinterpret_cast<const char*>(&huge), 4));
        std::ofstream("s.eq4", std::ios::binary) << bytes;
        const auto o = read(s.style, s.stream);
        EXPECT_EQ(o.status, 1) << o.out;
        EXPECT_TRUE(contains(o.out, " %% Header 'VARS' of file 's.eq4' counts 2000000000 names")) << o.out;
        EXPECT_TRUE(contains(o.out, "(E-Bad count on Equations file)")) << o.out;
    }
}

}  // namespace
