// The matrix block of the Equations file read back: written by the library's writer in both
// styles, and written independently (the header-array oracle, "4b" records built here), the
// same matrix, counts and model identity come back; capacities one short stop the run naming
// the capacity and the file; damaged matrices are refused before anything is indexed.
#include "simfiles/equations_file_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "har/sequential_fixture.h"
#include "har/styled_files.h"
#include "simfiles/equations_file.h"

namespace {

using run_state::contains;
using sequential_fixture::block;
using sequential_fixture::int4;
using sequential_fixture::ints;
using sequential_fixture::real4;
using sequential_fixture::unit;

const std::string file_line = " (Cannot use the matrix on the Equations file 'f.eq4'.)\n";

// A matrix as the writer takes it: the condensed variables, R, the entries column after
// column and the C pointers without the closing one.
struct matrix {
    std::vector<std::string> names;
    std::vector<int32_t> ncp;
    int32_t rows = 0;
    std::vector<float> a;
    std::vector<int32_t> irn;
    std::vector<int32_t> colptr;
    int32_t columns() const { return std::accumulate(ncp.begin(), ncp.end(), 0); }
    int32_t nz() const { return static_cast<int32_t>(a.size()); }
};

// Three rows, columns xvol(1..2), yprc(1), zqty(1..2): column 2 and the last column empty,
// column 4 with its rows out of order.
matrix five_columns() {
    return {{"xvol", "yprc", "zqty"}, {2, 1, 2}, 3,
            {1.5f, -2.0f, 0.25f, 4.0f, -0.5f, 8.0f}, {3, 1, 2, 1, 3, 2}, {1, 3, 3, 4, 7}};
}
matrix no_variables() { return {{}, {}, 0, {}, {}, {}}; }
// Two equations and variables without components: no columns, no entries.
matrix rows_without_columns() { return {{"wemp", "vemp"}, {0, 0}, 2, {}, {}, {}}; }

// Arrays to read into, each exactly as long as the matrix needs unless `room` adds to it;
// an array holds one element at least, as the block readers require.
std::size_t length(std::size_t needed) { return std::max<std::size_t>(needed, 1); }
struct read_arrays {
    explicit read_arrays(const matrix& m, int32_t room = 0, int32_t entst = 1, int32_t ptrst = 1)
        : var(length(m.names.size() + room), fixed::blanks(15)),
          ncomp(length(m.names.size() + room), -9),
          mmtote(m.rows + room),
          a(length(m.a.size() + room + entst - 1), -9.0f),
          irn(length(m.a.size() + room + entst - 1), -9),
          colptr(m.columns() + 1 + room + ptrst - 1, -9) {}
    std::vector<std::string> var;
    std::vector<int32_t> ncomp;
    int32_t mmtote;
    std::vector<float> a;
    std::vector<int32_t> irn;
    std::vector<int32_t> colptr;
    eq4_matrix_arrays view() {
        return {"NUMCVC", var, ncomp, mmtote, "MMNROW", "MMNZ1", a, "MMNZ", irn, "MMNCOL", colptr};
    }
};

// What rdeq4 returns besides the arrays.
struct results {
    std::string model = fixed::blanks(8);
    int32_t versio = -1;
    std::string modeli = fixed::blanks(60);
    int32_t nvar = -1, nequat = -1, totnz = -1, totnum = -1;
};

template <class T>
std::vector<T> first(const std::vector<T>& v, std::size_t n, std::size_t from = 0) {
    const auto at = [&](std::size_t k) { return v.begin() + static_cast<std::ptrdiff_t>(k); };
    return std::vector<T>(at(from), at(from + n));
}

struct style_case {
    const char* style;
    bool stream;  // a "4b" file read on byte access
};
const style_case styles[] = {{"ha", true}, {"4b", false}, {"4b", true}};

class EquationsFileRead : public styled_files::test {
protected:
    // The file as the run begins it (the style header, or the creation records in front),
    // then the matrix block.
    void write_file(std::string_view style, const std::function<void()>& write_block) {
        write_styled(style, "f.eq4", {"CREI", "    " + std::string(210, 'c')}, write_block);
    }
    // m written by the library's writer; the pointers may be cut to `written_columns`.
    void write_matrix(std::string_view style, const matrix& m, int32_t written_columns = -1) {
        const int32_t c = written_columns < 0 ? static_cast<int32_t>(m.colptr.size()) : written_columns;
        write_file(style, [&] {
            wreq4(unit, style, "TOYMODEL", 7, fixed::make("toy model of three flows", 60),
                  static_cast<int32_t>(m.names.size()), m.names, m.ncp, m.rows, m.nz(), m.a, m.irn, c,
                  std::span(m.colptr).first(static_cast<std::size_t>(c)), errmes);
        });
    }
    void open_for_reading(const style_case& s) { open_styled(s.style, "f.eq4", s.stream); }
    run_state::outcome read(read_arrays& to, int32_t entst = 1, int32_t ptrst = 1) {
        errmes = fixed::blanks(70);
        run_state::reset_exit_settings();
        std::string off(70, ' ');
        kvseha("off", off);
        return run_state::run([&] {
            rdeq4(unit, to.view(), entst, ptrst, got.model, got.versio, got.modeli, got.nvar, got.nequat, got.totnz,
                  got.totnum, errmes);
        });
    }
    // Everything of m came back, the closing pointer added.
    void expect_read_back(const matrix& m, const read_arrays& to, const run_state::outcome& o) {
        ASSERT_EQ(o.status, -1) << o.out << errmes;
        EXPECT_EQ(o.out, "  The model has " + std::to_string(m.columns()) + " variables and " + std::to_string(m.rows) +
                             " equations.\n");
        EXPECT_EQ(got.model, "TOYMODEL");
        EXPECT_EQ(got.versio, 7);
        EXPECT_EQ(fixed::trim(got.modeli), "toy model of three flows");
        ASSERT_EQ(got.nvar, static_cast<int32_t>(m.names.size()));
        for (std::size_t k = 0; k < m.names.size(); ++k) EXPECT_EQ(fixed::trim(to.var[k]), m.names[k]);
        EXPECT_EQ(first(to.ncomp, m.ncp.size()), m.ncp);
        EXPECT_EQ(got.nequat, m.rows);
        EXPECT_EQ(got.totnz, m.nz());
        EXPECT_EQ(got.totnum, m.columns());
        EXPECT_EQ(first(to.a, m.a.size()), m.a);
        EXPECT_EQ(first(to.irn, m.irn.size()), m.irn);
        std::vector<int32_t> closed = m.colptr;
        closed.push_back(m.nz() + 1);
        EXPECT_EQ(first(to.colptr, closed.size()), closed);
    }

