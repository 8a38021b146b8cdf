// The description built from a source: the head block's counts and switches, the
// statement markers and the table-file columns, checked against what the readers of the
// description files expect; and the refusal of inconsistent sources.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "description_files.h"

namespace {

using describe::column;
using describe::description;

description of(const std::string& json) { return describe::describe_source(json); }

const column& header(const description& d, const std::string& name) {
    for (const column& c : d.headers) {
        if (c.header == name) return c;
    }
    throw std::runtime_error("no header " + name);
}

bool has_header(const description& d, const std::string& name) {
    for (const column& c : d.headers) {
        if (c.header == name) return true;
    }
    return false;
}

std::vector<std::string> trimmed(const column& c) {
    std::vector<std::string> out;
    for (std::string t : c.texts) out.push_back(t.erase(t.find_last_not_of(' ') + 1));
    return out;
}

std::string model_source() {
    std::ifstream in(std::string(MODELS_DIR) + "/test_small/test_small.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A source of the given statements over two listed sets, two files and three coefficients.
std::string source(const std::string& statements, const std::string& extra = "") {
    return R"({"model": "m", "created": "at 10:00:00 on 01-JAN-2026",
      "files": [{"name": "IN"}, {"name": "OUT", "kind": "new"}],
      "coefficients": [{"name": "A", "args": ["S"]}, {"name": "B", "args": ["S", "T"]},
                       {"name": "N", "type": "integer"}])" +
           extra + R"(,
      "statements": [{"set": {"name": "S", "elements": ["s1", "s2", "s3"]}},
                     {"set": {"name": "T", "elements": ["t1", "t2"]}})" +
           (statements.empty() ? "" : ", " + statements) + "]}";
}

TEST(describe_source, test_small_model) {
    const description d = of(model_source());
    const auto& h = d.head;
    EXPECT_EQ(h.vnofl, 62);
    EXPECT_EQ(h.numig, 6);
    EXPECT_EQ(h.tcsrig, 7);  // READ 1, FORMULA 1+1 and 1+2, WRITE 1
    EXPECT_EQ(h.numfm, 2);
    // NUMCS NUMVC NUMEQ NUMFL NUMST NUMSS NUMRD NUMWR NUMDS NVCSTN NEQSTN NCSSTN NUMAS NUMTR NUMCP
    EXPECT_EQ(h.counts, (std::array<int32_t, 15>{3, 0, 0, 2, 2, 0, 1, 1, 0, 0, 0, 5, 0, 0, 0}));
    EXPECT_TRUE(h.flags[7]);   // PGDOWR
    EXPECT_FALSE(h.flags[1]);  // PGDOEQ
    EXPECT_EQ(h.datexs.substr(0, 26), "at 09:05:48 on 18-AUG-2025");

    std::vector<std::string> kinds;
    for (const auto& m : d.statements) kinds.push_back(m.kind + std::to_string(m.number));
    EXPECT_EQ(kinds, (std::vector<std::string>{"st1", "st2", "rd3", "fm4", "fm5", "wr6"}));

    EXPECT_EQ(header(d, "CSRI").ints, (std::vector<int32_t>{1, 3, 1, 2, 1, 3, 2}));
    EXPECT_EQ(header(d, "IGTN").ints, (std::vector<int32_t>{1, 2, 1, 1, 2, 1}));
    EXPECT_EQ(header(d, "ELAD").ints, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(trimmed(header(d, "STEL")), (std::vector<std::string>{"bread", "nails", "songs"}));
    EXPECT_EQ(trimmed(header(d, "ELST")), (std::vector<std::string>{"f", "r"}));
    EXPECT_EQ(header(d, "SZUB").ints, (std::vector<int32_t>{3, 10}));
    EXPECT_EQ(header(d, "CSRP").ints, (std::vector<int32_t>{0, -1, 0}));
    EXPECT_EQ(trimmed(header(d, "CSRT")), (std::vector<std::string>{"G", "E", "0", "L", "E", "1"}));
    EXPECT_EQ(header(d, "TPCR").ints, (std::vector<int32_t>{6}));
    EXPECT_EQ(header(d, "RDAG").ints, (std::vector<int32_t>{1, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(header(d, "FLUS").texts.size(), 3u);  // one more than the files
    EXPECT_EQ(header(d, "FLLN").texts.size(), 2u);
    // Conditional groups of the readers: no variables, equations, transfers or displays.
    for (const char* absent : {"VCNM", "EQNM", "TRHD", "DSLB", "UDTP", "MFDM"}) EXPECT_FALSE(has_header(d, absent));
    for (const char* always : {"SSLS", "CPIN", "CPCH", "NTSE", "SXPA", "NSSG", "SSGA", "INNM", "NMLP", "XXCP"}) {
        EXPECT_TRUE(has_header(d, always)) << always;
    }
}

// Statements R1, L1 (R2, L2 (R3), R4), R5: the loop records pair up, nest and tell their
// statements, and the markers carry "b" and "e" in file order.
TEST(describe_source, nested_loops) {
    const std::string r = R"({"read": "A", "file": "IN", "header": "HA"})";
    const description d = of(source(r + R"(, {"loop": {"index": "i", "over": "S", "name": "L1"}, "body": [)" + r +
                                     R"(, {"loop": {"index": "j", "over": "T"}, "body": [)" + r + "]}, " + r +
                                     "]}, " + r));
    std::vector<std::string> markers;
    for (const auto& m : d.statements) markers.push_back(m.kind + std::to_string(m.number) + m.letter);
    EXPECT_EQ(markers, (std::vector<std::string>{"st1 ", "st2 ", "rd3 ", "lp4b", "rd5 ", "lp6b", "rd7 ", "lp8e",
                                                 "rd9 ", "lp10e", "rd11 "}));
    EXPECT_EQ(header(d, "NMLP").ints, (std::vector<int32_t>{4}));
    EXPECT_EQ(header(d, "LPIG").ints, (std::vector<int32_t>{4, 6, 8, 10}));
    EXPECT_EQ(header(d, "LPMI").ints, (std::vector<int32_t>{10, 8, 6, 4}));
    EXPECT_EQ(trimmed(header(d, "LPBE")), (std::vector<std::string>{"b", "b", "e", "e"}));
    EXPECT_EQ(header(d, "LPLV").ints, (std::vector<int32_t>{1, 2, 2, 1}));
    EXPECT_EQ(header(d, "LPSN").ints, (std::vector<int32_t>{1, 2, 2, 1}));
    EXPECT_EQ(header(d, "LPIN").ints, (std::vector<int32_t>{1, 2, 2, 1}));
    EXPECT_EQ(trimmed(header(d, "LPNM")), (std::vector<std::string>{"L1", "j", "j", "L1"}));
    EXPECT_EQ(trimmed(header(d, "INNM")), (std::vector<std::string>{"i", "j"}));
    EXPECT_EQ(header(d, "IGTN").ints, (std::vector<int32_t>{1, 2, 1, 1, 2, 2, 3, 3, 4, 4, 5}));
    EXPECT_EQ(d.head.numin, 2);
}

// The complement of element x in (A UNION B), with A and B defined before: terms -1, A, -3,
// B, -2, -6, -21, one singleton, the definition code -150 in three fields, "e" letters.
TEST(describe_source, set_kinds) {
    const description d = of(source(
        R"j({"set": {"name": "R", "read": {"file": "IN", "header": "R"}, "size": 4}},
           {"set": {"name": "U", "expression": ["(", "S", "union", "T", ")", "-", {"element": "x"}]}},
           {"set": {"name": "Y", "intertemporal": {"stem": "y", "start": 0, "end": 3}}},
           {"set": {"name": "E", "equal_to": "S"}},
           {"set": {"name": "P", "product": ["S", "T"]}},
           {"set": {"name": "V", "elements": ["v1"]}},
           {"subset": {"small": "V", "big": "S", "kind": "C"}},
           {"subset": {"small": "T", "big": "R", "read": {"file": "IN", "header": "TR"}}})j"));
    EXPECT_EQ(header(d, "SXPA").ints, (std::vector<int32_t>{-1, 1, -3, 2, -2, -6, -21}));
    EXPECT_EQ(header(d, "NTSE").ints, (std::vector<int32_t>{0, 0, 0, 7, 0, 0, 0, 0}));
    EXPECT_EQ(header(d, "NSSG").ints, (std::vector<int32_t>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(trimmed(header(d, "SSGA")), (std::vector<std::string>{"x"}));
    //                                                 S    T    R    U    Y    E    P    V
    EXPECT_EQ(header(d, "SZUB").ints, (std::vector<int32_t>{3, 2, 4, 6, 4, 3, 6, 1}));
    EXPECT_EQ(trimmed(header(d, "ELST")), (std::vector<std::string>{"f", "f", "r", "E", "i", "=", "p", "f"}));
    EXPECT_EQ(trimmed(header(d, "STZS")), (std::vector<std::string>{"f", "f", "e", "e", "f", "=", "p", "f"}));
    EXPECT_EQ(header(d, "STIS").ints, (std::vector<int32_t>{0, 0, 0, -150, 0, -130, -140, 0}));
    EXPECT_EQ(header(d, "STZC").ints, (std::vector<int32_t>{0, 0, 0, -150, 0, -130, -140, 0}));
    EXPECT_EQ(header(d, "STSI").ints, (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(header(d, "STEI").ints, (std::vector<int32_t>{0, 0, 0, 0, 3, 0, 2, 0}));
    // Blocks of the listed sets follow one another from position 1.
    EXPECT_EQ(header(d, "ELAD").ints, (std::vector<int32_t>{1, 4, 0, 0, 0, 0, 0, 6}));
    EXPECT_EQ(trimmed(header(d, "STEL")), (std::vector<std::string>{"s1", "s2", "s3", "t1", "t2", "v1"}));
    EXPECT_EQ(header(d, "SSLS").ints, (std::vector<int32_t>{8, 2}));
    EXPECT_EQ(header(d, "SSBS").ints, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(trimmed(header(d, "SSTP")), (std::vector<std::string>{"C", "n"}));
    EXPECT_EQ(header(d, "SSEF").ints, (std::vector<int32_t>{0, 1}));
}

// Bounds of a product or an expression past the largest 4-byte count are held at it, as the
// program holds those of the product sets it defines itself (they wrapped before, a product of
// 100000 by 50000 to 705032704, below the sizes the sets can take).
TEST(describe_source, bounds_past_four_bytes_are_held) {
    const description d = of(source(
        R"({"set": {"name": "R", "read": {"file": "IN", "header": "R"}, "size": 100000}},
           {"set": {"name": "Q", "read": {"file": "IN", "header": "Q"}, "size": 2000000000}},
           {"set": {"name": "P", "product": ["R", "Q"]}},
           {"set": {"name": "P2", "product": ["R", "T"]}},
           {"set": {"name": "U", "expression": ["Q", "union", "Q"]}},
           {"set": {"name": "U2", "expression": ["R", "union", "S"]}})"));
    //                                                 S  T  R       Q           P          P2
    EXPECT_EQ(header(d, "SZUB").ints, (std::vector<int32_t>{3, 2, 100000, 2000000000, INT32_MAX, 200000,
                                                            //   U          U2
                                                            INT32_MAX, 100003}));
}

// A listed set without elements has an empty block where the next listed set's starts, or one
// past the last name when no listed set follows: the program checks each block's start against
// the names before it.
TEST(describe_source, listed_sets_without_elements) {
    const description d = of(source(R"({"set": {"name": "Z", "elements": []}},
        {"set": {"name": "V", "elements": ["v1"]}}, {"set": {"name": "Z2", "elements": []}})"));
    EXPECT_EQ(header(d, "SZUB").ints, (std::vector<int32_t>{3, 2, 0, 1, 0}));
    EXPECT_EQ(trimmed(header(d, "ELST")), (std::vector<std::string>{"f", "f", "f", "f", "f"}));
    EXPECT_EQ(header(d, "ELAD").ints, (std::vector<int32_t>{1, 4, 6, 6, 7}));
    EXPECT_EQ(trimmed(header(d, "STEL")), (std::vector<std::string>{"s1", "s2", "s3", "t1", "t2", "v1"}));
}

// Argument codes: a whole set or subset by its number, one element as minus its position
// with the set that holds it.
TEST(describe_source, argument_selections) {
    const description d = of(source(
        R"({"set": {"name": "V", "elements": ["s2"]}},
           {"subset": {"small": "V", "big": "S"}},
           {"read": "B", "file": "IN", "header": "HB", "select": ["V", {"element": "t2"}]},
           {"loop": {"index": "i", "over": "S"}, "body": [
              {"write": "B", "file": "OUT", "header": "WB", "select": ["V", "T"]}]},
           {"display": "B", "select": [{"element": "s2", "set": "V"}, "T"]},
           {"write": {"table": ["A", "B"]}, "file": "OUT", "header": "TB"},
           {"write": {"set": "T"}, "file": "terminal"})"));
    EXPECT_EQ(header(d, "RDAG").ints, (std::vector<int32_t>{3, -2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(header(d, "RDEI").ints, (std::vector<int32_t>{0, 2, 0, 0, 0, 0, 0}));
    // The table WRITE ranges over the sets of its first column, A's S.
    EXPECT_EQ(header(d, "WRAG").ints, (std::vector<int32_t>{3, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                            0, 0, 0}));
    EXPECT_EQ(header(d, "WREI").ints, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                            0, 0, 0}));
    EXPECT_EQ(header(d, "DSAG").ints, (std::vector<int32_t>{-1, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(header(d, "DSEI").ints, (std::vector<int32_t>{3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(trimmed(header(d, "WRVL")), (std::vector<std::string>{"c", "T", "c"}));
    EXPECT_EQ(trimmed(header(d, "WRTB")), (std::vector<std::string>{"n", "S", "n"}));
    EXPECT_EQ(trimmed(header(d, "WRTP")), (std::vector<std::string>{"n", "n", "s"}));
    EXPECT_EQ(header(d, "WRCN").ints, (std::vector<int32_t>{2, 1, -2}));
    EXPECT_EQ(header(d, "WRFN").ints, (std::vector<int32_t>{2, 2, -1}));
    EXPECT_EQ(header(d, "WRTN").ints, (std::vector<int32_t>{0, 2, 0}));
    EXPECT_EQ(header(d, "WRCV").ints, (std::vector<int32_t>{1, 2}));
}

// A model with equations: the switches a simulating program must have, the condensed and
// backsolved variables and their argument-set lengths, the variable and equation headers.
TEST(describe_source, equations_and_variables) {
    const description d = of(source(
        R"({"equation": {"name": "E_x", "args": ["S"], "submatrices": 2}, "uses": ["A"]},
           {"update": "A", "uses": ["B", {"variable": "x"}]})",
        R"(, "variables": [{"name": "x", "args": ["S"], "levels": "A"},
                          {"name": "y", "args": ["S", "T"], "status": "b", "type": "change"},
                          {"name": "z", "status": "o"}])"));
    const auto& h = d.head;
    EXPECT_TRUE(h.flags[1] && h.flags[3] && h.flags[4] && h.flags[13]);  // PGDOEQ SKPSMD PGDSIM PCSHM
    EXPECT_TRUE(h.flags[2]);                                             // PGDOUD
    EXPECT_EQ(h.numcvc, 1);
    EXPECT_EQ(h.xcvcsn, 1);
    EXPECT_EQ(h.numbvc, 2);
    EXPECT_EQ(h.xbvcsn, 3);
    EXPECT_EQ(h.program_counts, (std::array<int32_t, 5>{1, 0, 0, 1, 0}));
    EXPECT_EQ(trimmed(header(d, "CVTP")), (std::vector<std::string>{"p"}));
    EXPECT_EQ(trimmed(header(d, "BVTP")), (std::vector<std::string>{"p", "c"}));
    EXPECT_EQ(header(d, "VSTN").ints, (std::vector<int32_t>{1, 1, 2}));
    EXPECT_EQ(header(d, "VCLV").ints, (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(header(d, "CSDI").ints, (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(trimmed(header(d, "CSIU")), (std::vector<std::string>{"y", "n", "n"}));
    EXPECT_EQ(header(d, "NUCS").ints, (std::vector<int32_t>{3}));  // all three are the model's own
    EXPECT_EQ(header(d, "ENSB").ints, (std::vector<int32_t>{2}));
    EXPECT_EQ(header(d, "UDCV").ints, (std::vector<int32_t>{2, -1}));
    EXPECT_EQ(header(d, "UDCP").ints, (std::vector<int32_t>{1}));
    EXPECT_EQ(header(d, "PGCN").ints[10], 1);
    EXPECT_EQ(trimmed(header(d, "IGTP")), (std::vector<std::string>{"st", "st", "eq", "ud"}));
}

// The records after "BEQS" of two library-written terms: B(s,t) times x(s) summed over
// t, and the constant -1.5 times y(s) fixed at element s2.
TEST(describe_source, library_submatrices) {
    const description d = of(source(
        R"({"equation": {"name": "E", "args": ["S"], "indices": ["i"], "submatrices": 3, "terms": [
             {"variable": "x", "args": ["i"], "coefficient": "B", "coefficient_args": ["i", "k"],
              "sums": [{"index": "k", "over": "T"}]},
             {"variable": "y", "args": [{"element": "s2"}], "sign": "-", "constant": "1.5"}]}})",
        R"(, "variables": [{"name": "w", "status": "b"}, {"name": "x", "args": ["S"]}, {"name": "y", "args": ["S"]}])"));
    const auto ints = [](const std::vector<int32_t>& v) {
        std::string s;
        for (const int32_t i : v) s.append(reinterpret_cast<const char*>(&i), 4);
        return s;
    };
    const std::vector<std::string> expected = {
        "    sf",
        "    " + ints({1, 2}) + "cf" + ints({2}),
        "    +cf" + ints({0}) + std::string(20, ' ') + ints({0, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1}),
        "    " + ints({1, 5}),
        "    sf",
        "    " + ints({1, 3}) + "rc" + ints({0}),
        "    -rc" + ints({3}) + "1.5" + std::string(17, ' ') + ints({0, 1, 0, 1, 1, 3, -2, 0, 1, 2}),
    };
    ASSERT_EQ(d.submatrix_records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(d.submatrix_records[i], expected[i]) << "record " << i;
    EXPECT_EQ(header(d, "ENSB").ints, (std::vector<int32_t>{3}));
    // The occurrence lists: x takes the equation's index (over S), y a fixed element; the
    // third submatrix names no variable of the source.
    EXPECT_EQ(header(d, "EOIN").ints, (std::vector<int32_t>{2, 1, 1, 3, 1, 2, 0, 0, 0}));
    EXPECT_EQ(header(d, "VOIN").ints, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(header(d, "VOSI").ints, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(d.head.topeqoccinfo, 9);
    EXPECT_EQ(d.head.topvcoccinfo, 2);
    // The equation's index and the summed one are index names of the model.
    EXPECT_EQ(trimmed(header(d, "INNM")), (std::vector<std::string>{"i", "k"}));
    EXPECT_EQ(d.head.numin, 2);
    // A name declared before keeps its number and its letters; the table holds it once.
    const description declared = of(source(
        R"({"equation": {"name": "E", "args": ["S"], "indices": ["i"], "terms": [
             {"variable": "x", "args": ["i"], "coefficient": "B", "coefficient_args": ["i", "k"],
              "sums": [{"index": "k", "over": "T"}]}]}})",
        R"(, "indices": ["K"], "variables": [{"name": "x", "args": ["S"]}])"));
    EXPECT_EQ(trimmed(header(declared, "INNM")), (std::vector<std::string>{"K", "i"}));

    for (const auto& [term, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"variable": "x", "args": ["j"], "constant": "1"})", "unknown index 'j'"},
             {R"({"variable": "x", "args": ["i"], "constant": "one"})", "constant 'one' is not a number"},
             {R"({"variable": "x", "args": ["i"]})", "give a coefficient or a constant"},
             {R"({"variable": "w", "constant": "1"})", "must be of the condensed system"},
             {R"({"variable": "x", "args": ["i"], "coefficient": "B", "coefficient_args": ["i", "i"]})",
              "index 'i' runs over another set"}}) {
        try {
            (void)of(source(R"({"equation": {"name": "E", "args": ["S"], "indices": ["i"], "terms": [)" + term + "]}}",
                            R"(, "variables": [{"name": "w", "status": "b"}, {"name": "x", "args": ["S"]}])"));
            ADD_FAILURE() << "accepted: " << term;
        } catch (const describe::source_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// A new text file without a layout is written in row order, as a FILE statement without an
// order gives it; an old text file and a header-array file have none; a layout given stays.
TEST(describe_source, text_file_layouts) {
    const description d = of(R"({"model": "m", "created": "at 10:00:00 on 01-JAN-2026",
      "files": [{"name": "TIN", "format": "t"}, {"name": "TOUT", "kind": "new", "format": "t"},
                {"name": "TCOL", "kind": "new", "format": "t", "text_layout": "col"},
                {"name": "HOUT", "kind": "new"}],
      "statements": [{"set": {"name": "S", "elements": ["s1"]}}]})");
    EXPECT_EQ(trimmed(header(d, "FLTO")), (std::vector<std::string>{"", "row", "col", ""}));
}

// Inconsistent sources are refused with a message that names the entry.
TEST(describe_source, refusals) {
    struct refusal {
        std::string source;
        std::string message;
    };
    const std::vector<refusal> cases = {
        {"{", "not valid JSON"},
        {R"({"statements": []})", "'model' is missing"},
        {source("", R"(, "colour": 1)"), "description source: unknown key 'colour'"},
        {source(R"({"read": "Q", "file": "IN", "header": "H"})"), "statement 3 (read): unknown coefficient 'Q'"},
        {source(R"({"read": "A", "file": "NOWHERE", "header": "H"})"), "unknown file 'NOWHERE'"},
        {source(R"({"read": "A", "file": "IN", "header": "HEADER"})"), "header 'HEADER' is longer than 4"},
        {source(R"({"read": "B", "file": "IN", "header": "H", "select": ["S"]})"), "'select' needs one entry per argument (2)"},
        {source(R"({"read": "A", "file": "IN", "header": "H", "select": ["T"]})"), "set 'T' is not a subset of argument set 'S'"},
        {source(R"({"read": "A", "file": "IN", "header": "H", "select": [{"element": "zz"}]})"), "element 'zz' is not in set 'S'"},
        {source(R"({"formula": "A", "uses": ["Q"]})"), "statement 3 (formula): unknown coefficient 'Q'"},
        {source(R"({"set": {"name": "s", "elements": ["a"]}})"), "set 's' is declared twice"},
        {source(R"({"set": {"name": "W", "elements": ["a", "A"]}})"), "set 'W': element 'A' is listed twice"},
        {source(R"({"set": {"name": "W"}})"), "give exactly one of elements"},
        {source(R"({"equation": {"name": "E", "args": ["S"], "indices": ["i"], "terms": [
                     {"variable": "z", "args": [{"element": "w1"}], "constant": "1"}]}},
                   {"set": {"name": "W", "elements": ["w1"]}})",
                R"(, "variables": [{"name": "z", "args": ["W"]}])"),
         "equation 'E', term, args: element 'w1' of set 'W' is named before the set is defined"},
        {source(R"({"set": {"name": "W", "expression": ["S", "union"]}})"), "the expression is incomplete"},
        {source(R"({"set": {"name": "W", "expression": ["S", "T"]}})"), "two sets without operator"},
        {source(R"({"set": {"name": "W", "expression": ["S", "union", "W2"]}}, {"set": {"name": "W2", "elements": ["a"]}})"),
         "set 'W2' is defined after this one"},
        {source(R"({"set": {"name": "W", "size_coefficient": "A", "size": 3}})"), "size_coefficient must be an integer"},
        {source(R"({"subset": {"small": "S", "big": "S"}})"), "a set is not a subset of itself"},
        {source(R"({"subset": {"small": "T", "big": "S", "kind": "x"}})"), "'kind' must be one letter of \"ensfC\""},
        {source(R"({"loop": {"index": "i", "over": "S"}})"), "'body' is missing"},
        // No loop gives its index a value: an element picked by one would be no element.
        {source(R"({"loop": {"index": "i", "over": "S", "name": "EACH"}, "body": [
                     {"write": "B", "file": "OUT", "header": "W", "select": [{"index": "i"}, "T"]}]})"),
         "statement 4 (write), select 1: 'i' is a loop index, which has no value in the programs: select the whole "
         "set or name the element"},
        {source(R"({"read": "A", "file": "IN", "header": "H", "select": [{"index": "k"}]})"),
         "statement 3 (read), select 1: 'k' is a loop index"},
        {source(R"({"transfer": "H", "from": "IN", "to": "IN"})"), "a transfer copies between two files"},
        {source(R"({"transfer": "H", "from": "OUT", "to": "IN"})"),
         "'from' file 'OUT' must be a header-array file of kind old"},
        {R"({"model": "m", "files": [{"name": "IN"}, {"name": "TXT", "kind": "new", "format": "t"}],
             "statements": [{"transfer": "H", "from": "IN", "to": "TXT"}]})",
         "statement 1 (transfer): 'to' file 'TXT' must be a header-array file of kind new"},
        {source("", R"(, "variables": [{"name": "v"}],
             "complementarities": [{"ints": [0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0], "text": "La v"}])"),
         "complementarity 1: a model with complementarities needs the variable '$del_Comp'"},
        {source(R"({"read": "A", "write": "A"})"), "holds both 'read' and 'write'"},
        {source(R"({"reed": "A"})"), "is none of set, subset"},
        {source("", R"(, "variables": [{"name": "v", "args": ["S", "S", "S", "S", "S", "S", "S", "S"]}])"),
         "variable 'v': more than 7 arguments"},
        {source("", R"(, "variables": [{"name": "v", "args": ["T"], "levels": "A"}])"),
         "levels coefficient 'A' has other arguments"},
        {source(R"({"equation": {"name": "E"}})", R"(, "flags": {"PCSHM": false})"),
         "a program with equations needs"},
        {source("", R"(, "flags": {"PGDOXX": true})"), "unknown flag 'PGDOXX'"},
        {source("", R"(, "mapping_functions": [{"domain": "S"}])"), "'codomain' is missing"},
        {R"({"model": "m", "coefficients": [{"name": "M", "type": "integer", "args": ["S"],
             "mapping": {"from": "T", "to": "S"}}],
             "statements": [{"set": {"name": "S", "elements": ["a"]}}, {"set": {"name": "T", "elements": ["b"]}}]})",
         "a set mapping is an integer coefficient over its domain set"},
        {source("", R"(, "coefficients": [{"name": "C", "range": ["=>0"]}])"), "range restriction '=>0'"},
        {source(R"({"read": "A", "file": "IN", "header": "H", "columns": {"CSNU": "y"}})"),
         "column 'CSNU' does not belong to this entry"},
    };
    for (const refusal& r : cases) {
        try {
            (void)of(r.source);
            ADD_FAILURE() << "accepted: " << r.source;
        } catch (const describe::source_error& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos)
                << "message: " << e.what() << "\nexpected: " << r.message;
        }
    }
}

// A column given in "columns" replaces the value the writer would choose.
TEST(describe_source, column_overrides) {
    const description d = of(source(R"({"read": "A", "file": "IN", "header": "H", "columns": {"RDTP": "x",
                                        "RDAG": [1, 0, 0, 0, 0, 0, 9]}})",
                                    R"(, "coefficients": [{"name": "A", "args": ["S"], "columns": {"CSNU": "y"}}])"));
    EXPECT_EQ(trimmed(header(d, "RDTP")), (std::vector<std::string>{"x"}));
    EXPECT_EQ(header(d, "RDAG").ints, (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 9}));
    EXPECT_EQ(trimmed(header(d, "CSNU")), (std::vector<std::string>{"y"}));
}

}  // namespace
