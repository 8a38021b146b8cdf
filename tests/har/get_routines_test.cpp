// The get routines on files of the independent writer: values placed in the header's
// shape from the start position, the rest of the array kept, the echo lines, and every
// refusal made before anything is written.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/run_control.h"
#include "har/get_routines.h"
#include "har_test_files.h"
#include "oracle_files.h"

namespace {

using namespace har_test;
using run_state::contains;

constexpr int32_t unit = 51;

// Values 1 to n in storage order let a test work out what belongs at each place: in the 3 x 4
// header IM34, element (i, j) is (j - 1) * 3 + i.
std::vector<int32_t> counting(int32_t n) {
    std::vector<int32_t> v(static_cast<std::size_t>(n));
    for (int32_t k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = k + 1;
    return v;
}

// Chosen for rounding: halves of both signs, a value just under a half, and whole numbers that
// must come through unchanged.
const std::vector<float> re_values{2.5f, -2.5f, 2.4999f, 1.0f, 0.0f, -7.5f};
// The last string fills all eight characters of the file length; the others are shorter and come
// back padded with blanks.
const std::vector<std::string> strings12{"alpha", "beta", "gamma", "delta", "epsilon", "zeta",
                                         "eta", "theta", "iota", "kappa", "lambda", "mu12345A"};

// Describes one file with all the headers the tests read. Matrix values are listed column by
// column. The odd shapes serve the refusals: R413 has three dimensions and RE00 has a dimension of
// 0. LongNamedInts has no long name, which lets a test see lname come back blank.
std::string fixture_json() {
    std::vector<float> reals;
    for (int32_t k = 1; k <= 12; ++k) reals.push_back(0.5f * static_cast<float>(k));
    return "["
           R"({"name":"IM34","layout":"2I","dims":[3,4],"type":"i","longname":"integer matrix","values":)" +
           json_ints(counting(12)) + "}," +
           R"({"name":"RM34","layout":"2R","dims":[3,4],"type":"r","values":)" + json_reals(reals) + "}," +
           R"({"name":"RE23","layout":"RE","dims":[2,3],"type":"r","coefficient":"VA","sets":[)"
           R"({"name":"COM","status":"k","elements":["c1","c2"]},)"
           R"({"name":"REG","status":"k","elements":["r1","r2","r3"]}],"values":)" +
           json_reals(re_values) + "}," +
           R"({"name":"R413","layout":"RL","dims":[4,1,3],"type":"r","values":)" +
           json_reals(std::vector<float>(12, 1.0f)) + "}," +
           R"({"name":"STR8","layout":"1C","dims":[12],"strlen":8,"values":)" + json_texts(strings12) + "}," +
           R"({"name":"XXCR","layout":"2I","dims":[1,1],"type":"i","values":[5]},)"
           R"({"name":"RE00","layout":"2R","dims":[2,0],"type":"r","values":[]},)"
           R"({"name":"I71","layout":"2I","dims":[7,1],"type":"i","values":)" + json_ints(counting(7)) + "}," +
           R"({"name":"V3IN","layout":"V3","type":"i","dims":[2,3],"longname":"new style","values":)" +
           json_ints(counting(6)) + "}," +
           R"({"name":"LongNamedInts","layout":"V3","type":"i","dims":[4],"values":[7,0,0,9]},)"
           R"({"name":"V3CH","layout":"V3","type":"c","dims":[3],"values":["ab","cde","f"]})"
           "]";
}

// Each test gets its own newly written file, open on the same unit, with echo switched off so that
// only tests that ask for the echo lines see them.
class GetRoutines : public har_test::har_test {
protected:
    void SetUp() override {
        har_test::har_test::SetUp();
        oracle_write(scratch.str(), "data.har", fixture_json());
        open_har(unit, "data.har", false);
        echo("off");
    }
    // The file is closed before the base class takes down its own state.
    void TearDown() override {
        close_har(unit);
        har_test::har_test::TearDown();
    }
    static void echo(std::string_view setting) {
        std::string errmes(80, ' ');
        kvseha(setting, errmes);
    }
    // Filled with question marks so that a long name of blanks can be told from one that was never
    // set.
    std::string lname = std::string(20, '?');
    std::string errmes = std::string(80, ' ');
};

// Element (r, c) of a column-major matrix of `rows` rows, from 1.
int32_t& at(std::vector<int32_t>& m, int32_t rows, int32_t r, int32_t c) {
    return m[static_cast<std::size_t>((c - 1) * rows + r - 1)];
}

TEST_F(GetRoutines, MatrixSectionsLandFromTheirStartAndKeepTheRest) {
    struct section {
        int32_t rowst, colst;
    };
    // The second start is the tightest fit across: four columns from column 3 end at 6, the last
    // one of the 5 x 6 array.
    for (const section s : {section{1, 1}, section{2, 3}}) {
        SCOPED_TRACE(std::to_string(s.rowst) + "," + std::to_string(s.colst));
        std::vector<int32_t> m(30, -1);
        echo("on");
        const auto o = run_state::run([&] { getisc(unit, "IM34", m, 5, 6, s.rowst, s.colst, 3, 4, lname, errmes); });
        // A status of -1 means that the call returned without stopping the run.
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(o.out, "   (Integer matrix with 3 rows and 4 columns read. Header 'IM34')\n");
        EXPECT_EQ(lname, "integer matrix      ");
        for (int32_t c = 1; c <= 6; ++c) {
            for (int32_t r = 1; r <= 5; ++r) {
                // Turns a place in the array into a place in the header. For start (2, 3), array
                // element (4, 6) gives i = 3 and j = 4, so the value expected is 3 * 3 + 3 = 12;
                // element (1, 3) gives i = 0, lies outside and must still be -1.
                const int32_t i = r - s.rowst + 1;
                const int32_t j = c - s.colst + 1;
                const bool inside = i >= 1 && i <= 3 && j >= 1 && j <= 4;
                EXPECT_EQ(at(m, 5, r, c), inside ? (j - 1) * 3 + i : -1) << r << "," << c;
            }
        }
    }
}

TEST_F(GetRoutines, RealsAndNewStyleHeaders) {
    std::vector<float> r(12, -1.0f);
    getrmc(unit, "RM34", r, 3, 4, 3, 4, lname, errmes);
    for (int32_t k = 0; k < 12; ++k) EXPECT_EQ(r[static_cast<std::size_t>(k)], 0.5f * static_cast<float>(k + 1));

    // The vector form: columns follow at steps of dimarr.
    std::vector<float> v(16, -1.0f);
    int32_t nr = 0;
    int32_t nc = 0;
    // Start 2 with a step of 4 puts the columns at places 2, 6, 10 and 14, each three long. Places
    // 1, 5, 9 and 13 are therefore never written, and the last column ends exactly at 16, the size
    // of the vector.
    getrvn(unit, "RM34", v, 4, 2, nr, nc, lname, errmes);
    EXPECT_EQ(nr, 3);
    EXPECT_EQ(nc, 4);
    const std::vector<float> want{-1, 0.5f, 1, 1.5f, -1, 2, 2.5f, 3, -1, 3.5f, 4, 4.5f, -1, 5, 5.5f, 6};
    EXPECT_EQ(v, want);

    std::vector<int32_t> m(6, 0);
    getimc(unit, "V3IN", m, 2, 3, 2, 3, lname, errmes);
    EXPECT_EQ(m, counting(6));
    EXPECT_EQ(lname, "new style           ");
    std::vector<int32_t> n(4, 0);
    // A header with one dimension of 4 is read as a matrix of four rows and one column.
    getimc1d(unit, "LongNamedInts", n, 4, 1, 4, 1, lname, errmes);
    EXPECT_EQ(n, (std::vector<int32_t>{7, 0, 0, 9}));
    // The header has no long name, and the caller's text is overwritten with blanks instead of
    // being left as it was.
    EXPECT_EQ(lname, std::string(20, ' '));
    int32_t one = 0;
    getimc0d(unit, "XXCR", one, 1, 1, 1, 1, lname, errmes);
    EXPECT_EQ(one, 5);
}

TEST_F(GetRoutines, RealsBecomeNearestIntegersHalvesAwayFromZero) {
    std::vector<int32_t> m(6, -99);
    // The real header RE23 may be read into integers, unlike RM34, which the refusals below show
    // getimc turning down. Here 2.5 becomes 3 and -7.5 becomes -8, while 2.4999 stays below the
    // half and becomes 2.
    getimc(unit, "RE23", m, 2, 3, 2, 3, lname, errmes);
    EXPECT_EQ(m, (std::vector<int32_t>{3, -3, 2, 1, 0, -8}));
}

TEST_F(GetRoutines, VectorFormReturnsRowsAndColumns) {
    std::vector<int32_t> v(10, -1);
    int32_t nr = 0;
    int32_t nc = 0;
    // The sizes are outputs in this form. Seven values from place 2 fill places 2 to 8, and the
    // other three keep -1.
    getivn(unit, "I71", v, 10, 2, nr, nc, lname, errmes);
    EXPECT_EQ(nr, 7);
    EXPECT_EQ(nc, 1);
    EXPECT_EQ(v, (std::vector<int32_t>{-1, 1, 2, 3, 4, 5, 6, 7, -1, -1}));
}

TEST_F(GetRoutines, StringsKeepTheCharactersBeyondTheFileLength) {
    std::vector<std::string> s(14, std::string(12, '#'));
    echo("local");
    // Takes 12 strings of length 8 from place 2 of an array of 14 strings, each 12 long. The first
    // and last strings stay untouched.
    const auto o = run_state::run([&] { getcvc(unit, "STR8", s, 14, 2, 12, 8, lname, errmes); });
    EXPECT_EQ(o.out, "   (12 character strings, each of length 8 read. Header \"STR8\")\n");
    EXPECT_EQ(s[0], std::string(12, '#'));
    // All eight characters from the file are copied, its padding blanks included; only the four
    // beyond them survive from before.
    EXPECT_EQ(s[1], "alpha   ####");
    EXPECT_EQ(s[12], "mu12345A####");
    EXPECT_EQ(s[13], std::string(12, '#'));

    std::vector<std::string> t(3, std::string(4, '#'));
    int32_t nsread = 0;
    int32_t chl = 0;
    // No sizes are expected here: getcvn returns the number of strings and their length on file.
    // That length is 3, from "cde", so the shorter strings are padded to three characters and the
    // fourth character is kept.
    getcvn(unit, "V3CH", t, 3, 1, nsread, chl, lname, errmes);
    EXPECT_EQ(nsread, 3);
    EXPECT_EQ(chl, 3);
    EXPECT_EQ(t, (std::vector<std::string>{"ab #", "cde#", "f  #"}));
}

TEST_F(GetRoutines, EchoFollowsTheSettingAndSkipsBookkeepingHeaders) {
    struct echo_case {
        std::string setting;
        std::string header;
        bool shown;
    };
    // The bookkeeping header stays silent in either letter case even with echo on, while "local"
    // echoes an ordinary header just as "on" does.
    for (const echo_case& c : {echo_case{"on", "IM34", true}, echo_case{"local", "IM34", true},
                               echo_case{"off", "IM34", false}, echo_case{"on", "XXCR", false},
                               echo_case{"on", "xxcr", false}}) {
        SCOPED_TRACE(c.setting + " " + c.header);
        echo(c.setting);
        std::vector<int32_t> m(12, 0);
        // getimc refuses a header whose size is not the one expected, so the sizes passed must
        // follow the header: 3 x 4 for IM34 and 1 x 1 for XXCR.
        const int32_t rows = c.header == "IM34" ? 3 : 1;
        const int32_t columns = c.header == "IM34" ? 4 : 1;
        const auto o = run_state::run([&] { getimc(unit, c.header, m, 3, 4, rows, columns, lname, errmes); });
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(!o.out.empty(), c.shown) << o.out;
    }
}

TEST_F(GetRoutines, RefusalsStopBeforeAnythingIsWritten) {
    struct refusal {
        std::string what;
        // Each call is handed all three arrays and uses the one it needs, so the loop can check
        // afterwards that none of them changed.
        std::function<void(std::vector<int32_t>&, std::vector<float>&, std::vector<std::string>&)> call;
        std::vector<std::string> lines;  // parts of the output, in order
        int status;
    };
    int32_t nr = 0;
    int32_t nc = 0;
    // The limits are missed narrowly. Three rows from row 4 need 6 of 5, seven values from place 5
    // need 11 of 10, and 12 strings from place 20 of 30 find room for 11. A step of 10 in the
    // 30-element vector leaves 3 columns where IM34 needs 4. Declaring 6 x 6 claims 36 elements of
    // an array of 30, and as this is the caller's mistake and not the file's, it ends with status
    // 4 instead of 1.
    const std::vector<refusal> cases{
        {"missing header", [&](auto& i, auto&, auto&) { getimc(unit, "NONE", i, 5, 6, 3, 4, lname, errmes); },
         {"There is no header 'NONE' on the file.", "E-HEADER NOT FOUND"}, 1},
        {"reals into integers", [&](auto& i, auto&, auto&) { getimc(unit, "RM34", i, 5, 6, 3, 4, lname, errmes); },
         {"   Can not read "}, 1},
        {"three dimensions", [&](auto&, auto& r, auto&) { getrmc(unit, "R413", r, 5, 6, 4, 3, lname, errmes); },
         {"Mismatch between Header dimensions on file and coefficient dimensions",
          "Mismatch between on file dimensions and coefficient dimensions"}, 1},
        {"rows beyond the matrix",
         [&](auto& i, auto&, auto&) { getisc(unit, "IM34", i, 5, 6, 4, 1, 3, 4, lname, errmes); },
         {"Header 'IM34' does not fit the array.", "need 6 x 4 but the array is 5 x 6", "E-Header does not fit array"},
         1},
        {"columns beyond the matrix",
         [&](auto& i, auto&, auto&) { getisc(unit, "IM34", i, 5, 6, 1, 4, 3, 4, lname, errmes); },
         {"does not fit the array."}, 1},
        {"rows beyond the vector",
         [&](auto& i, auto&, auto&) { getivn(unit, "I71", i, 10, 5, nr, nc, lname, errmes); },
         {"does not fit the array."}, 1},
        {"columns beyond the vector's array",
         [&](auto& i, auto&, auto&) { getivn(unit, "IM34", i, 10, 1, nr, nc, lname, errmes); },
         {"need 3 x 4 but the array is 10 x 3"}, 1},
        // A header that fits the array but holds another number of values than expected.
        {"fewer rows than expected",
         [&](auto& i, auto&, auto&) { getimc(unit, "IM34", i, 5, 6, 5, 4, lname, errmes); },
         {"Header 'IM34' holds 3 x 4 values where 5 x 4 are expected.", "(The header is on file 'data.har'.)",
          "E-Header of another size than expected"}, 1},
        {"a dimension 0 where values are expected",
         [&](auto&, auto& r, auto&) { getrmc(unit, "RE00", r, 5, 6, 2, 1, lname, errmes); },
         {"Header 'RE00' holds 2 x 0 values where 2 x 1 are expected.", "E-Header of another size than expected"}, 1},
        {"the transpose of what is expected",
         [&](auto&, auto& r, auto&) { getrsc(unit, "RM34", r, 5, 6, 1, 1, 4, 3, lname, errmes); },
         {"Header 'RM34' holds 3 x 4 values where 4 x 3 are expected."}, 1},
        {"fewer strings than getcvc expects",
         [&](auto&, auto&, auto& s) { getcvc(unit, "STR8", s, 30, 1, 13, 8, lname, errmes); },
         {"Header 'STR8' holds 12 strings where 13 are expected.", "E-Header of another size than expected"}, 1},
        {"declared sizes beyond the array",
         [&](auto& i, auto&, auto&) { getimc(unit, "IM34", i, 6, 6, 3, 4, lname, errmes); },
         {"E-Array arguments do not describe the array"}, 4},
        {"strings too short for getcvc",
         [&](auto&, auto&, auto& s) {
             // Six characters are too few for the eight on file. The fill is still '#', so the
             // check after the call works for these strings too.
             std::vector<std::string> short_ones(30, std::string(6, '#'));
             s = short_ones;
             getcvc(unit, "STR8", s, 30, 1, 12, 8, lname, errmes);
         },
         {"Incompatible string length no header 'STR8'.",
          "    Expected a maximum length of 6 but length on file is 8", "E-Incompatible character header dimension"},
         1},
        {"too many strings for getcvc",
         [&](auto&, auto&, auto& s) { getcvc(unit, "STR8", s, 30, 20, 12, 8, lname, errmes); },
         {"Incompatible number of strings on 'STR8'.", "    Expected a maximum of 11 but foun12 on file"}, 1},
        {"getcvn tests the length first",
         [&](auto&, auto&, auto& s) {
             // Both limits are broken here, 6 characters for 8 and 10 places for 12 strings, and
             // the length is the one reported.
             s.assign(10, std::string(6, '#'));
             int32_t n = 0;
             int32_t chl = 0;
             getcvn(unit, "STR8", s, 10, 1, n, chl, lname, errmes);
         },
         {"Incompatible string length"}, 1},
        {"getcvn room",
         [&](auto&, auto&, auto& s) {
             // The strings are now long enough, which leaves the number of strings as the only
             // reason to refuse: 12 into 10.
             s.assign(10, std::string(12, '#'));
             int32_t n = 0;
             int32_t chl = 0;
             getcvn(unit, "STR8", s, 10, 1, n, chl, lname, errmes);
         },
         {"Expected a maximum of 10 but foun12 on file"}, 1},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        // Thirty elements make up the 5 x 6 matrix that most of the calls declare.
        std::vector<int32_t> ints(30, -1);
        std::vector<float> reals(30, -1.0f);
        std::vector<std::string> strings(30, std::string(12, '#'));
        // Every case starts from a fresh run state, so that an error left by one refusal cannot
        // affect the next.
        const auto o = run_state::fresh_run([&] { c.call(ints, reals, strings); });
        EXPECT_EQ(o.status, c.status) << o.out;
        // The search resumes behind the part just found, so the parts must appear in the listed
        // order. A missing part is reported and leaves the position where it was, so the remaining
        // ones are still looked for.
        std::size_t from = 0;
        for (const std::string& line : c.lines) {
            const std::size_t p = o.out.find(line, from);
            EXPECT_NE(p, std::string::npos) << "missing: " << line << "\n" << o.out;
            if (p != std::string::npos) from = p + line.size();
        }
        // The refusal must come before the first store: a single value copied into an array would
        // show up here.
        EXPECT_EQ(ints, std::vector<int32_t>(30, -1));
        EXPECT_EQ(reals, std::vector<float>(30, -1.0f));
        // Some cases replace the strings by others of another number or length, so the test looks
        // for any character but '#' instead of comparing with a fixed array.
        for (const std::string& s : strings) EXPECT_EQ(s.find_first_not_of('#'), std::string::npos) << s;
    }
}

}  // namespace