    results got;
};

TEST_F(EquationsFileRead, WrittenMatricesComeBackInEitherStyle) {
    const std::pair<const char*, matrix> matrices[] = {{"five columns, two of them empty", five_columns()},
                                                       {"no variables", no_variables()},
                                                       {"rows but no columns", rows_without_columns()}};
    for (const style_case& s : styles) {
        for (const auto& [what, m] : matrices) {
            SCOPED_TRACE(std::string(s.style) + (s.stream ? " on byte access, " : ", ") + what);
            write_matrix(s.style, m);
            open_for_reading(s);
            read_arrays to(m);
            expect_read_back(m, to, read(to));
            har_test::close_har(unit);
        }
    }
}

// The same matrix from files written without the library's writer: the header-array form
// by the oracle, the "4b" form as the records the layout describes.
TEST_F(EquationsFileRead, IndependentlyWrittenFilesReadAsTheLayoutSays) {
    const matrix m = five_columns();
    const auto real_column = [](const std::string& name, const std::vector<float>& v) {
        return R"({"name":")" + name + R"(","layout":"2R","type":"r","dims":[)" + std::to_string(v.size()) +
               R"(,1],"values":)" + har_test::json_reals(v) + "}";
    };
    const std::vector<std::string> headers = {
        har_test::json_text_header("XXWT", 2, {"ha"}),
        har_test::json_text_header("MODL", 60, {"TOYMODEL", "7", "toy model of three flows"}),
        har_test::json_text_header("VARS", 15, m.names),
        har_test::json_int_column("VNCP", m.ncp),
        har_test::json_int_column("NROW", {m.rows}),
        real_column("NONZ", m.a),
        har_test::json_int_column("RPOS", m.irn),
        har_test::json_int_column("CPTR", m.colptr)};
    har_test::oracle_write(scratch.str(), "f.eq4", har_test::json_list(headers));
    open_for_reading({"ha", true});
    read_arrays from_ha(m);
    expect_read_back(m, from_ha, read(from_ha));
    har_test::close_har(unit);

    std::string reals;
    for (const float v : m.a) reals += real4(v);
    std::string names;
    for (const auto& n : m.names) names += fixed::make(n, 15);
    const auto n = static_cast<int32_t>(m.names.size());
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "4b on byte access" : "4b");
        file_of({"MODL", "    TOYMODEL" + int4(7) + fixed::make("toy model of three flows", 60), "VARS",
                 block(1, n, n, names), block(1, n, n, ints(m.ncp)), "NROW", "    " + int4(m.rows), "NONZ",
                 block(1, m.nz(), m.nz(), reals), "RPOS", sequential_fixture::run_of(m.irn), "CPTR",
                 sequential_fixture::run_of(m.colptr)},
                stream);
        read_arrays from_4b(m);
        expect_read_back(m, from_4b, read(from_4b));
    }
}

TEST_F(EquationsFileRead, StartPositionsAboveOneShiftEveryPointer) {
    const matrix m = five_columns();
    for (const style_case& s : styles) {
        SCOPED_TRACE(std::string(s.style) + (s.stream ? " on byte access" : ""));
        write_matrix(s.style, m);
        open_for_reading(s);
        read_arrays to(m, 0, 4, 2);
        ASSERT_EQ(read(to, 4, 2).status, -1) << errmes;
        EXPECT_EQ(first(to.a, 3), std::vector<float>(3, -9.0f)) << "positions before the start kept";
        EXPECT_EQ(first(to.a, m.a.size(), 3), m.a);
        EXPECT_EQ(first(to.irn, m.irn.size(), 3), m.irn);
        // Column j's entries lie at positions colptr(j) .. colptr(j+1) - 1 of a and irn, the
        // last column's too.
        EXPECT_EQ(to.colptr, (std::vector<int32_t>{-9, 4, 6, 6, 7, 10, 10}));
        har_test::close_har(unit);
    }
}

TEST_F(EquationsFileRead, ACapacityOneShortStopsNamingIt) {
    struct shortfall {
        const char* capacity;
        std::function<void(read_arrays&)> cut;
        int status;
        const char* stop;
        const char* report;  // the parameter lines
    };
    const shortfall cases[] = {
        {"NUMCVC", [](read_arrays& r) { r.var.pop_back(); }, 1, "E-Parameter value problem",
         "(Current value is 2 but should be at least 3.)"},
        {"NUMCVC", [](read_arrays& r) { r.ncomp.pop_back(); }, 1, "E-Parameter value problem",
         "(Current value is 2 but should be at least 3.)"},
        {"MMNCOL", [](read_arrays& r) { r.colptr.pop_back(); }, 1, "E-MMTCOL too small",
         "(Current value is 5 but should be at least 6.)"},
        {"MMNROW", [](read_arrays& r) { --r.mmtote; }, 1, "E-MMTOTE too small",
         "(Current value is 2 but should be at least 3.)"},
        {"MMNZ1", [](read_arrays& r) { r.a.pop_back(); }, 1, "E-Parameter value problem",
         "(Current value is 5 but should be at least 6.)"},
        {"MMNZ", [](read_arrays& r) { r.irn.pop_back(); }, 1, "E-Parameter value problem",
         "(Current value is 5 but should be at least 6.)"},
    };
    const matrix m = five_columns();
    for (const style_case& s : styles) {
        write_matrix(s.style, m);
        for (const shortfall& c : cases) {
            SCOPED_TRACE(std::string(s.style) + (s.stream ? " on byte access, " : ", ") + c.capacity);
            open_for_reading(s);
            read_arrays to(m);
            c.cut(to);
            const auto o = read(to);
            EXPECT_EQ(o.status, c.status) << o.out;
            EXPECT_TRUE(contains(o.out, file_line)) << o.out;
            EXPECT_TRUE(contains(o.out, "(Parameter problem with '" + std::string(c.capacity) + "'.)")) << o.out;
            EXPECT_TRUE(contains(o.out, c.report)) << o.out;
            EXPECT_EQ(fixed::trim(errmes), c.stop);
            har_test::close_har(unit);
        }
    }
}

// Matrices whose rows or pointers would index outside the arrays, written as they are.
TEST_F(EquationsFileRead, DamagedMatricesAreRefusedBeforeUse) {
    struct damage {
        const char* what;
        std::function<void(matrix&)> change;
        std::string report;
    };
    // Each line as the output routines write it: a leading blank, and the new-line escapes
    // of the texts as lines of their own.
    const std::string row_stop = " \n  **STOP because a row is out of range.\n";
    const std::string pointer_stop = "  **STOP because inconsistent column pointer (COLPTR) input.\n";
    const damage damages[] = {
        {"row 0", [](matrix& m) { m.irn[1] = 0; },
         row_stop + "  When I = 2 IRN(I) = 0\n  but number of equations is 3.\n  \n"},
        {"row beyond the equations", [](matrix& m) { m.irn[4] = 4; },
         row_stop + "  When I = 5 IRN(I) = 4\n  but number of equations is 3.\n  \n"},
        {"no equations", [](matrix& m) { m.rows = 0; },
         row_stop + "  When I = 1 IRN(I) = 3\n  but number of equations is 0.\n  \n"},
        {"first pointer 0", [](matrix& m) { m.colptr[0] = 0; },
         pointer_stop + "  When I = 1 COLPTR(I) = 0\n  but COLPTR(I+1) = 3.\n  \n"},
        {"pointers decreasing", [](matrix& m) { m.colptr[2] = 2; },
         pointer_stop + "  When I = 2 COLPTR(I) = 3\n  but COLPTR(I+1) = 2.\n  \n"},
        {"last pointer beyond the entries", [](matrix& m) { m.colptr[4] = 8; },
         pointer_stop + "  When I = 5 COLPTR(I) = 8\n  but COLPTR(I+1) = 7.\n  \n"},
        {"negative number of equations",
         [](matrix& m) { m.rows = -1, m.a.clear(), m.irn.clear(), m.colptr.assign(5, 1); },
         "  (Its number of equations is -1.)\n"},
    };
    for (const style_case& s : styles) {
        for (const damage& d : damages) {
            SCOPED_TRACE(std::string(s.style) + (s.stream ? " on byte access, " : ", ") + d.what);
            matrix m = five_columns();
            d.change(m);
            write_matrix(s.style, m);
            open_for_reading(s);
            read_arrays to(five_columns(), 2);
            const auto o = read(to);
            EXPECT_EQ(o.status, 1) << o.out;
            EXPECT_TRUE(contains(o.out, file_line + d.report)) << o.out;
            EXPECT_EQ(fixed::trim(errmes), "E--TYPE: 2");
            har_test::close_har(unit);
        }
    }
}

// Counts of the file that disagree end the run as the user's error, naming the file and header.
TEST_F(EquationsFileRead, CountsThatDisagreeStopTheRun) {
    const matrix m = five_columns();
    for (const style_case& s : styles) {
        SCOPED_TRACE(std::string(s.style) + (s.stream ? " on byte access" : ""));
        write_matrix(s.style, m, 4);  // a pointer fewer than the components
        open_for_reading(s);
        read_arrays to(m, 2);
        const auto o = read(to);
        EXPECT_EQ(o.status, 1) << o.out;
        EXPECT_TRUE(contains(o.out, file_line)) << o.out;
        EXPECT_TRUE(contains(o.out, "(It holds 4 where 5 are needed.)")) << o.out;
        EXPECT_EQ(fixed::trim(errmes), "E--TYPE: 3  POSITION: 140");
        har_test::close_har(unit);
    }
    // RPOS shorter than NONZ, and a NROW record whose fill is not blank ("4b").
    std::string reals;
    for (const float v : m.a) reals += real4(v);
    const auto records = [&](const std::string& nrow, const std::vector<int32_t>& irn) {
        const std::string names = fixed::make("xvol", 15) + fixed::make("yprc", 15) + fixed::make("zqty", 15);
        return std::vector<std::string>{"MODL", "    TOYMODEL" + int4(7) + fixed::blanks(60), "VARS",
                                        block(1, 3, 3, names), sequential_fixture::run_of(m.ncp), "NROW", nrow,
                                        "NONZ", block(1, 6, 6, reals), "RPOS", sequential_fixture::run_of(irn),
                                        "CPTR", sequential_fixture::run_of(m.colptr)};
    };
    file_of(records("    " + int4(3), first(m.irn, 5)));
    read_arrays to(m);
    auto o = read(to);
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(contains(o.out, "(It holds 5 where 6 are needed.)")) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E--TYPE: 3  POSITION: 130");
    file_of(records("0000" + int4(3), m.irn));
    o = read(to);
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(contains(o.out, "at header \"NROW\"")) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E--TYPE: 3  POSITION: 110");
}

}  // namespace
