/*
 * Exercises mgrxt1 and mgrxt2, which load an auxiliary table file into shared tables, by writing
 * such a file from an in-memory model, reading it back and looking at the result. The fixture's
 * `read` keeps the order the reader needs: write the file, allocate the tables from the model's
 * counts, open the file, read the first part and, on request, the second. Tests of good files
 * compare table entries with the headers they came from. Tests of bad files alter a few headers or
 * counts in a copy of the model, reset the shared state, read inside a captured run and expect
 * status 1 with a given piece of message.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/kv_list_int.h"
#include "base/random_numbers.h"
#include "base/run_control.h"
#include "base/units.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "model/axread_fixture.h"
#include "model/axs_splitting.h"
#include "model/axt_reader.h"
#include "model/axt_reader_stores.h"
#include "model/axt_small_model.h"
#include "model/mirreference.h"
#include "model/set_expressions.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace {

using namespace axread_test;
using run_state::contains;

// Writing, opening and reading must all get the same unit number. The LOOP tests need a second
// unit for the statement file that they split, and ask kvunit for that one.
constexpr int32_t axtun = 62;

// Reads entries 1 to n through the column's own 1-based indexing and strips the padding of the
// fixed-width strings, so a blank entry comes back as "" and the expected lists can be written
// without padding. The column must have at least n entries.
std::vector<std::string> trimmed(const mrmgcom1::column<std::string>& c, int32_t n) {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= n; ++i) out.emplace_back(fixed::trim(c(i)));
    return out;
}

// Copies from the underlying store, which counts from 0, so c(1) is the first element of the
// result. Tables may be larger than the model needs, and n cuts off the spare entries. An n above
// the store's size would form an iterator past its end.
std::vector<int32_t> first(const mrmgcom1::column<int32_t>& c, int32_t n) {
    return std::vector<int32_t>(c.store().begin(), c.store().begin() + n);
}

// Holds the model that a test may alter before calling `read`, and the variables that the reader
// fills. GoogleTest builds a new fixture object for each test, so changes to `model` do not reach
// the next test, whereas the tables behind `v` are shared by the whole process.
class AxtReader : public run_state::dir_test {
protected:
    // Writes the model's table file, allocates the tables from its counts and reads it.
    void read(const small_model& m, bool second_part = false) {
        // The file name is part of the expected messages ("auxiliary table file 'm.axt'"), so
        // renaming it here means changing those texts too.
        write_table_file(axtun, "m.axt", m.headers);
        // Has to come before the reading: the reader stores into these tables and measures headers
        // against their sizes, as in "4 values; the table holds 3".
        allocate_tables(m.head, m.tpcsvr);
        open_table_file(axtun, "m.axt");
        // datext, numucs and errmes are the fixture's own members, so a test can look at them
        // after the call. The pgdoeq flag comes from the model, so a test that wants it on must
        // set it before calling `read`.
        mgrxt1(axtun, "mg", datext, m.head.pgdoeq, numucs, errmes);
        // The second part goes on with the unit that is already open, after the first part has
        // filled its tables.
        if (second_part) mgrxt2(axtun, "mg", true, true, errmes);
    }
    small_model model = make_small_model();
    std::string datext = std::string(40, ' ');
    // A value that no count can have, so a test can tell "left alone" from "set to zero". With the
    // unchanged model it becomes 1, the value of header NUCS.
    int32_t numucs = -7;
    std::string errmes = std::string(70, ' ');
    // A reference to the shared tables and not a copy, so it shows what the latest read stored.
    mrmgcom1::variables& v = mrmgcom1::vars();
};

TEST_F(AxtReader, FillsTheTablesAndTheColumnsDerivedFromThem) {
    std::string echo(5, ' ');
    // Switches the echo on before the read so that the check after it has a known setting to find
    // again.
    kvseha("on", errmes);
    read(model);
    kveha(echo, errmes);
    EXPECT_EQ(fixed::trim(echo), "on") << "the echo setting is put back";

    EXPECT_EQ(fixed::trim(datext), "at 09:05:48 on 18-AUG-2025");
    EXPECT_EQ(mirreference::vars().mirref.numberofreferences, 1);
    EXPECT_EQ(mirreference::vars().mirref.references[0].title.chars(), "A small model");
    // Compares the whole store, so the length is checked as well: NTSE gives 3, and SXPA supplies
    // exactly three entries.
    EXPECT_EQ(mgbas1::setexp().setexparray.store(), std::vector<int32_t>({1, -4, 1}));
    EXPECT_EQ(mgbas1::setexp().dimsetexpstack, 100);
    EXPECT_EQ(trimmed(v.igtp, 5), std::vector<std::string>({"st", "rd", "fm", "wr", "rd"}));
    // NCSR cuts this flat list into one piece per statement. Its counts 0, 1, 2, 1, 1 give
    // statement 2 the list {1}, statement 3 {2, 1}, statement 4 {2} and statement 5 {3}. The two
    // READs are statements 2 and 5, hence the 1 and 3 expected of rdcsn further down.
    EXPECT_EQ(first(v.csrig, 5), std::vector<int32_t>({1, 2, 1, 2, 3}));
    // Numbers run within each kind of statement: the two "rd" statements have 1 and 2, while the
    // single "st", "fm" and "wr" each have 1.
    EXPECT_EQ(first(v.igtbn, 5), std::vector<int32_t>({1, 1, 1, 1, 2}));
    // FSLM is {2, 0}: the first formula owns both map entries and the second none, so the top is 2
    // + 0 and equals the allocated size.
    EXPECT_EQ(v.topfmlhsmapinfo, 2);
    EXPECT_EQ(v.dimfmlhsmapinfo, 2);
    EXPECT_EQ(v.fmlhsmapinfo.store(), std::vector<int32_t>({5, 6}));
    EXPECT_EQ(trimmed(v.fminitwrudvlongname, 2), std::vector<std::string>({"updated initial", ""}));
    EXPECT_EQ(v.fminitwrudv.size(), v.mmnfm);
    EXPECT_EQ(trimmed(pvinc5::vars().innam, 2), std::vector<std::string>({"i", "jj"}));

    // Coefficients: argument-set starts, CSOW as flags with CSTP read over it.
    EXPECT_EQ(first(v.csstnp, 3), std::vector<int32_t>({1, 2, 2}));
    EXPECT_EQ(std::vector<bool>({v.csow(1), v.csow(2), v.csow(3)}), std::vector<bool>({false, true, false}));
    EXPECT_EQ(trimmed(v.cstp, 3), std::vector<std::string>({"r", "i", "i"}));
    EXPECT_EQ(v.tpcsvr, 6);
    // The store holds single letters, joined here for reading. CSRP {1, 0, 4} points into them:
    // coefficient 1 starts at letter 1 ("GE0"), coefficient 3 at letter 4 ("LT9"), and 0 means
    // that coefficient 2 has no restriction.
    EXPECT_EQ(std::string(v.csvrst.store().begin(), v.csvrst.store().end()), "GE0LT9");
    EXPECT_EQ(numucs, 1);
    EXPECT_EQ(trimmed(v.csmptp, 3), std::vector<std::string>({"", "", "op"}));

    // Sets and subsets with their spare entries.
    EXPECT_EQ(trimmed(v.stnam, 1), std::vector<std::string>({"REG"}));
    // Starts at 2 because entry 1 belongs to the model's only set. The subset loop below starts at
    // 1, since the model has no subsets and all of its entries are spare.
    for (int32_t i = 2; i <= v.mmnst; ++i) EXPECT_EQ(v.stpostsim(i), "?");
    for (int32_t i = 1; i <= v.mmnss; ++i) {
        EXPECT_EQ(v.sspostsim(i), "?");
        EXPECT_EQ(v.ssenhd(i), "    ");
        EXPECT_EQ(v.ssenfn(i), 0);
    }

    // Files: FLSM as a flag with FLST read over it; FLUS with one entry more.
    EXPECT_TRUE(v.flsm(1));
    EXPECT_EQ(v.flstat(1), "r");
    EXPECT_EQ(trimmed(v.fludst, 2), std::vector<std::string>({"n", "y"}));

    // READs: the first coefficient of each READ statement.
    EXPECT_EQ(first(v.rdcsn, 2), std::vector<int32_t>({1, 3}));
    // The second block of seven values in RDAG. An entry of -2 is followed by a set number in the
    // next row, and the matching row of RDEI, checked below, holds the set of the element.
    EXPECT_EQ(v.rdarg(2), (mrmgcom1::per_argument{-2, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(v.rdseteltisin(2)[0], 1);
    EXPECT_EQ(trimmed(v.rdlnm, 2), std::vector<std::string>({"read one", "read two"}));

    // WRITEs: a WRITE whose table letter is "n" adds nothing to the table.
    EXPECT_EQ(v.totcvwritetable, 2);
    // WRITE 2 has table letter "n", so its WRTN of 5 is not counted and the total stays 2 instead
    // of 7. The zero in third place shows that nothing was stored after the two entries of WRITE
    // 1.
    EXPECT_EQ(std::vector<int32_t>(v.cvwritetable.begin(), v.cvwritetable.begin() + 3),
              std::vector<int32_t>({3, 1, 0}));
    EXPECT_EQ(std::vector<bool>({v.wrvar(1), v.wrvar(2)}), std::vector<bool>({false, true}));
    EXPECT_EQ(trimmed(v.wrtp, 2), std::vector<std::string>({"S", "s"}));
    EXPECT_EQ(v.dscsn(1), -2);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(AxtReader, EmptyGroupsNeedNoHeadersButSubsetsAndFileFlagsAreAlwaysRead) {
    // The counts must fall together with the headers erased below, because the reader takes from
    // these counts which headers to ask for.
    model.head.numcs = model.head.numst = model.head.numfl = model.head.numrd = model.head.numwr = 0;
    model.head.numds = 0;
    for (const auto& prefix : {"CS", "CN", "TP", "NU", "ST", "SZ", "EL", "FL", "RD", "WR", "DS"}) {
        // Matches on the start of the header name. CSRI also begins with "CS" but holds the
        // statements' coefficient lists, so it is spared here and emptied with the statement
        // headers further down.
        std::erase_if(model.headers, [&](const auto& h) { return h.first.rfind(prefix, 0) == 0 && h.first != "CSRI"; });
    }
    // The loop above removed this header with the other "FL" ones. It carries one entry more than
    // there are files, so with no files it still needs one.
    model.headers["FLUS"] = texts(1, {"n"});
    model.headers.erase("NTSE");
    // No statements or formulas either: they would name coefficients, sets and files.
    model.head.numig = model.head.tcsrig = model.head.numfm = 0;
    // These headers are still asked for when the counts are zero, so they have to be present with
    // no values; erasing them would be a different case.
    for (const char* h : {"IGLN", "IGCN", "NCSR", "CSRI", "IGTN", "FSLM", "FMLM", "FMLC", "FMIF"}) {
        model.headers[h] = ints({});
    }
    for (const char* h : {"IGPS", "FMHR", "FMIN", "FMTP", "FMRA", "FMIU"}) model.headers[h] = texts(1, {});
    model.headers["IGTP"] = texts(2, {});
    model.headers["FMIH"] = texts(4, {});
    model.headers["FMIL"] = texts(70, {});
    read(model);
    EXPECT_EQ(numucs, -7) << "kept when there are no coefficients";
    // With no sets and no subsets the tables still have a first entry, and it carries the "?" of a
    // spare one.
    EXPECT_EQ(v.stpostsim(1), "?");
    EXPECT_EQ(v.sspostsim(1), "?");
    EXPECT_EQ(v.fludst(1), "n");

    run_state::reset_all();
    const auto o = run_state::run([&] {
        // Builds a complete model again, since the fixture's own has been stripped above. Its
        // numss is 0, so this shows that SSEH is required even without subsets.
        auto m = make_small_model();
        m.headers.erase("SSEH");
        read(m);
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "There is no header 'SSEH' on the file.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-HEADER NOT FOUND")) << o.out;
}

// One damaged file: a label for failure output, the edit that damages a good model, and the
// outcome expected of the run.
struct bad_file {
    const char* what;
    std::function<void(small_model&)> change;
    int status;
    // Compared as a substring of the run's output, so it may be just the telling part of a longer
    // message.
    std::string message;
};

TEST_F(AxtReader, LettersAndCountsThatTheTablesCannotTakeEndTheRun) {
    // Entry numbers in the messages count from 1 through the flat list, and a matrix runs column
    // after column: entry 9 of RDAG is row 2 of the second READ, 7 + 2. Several cases pass one
    // check to reach a later one. CNIN {2, 2, 0} stays within 0..7 but adds up to 4 where the
    // model has room for 2 argument sets. An edit should break just the rule its case names, or
    // another message may end the run first.
    const std::vector<bad_file> cases = {
        {"upper-case CSOW", [](small_model& m) { m.headers["CSOW"] = texts(1, {"n", "Y", "n"}); }, 1,
         "Header 'CSOW' of auxiliary table file 'm.axt': entry 2 is \"Y\", not \"y\" or \"n\"."},
        {"WRVR letter", [](small_model& m) { m.headers["WRVR"] = texts(1, {"n", "x"}); }, 1,
         "Header 'WRVR' of auxiliary table file 'm.axt': entry 2 is \"x\", not \"y\" or \"n\"."},
        {"what a WRITE writes", [](small_model& m) { m.headers["WRVL"] = texts(1, {"T", "k"}); }, 1,
         "Header 'WRVL' of auxiliary table file 'm.axt': entry 2 is \"k\", not \"c\", \"v\", \"T\"."},
        {"too many LOOP records", [](small_model& m) { m.headers["NMLP"] = scalar(601); }, 1,
         "Header 'NMLP' of auxiliary table file"},
        {"argument count", [](small_model& m) { m.headers["CNIN"] = ints({1, 8, 0}); }, 1,
         "Header 'CNIN' of auxiliary table file 'm.axt': entry 2 is outside 0..7."},
        {"argument sets past their list", [](small_model& m) { m.headers["CNIN"] = ints({2, 2, 0}); }, 1,
         "the entries add up to more than 2"},
        {"negative map size", [](small_model& m) { m.headers["FSLM"] = ints({2, -1}); }, 1,
         "Header 'FSLM' of auxiliary table file 'm.axt': entry 2 is negative."},
        {"range restrictions", [](small_model& m) { m.headers["TPCR"] = scalar(7); }, 1, "room for 6"},
        {"WRITE tables", [](small_model& m) { m.headers["WRTN"] = ints({10001, 5}); }, 1,
         "hold more than 10000 coefficients"},
        {"more names than coefficients", [](small_model& m) { m.headers["CSNM"] = texts(12, {"A", "B", "C", "D"}); },
         1, "Header 'CSNM' of auxiliary table file 'm.axt': 4 values; the table holds 3."},
        {"names longer than the table's", [](small_model& m) { m.headers["CSNM"] = texts(13, {"A", "B", "C"}); }, 1,
         "Header 'CSNM' of auxiliary table file 'm.axt': strings of 13 characters; the table holds 12."},
        {"more READ columns than READs", [](small_model& m) { m.headers["RDAG"] = matrix(7, std::vector<int32_t>(21)); },
         1, "Header 'RDAG' of auxiliary table file 'm.axt': 21 values; the table holds 14."},
        // Numbers that name nothing in the model.
        {"number within the statement's kind", [](small_model& m) { m.headers["IGTN"] = ints({1, 1, 1, 1, 3}); }, 1,
         "Header 'IGTN' of auxiliary table file 'm.axt': entry 5 is 3, not a READ number (1 to 2)."},
        {"coefficient of a statement", [](small_model& m) { m.headers["CSRI"] = ints({1, 2, 1, 2, 4}); }, 1,
         "Header 'CSRI' of auxiliary table file 'm.axt': entry 5 is 4, not a coefficient number (1 to 3)."},
        {"statement lists past their end", [](small_model& m) { m.headers["NCSR"] = ints({0, 1, 2, 1, 2}); }, 1,
         "Header 'NCSR' of auxiliary table file 'm.axt': the entries add up to more than 5."},
        {"argument set", [](small_model& m) { m.headers["CSTN"] = ints({1, 2}); }, 1,
         "Header 'CSTN' of auxiliary table file 'm.axt': entry 2 is 2, not a set number (1 to 1)."},
        {"file of a set's names", [](small_model& m) { m.headers["STEF"] = ints({2}); }, 1,
         "Header 'STEF' of auxiliary table file 'm.axt': entry 1 is 2, not a file number (0 to 1)."},
        {"start of range restrictions", [](small_model& m) { m.headers["CSRP"] = ints({1, 0, 7}); }, 1,
         "entry 3 is 7, not plus or minus a range-restriction entry number (1 to 6, or 0)."},
        {"WRITE of one set", [](small_model& m) { m.headers["WRCN"] = ints({0, 1}); }, 1,
         "Header 'WRCN' of auxiliary table file 'm.axt': entry 2 is 1, not minus a set number (1 to 1)."},
        {"coefficient of a WRITE table", [](small_model& m) { m.headers["WRCV"] = ints({3, 4}); }, 1,
         "Header 'WRCV' of auxiliary table file 'm.axt': entry 2 is 4, not a coefficient number (1 to 3)."},
        {"displayed variable", [](small_model& m) { m.headers["DSCN"] = ints({-3}); }, 1,
         "Header 'DSCN' of auxiliary table file 'm.axt': entry 1 is -3, not minus a variable number (1 to 2)."},
        {"set of a READ's argument",
         [](small_model& m) { m.headers["RDAG"] = matrix(7, {1, 0, 0, 0, 0, 0, 0, -2, 2, 0, 0, 0, 0, 0}); }, 1,
         "Header 'RDAG' of auxiliary table file 'm.axt': entry 9 is 2, not a set number (1 to 1)."},
        {"set of a READ's element", [](small_model& m) { m.headers["RDEI"] = matrix(7, std::vector<int32_t>(14)); },
         1, "Header 'RDEI' of auxiliary table file 'm.axt': entry 8 is 0, not a set number (1 to 1)."},
        {"LOOP record of a WRITE's argument",
         [](small_model& m) { m.headers["WREI"] = matrix(7, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }, 1,
         "Header 'WRAG' of auxiliary table file 'm.axt': entry 1 is 1, not a LOOP record number (there is none)."},
        {"READ without coefficient",
         [](small_model& m) {
             // The counts still add up to 5, so the check on the total is satisfied. Statement 4
             // takes coefficients 2 and 3, and the READ of statement 5 is left with an empty list.
             m.headers["NCSR"] = ints({0, 1, 2, 2, 0});
             m.headers["CSRI"] = ints({1, 2, 1, 2, 3});
         },
         1, "no coefficient for the READ of statement 5"},
        {"READ whose list is empty", [](small_model& m) { m.headers["NCSR"] = ints({0, 0, 3, 1, 1}); }, 1,
         "Header 'CSRI' of auxiliary table file 'm.axt': no coefficient for the READ of statement 2"},
        // Letters and lists that the statements' users take as they stand.
        {"kind of a statement", [](small_model& m) { m.headers["IGTP"] = texts(2, {"st", "rd", "fm", "wy", "rd"}); },
         1, "Header 'IGTP' of auxiliary table file 'm.axt': entry 4 is \"wy\", not \"st\", \"ss\", \"rd\""},
        {"two statements on one READ", [](small_model& m) { m.headers["IGTN"] = ints({1, 1, 1, 1, 1}); }, 1,
         "Header 'IGTN' of auxiliary table file 'm.axt': entry 5 is 1, the table entry of an earlier statement \"rd\"."},
        {"marker of a formula's left-hand side", [](small_model& m) { m.headers["CSRI"] = ints({1, -5, 1, 2, 3}); }, 1,
         "Header 'CSRI' of auxiliary table file 'm.axt': entry 2 is -5, neither a coefficient nor a marker"},
        {"formula without left-hand side",
         [](small_model& m) {
             // The total, the counts (0 + 1 + 0 + 1 + 1) and the three values of CSRI are lowered
             // together, so the empty list of statement 3 is the only thing left to refuse.
             m.head.tcsrig = 3;
             m.headers["NCSR"] = ints({0, 1, 0, 1, 1});
             m.headers["CSRI"] = ints({1, 2, 3});
         },
         1, "Header 'NCSR' of auxiliary table file 'm.axt': statement 3 (\"fm\") has no left-hand side."},
        {"type of a coefficient", [](small_model& m) { m.headers["CSTP"] = texts(1, {"r", "x", "i"}); }, 1,
         "Header 'CSTP' of auxiliary table file 'm.axt': entry 2 is \"x\", not \"r\", \"i\", \"s\"."},
        {"assigned-values letter", [](small_model& m) { m.headers["CSAS"] = texts(1, {"a", "q", "n"}); }, 1,
         "Header 'CSAS' of auxiliary table file 'm.axt': entry 2 is \"q\", not \"a\", \"s\", \"n\"."},
        {"updated coefficient letter", [](small_model& m) { m.headers["CSIU"] = texts(1, {"y", "z", "n"}); }, 1,
         "Header 'CSIU' of auxiliary table file 'm.axt': entry 2 is \"z\", not \"y\", \"n\"."},
        {"post-simulation coefficient letter", [](small_model& m) { m.headers["CSPI"] = texts(1, {"n", " ", "y"}); },
         1, "Header 'CSPI' of auxiliary table file 'm.axt': entry 2 is \"\", not \"y\", \"n\"."},
        {"kind of a set mapping", [](small_model& m) { m.headers["CSMT"] = texts(2, {"", "", "xp"}); }, 1,
         "Header 'CSMT' of auxiliary table file 'm.axt': entry 3 is \"xp\", a set mapping that is neither onto"},
        {"operator of a range restriction",
         [](small_model& m) { m.headers["CSRT"] = texts(1, {"G", "X", "0", "L", "T", "9"}); }, 1,
         "Header 'CSRT' of auxiliary table file 'm.axt': the range restrictions of coefficient 1 are not operators"},
        {"bound of a range restriction",
         [](small_model& m) { m.headers["CSRT"] = texts(1, {"G", "E", "x", "L", "T", "9"}); }, 1,
         "Header 'CSRT' of auxiliary table file 'm.axt': the range restrictions of coefficient 1 are not operators"},
        {"kind of a file", [](small_model& m) { m.headers["FLTP"] = texts(3, {"odd"}); }, 1,
         "Header 'FLTP' of auxiliary table file 'm.axt': entry 1 is \"odd\", not \"old\", \"new\", \"wuv\"."},
        {"form of a file", [](small_model& m) { m.headers["FLFM"] = texts(1, {"x"}); }, 1,
         "Header 'FLFM' of auxiliary table file 'm.axt': entry 1 is \"x\", not \"h\", \"t\", \"g\"."},
        {"post-simulation set letter", [](small_model& m) { m.headers["STPS"] = texts(1, {"?"}); }, 1,
         "Header 'STPS' of auxiliary table file 'm.axt': entry 1 is \"?\", not \"y\", \"n\"."},
        {"post-simulation statement letter", [](small_model& m) { m.headers["IGPS"] = texts(1, {"n", "n", "?", "n", "y"}); },
         1, "Header 'IGPS' of auxiliary table file 'm.axt': entry 3 is \"?\", not \"y\", \"n\"."},
        {"layout of a WRITE table", [](small_model& m) { m.headers["WRTB"] = texts(1, {"y", "n"}); }, 1,
         "Header 'WRTB' of auxiliary table file 'm.axt': entry 1 is \"y\", not \"n\", \"S\", \"L\", \"N\"."},
        {"WRITE of a set mapping that is none",
         [](small_model& m) {
             // With a blank WRTP the positive WRCN names a coefficient. Coefficient 2 is in the
             // list of statement 4, so that rule is kept, but its CSMT is blank, so the "m" in
             // WRMT asks for a set mapping that it is not.
             m.headers["WRTP"] = texts(1, {"", "s"});
             m.headers["WRCN"] = ints({2, -1});
             m.headers["WRMT"] = texts(1, {"m", "m"});
         },
         1, "Header 'WRMT' of auxiliary table file 'm.axt': entry 1 is \"m\", a WRITE of a set mapping whose coefficient"},
        // Statements whose coefficient lists miss what their table entries name.
        {"formula of another coefficient", [](small_model& m) { m.headers["FMLC"] = ints({3, 3}); }, 1,
         "Header 'CSRI' of auxiliary table file 'm.axt': statement 3 (\"fm\") does not list coefficient 3 first"},
        {"WRITE of a coefficient its statement does not list",
         [](small_model& m) {
             // Same kind of WRITE as in the set-mapping case, now with coefficient 3. Statement 4
             // lists only coefficient 2, so it is the statement's list that fails.
             m.headers["WRTP"] = texts(1, {"", "s"});
             m.headers["WRCN"] = ints({3, -1});
         },
         1, "Header 'CSRI' of auxiliary table file 'm.axt': statement 4 (\"wr\") does not list coefficient 3,"},
        // A set's columns that disagree with its definition.
        {"product names of a plain set", [](small_model& m) { m.headers["ELST"] = texts(1, {"p"}); }, 1,
         "Header 'ELST' of auxiliary table file 'm.axt': set 1 has names \"p\" that its definition does not give."},
        {"intertemporal letter", [](small_model& m) { m.headers["STTP"] = texts(1, {"x"}); }, 1,
         "Header 'STTP' of auxiliary table file 'm.axt': set 1 is \"x\", not \"n\" or \"i\"."},
        {"how a size is given", [](small_model& m) { m.headers["STZS"] = texts(1, {"x"}); }, 1,
         "Header 'STZS' of auxiliary table file 'm.axt': set 1 has size \"x\", not \"f\", \"c\" or \"e\"."},
        {"expression set without terms",
         [](small_model& m) {
             // Both ends of the set's range change together, and ELST with them, so that the set's
             // columns agree on its being an expression.
             for (const char* h : {"STIS", "STIE"}) m.headers[h] = ints({-150});
             m.headers["ELST"] = texts(1, {"E"});
             // Without these headers the file gives no terms at all, which is what the set now
             // lacks.
             for (const char* h : {"NTSE", "SXPA", "NSSG", "SSGA"}) m.headers.erase(h);
         },
         1, "Header 'NTSE' of auxiliary table file 'm.axt': set 1 is an expression without terms."},
        // Headers holding other than the statement file's count of values.
        {"fewer names than coefficients", [](small_model& m) { m.headers["CSNM"] = texts(12, {"A", "B"}); }, 1,
         "Header 'CSNM' of auxiliary table file 'm.axt': 2 values; the counts of the statement file give 3."},
        {"fewer READ columns than READs", [](small_model& m) { m.headers["RDAG"] = matrix(7, std::vector<int32_t>(7)); },
         1, "Header 'RDAG' of auxiliary table file 'm.axt': 7 values; the counts of the statement file give 14."},
        {"set expression counts", [](small_model& m) { m.headers["NSSG"] = ints({0, 0}); }, 1,
         "(E-Bad value in header NSSG of file m.axt)"},
    };
    for (const auto& c : cases) {
        // A new model for each case keeps one edit from showing up in the next.
        auto m = make_small_model();
        c.change(m);
        // Comes after the edit and before the read: a refused read stops part-way and would leave
        // its half-filled tables to the next case.
        run_state::reset_all();
        const auto o = run_state::run([&] {
            read(m);
        });
        EXPECT_EQ(o.status, c.status) << c.what << "\n" << o.out;
        // Status 1 alone would also fit a refusal for some other reason; the message shows that
        // the intended check ended the run.
        EXPECT_TRUE(contains(o.out, c.message)) << c.what << "\n" << o.out;
    }
}

TEST_F(AxtReader, VariablesEquationsAndComplementarities) {
    // Must be set before `read`, which passes the flag on and allocates from the same head.
    model.head.pgdoeq = true;
    // An upper bound of 1 on the levels of coefficient A, which the simulation updates, as the
    // states need.
    const std::string complementarity = "Uss" + fixed::make("one", 20) + fixed::blanks(20) + "1.0";
    model.headers["CPCH"] = texts(63, {complementarity});
    // Rows 1 and 2 name coefficient 1 in place of the model's 3, because CSIU marks only
    // coefficient 1 as updated.
    model.headers["CPIN"] = matrix(11, {1, 1, 1, 1, 5, 6, 2, 80, 0, 100, 1});
    read(model, true);
    auto& p = pvinc1::vars();
    EXPECT_EQ(trimmed(v.vcnam, 2), std::vector<std::string>({"x", "y"}));
    // Each start is the previous start plus the previous count. VNIN {1, 0} gives 1 and then 1 + 1
    // = 2, so variable 2 has a start although it has no arguments. The equations' starts below
    // follow from ENIN {1, 1} in the same way.
    EXPECT_EQ(first(v.vcstnp, 2), std::vector<int32_t>({1, 2}));
    // NCSV {2, 0} assigns both entries to variable x: coefficients 1 and 3 are its submatrices,
    // and y has none.
    EXPECT_EQ(first(v.csmvc, 2), std::vector<int32_t>({1, 3}));
    EXPECT_EQ(trimmed(v.vclevc, 2), std::vector<std::string>({"", "levels y"}));
    EXPECT_EQ(p.cvcvpqtype(1), "q");
    EXPECT_EQ(p.cvctp(1), "p");
    EXPECT_EQ(p.bvctp(1), "c");
    EXPECT_EQ(first(v.eqstnp, 2), std::vector<int32_t>({1, 2}));
    EXPECT_EQ(first(v.vcoccsinfo, 2), std::vector<int32_t>({6, 7}));
    EXPECT_EQ(v.numceq, 2);
    EXPECT_EQ(trimmed(v.ceqnam, 2), std::vector<std::string>({"E_one", "E_two"}));
    // Comparing the whole store also checks the length, one entry for each of the two condensed
    // equations.
    EXPECT_EQ(v.ceqrinfo.store(), std::vector<float>({-1.0f, -1.0f}));
    EXPECT_EQ(pvcomp::vars().cpint(1), (std::array<int32_t, 11>{1, 1, 1, 1, 5, 6, 2, 80, 0, 100, 1}));
    EXPECT_EQ(fixed::trim(pvcomp::vars().cpchar(1)), complementarity);
}

TEST_F(AxtReader, WithoutEquationsOnlyTheComplementaritiesAreRead) {
    // If the reader asked for any of these with the equations switched off, the run would end on a
    // missing header.
    for (const char* h : {"VCNM", "VCST", "EQNM", "EQST", "CVTP"}) model.headers.erase(h);
    model.head.numcp = 0;
    // With numcp at 0 both complementarity headers stay in the file but hold no values.
    model.headers["CPIN"] = matrix(11, {});
    model.headers["CPCH"] = texts(63, {});
    // Repeats the steps of `read` by hand, since that helper would run the first part as well and
    // always asks mgrxt2 for the equations.
    write_table_file(axtun, "m.axt", model.headers);
    allocate_tables(model.head, model.tpcsvr);
    open_table_file(axtun, "m.axt");
    mgrxt2(axtun, "mg", false, true, errmes);
    EXPECT_EQ(v.numceq, 0);
    // The names of condensed equations get no storage, so code that uses them has to depend on
    // numceq or on the allocation.
    EXPECT_FALSE(v.ceqnam.allocated());
}

TEST_F(AxtReader, LoopRecordsGetTheUnitsOfTheirSplitFiles) {
    nd_random_number::seed_random();
    int32_t axsun = 0;
    kvunit("new", axsun, errmes);
    {
        // The block ends the life of f before the split works on the same unit. The markers put a
        // LOOP's begin at statement 2 and its end at statement 4, which LPIG and LPMI below must
        // repeat.
        record_file f(axsun, "m.axs");
        f.marker("st", 1, ' ');
        f.marker("lp", 2, 'b');
        f.marker("fm", 3, ' ');
        f.marker("lp", 4, 'e');
    }
    // Has to run before `read`, because the reader looks up the units of the split files for its
    // LOOP records.
    axs_splitting::split_axs_loops(axsun, "m.axs");
    model.headers["NMLP"] = scalar(2);
    model.headers["LPIG"] = ints({2, 4});
    model.headers["LPMI"] = ints({4, 2});
    model.headers["LPBE"] = texts(1, {"b", "e"});
    model.headers["LPNM"] = texts(32, {"outer", "outer"});
    model.headers["LPIN"] = ints({1, 1});
    model.headers["LPSN"] = ints({1, 1});
    model.headers["LPLV"] = ints({1, 1});
    // Planted one place after the two LOOP records that will be read, to show that the reader does
    // not clear the rest of the array.
    mrmgcom1::vars().loopigarray[2].loopname = fixed::make("kept", 32);
    read(model);
    const auto& loops = v.loopigarray;
    EXPECT_EQ(v.numloopig, 2);
    EXPECT_EQ(loops[0].igno, 2);
    EXPECT_EQ(loops[1].matchingigno, 2);
    EXPECT_EQ(fixed::trim(loops[1].loopname), "outer");
    EXPECT_EQ(fixed::trim(loops[2].loopname), "kept") << "entries after the loops keep their values";
    EXPECT_EQ(loops[0].loopvalue, -1);
    // The begin record switches to the unit listed under its own statement number, 2. The end
    // record, checked next, switches back to the main statement file.
    EXPECT_EQ(loops[0].switch_axsun, kv_list_int::list_int_get(axs_splitting::vars().unit_list, 2));
    EXPECT_EQ(loops[1].switch_axsun, axsun);
}

// LOOP records of the table file that do not nest as begin and end records: a damaged file,
// refused naming the header (they ended the run as an internal error when the records were
// given their split files).
TEST_F(AxtReader, LoopRecordsThatDoNotPairUpAreRefused) {
    // In each case just the letters of LPBE are wrong. The message gives the rule and, where one
    // entry is at fault, its number.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"b", "b"}, "a LOOP begins that no later entry ends"},
        {{"e", "b"}, "entry 1 ends a LOOP that no earlier entry begins"},
        {{"b", "x"}, "entry 2 is \"x\", not \"b\" or \"e\""},
    };
    for (const auto& [letters, message] : cases) {
        SCOPED_TRACE(message);
        run_state::reset_all();
        const auto o = run_state::fresh_run([&] {
            nd_random_number::seed_random();
            int32_t axsun = 0;
            kvunit("new", axsun, errmes);
            {
                record_file f(axsun, "m.axs");
                // Two well-formed LOOPs, statements 1 to 2 and 3 to 4, so the split itself
                // succeeds and the refusal can come only from the table file.
                f.marker("lp", 1, 'b');
                f.marker("lp", 2, 'e');
                f.marker("lp", 3, 'b');
                f.marker("lp", 4, 'e');
            }
            axs_splitting::split_axs_loops(axsun, "m.axs");
            // Works on a copy, so that the fixture's model is still whole for the next case.
            auto m = model;
            m.headers["NMLP"] = scalar(2);
            m.headers["LPIG"] = ints({1, 3});
            m.headers["LPMI"] = ints({2, 4});
            m.headers["LPBE"] = texts(1, letters);
            m.headers["LPNM"] = texts(32, {"first", "second"});
            m.headers["LPIN"] = ints({1, 1});
            m.headers["LPSN"] = ints({1, 1});
            m.headers["LPLV"] = ints({1, 1});
            read(m);
        });
        EXPECT_EQ(o.status, 1) << o.out;
        EXPECT_TRUE(contains(o.out, "Header 'LPBE' of auxiliary table file 'm.axt': " + message)) << o.out;
    }
}

// A letter of the variables' or equations' table outside those that its users take (the
// sizing of the system stopped on it as an internal error).
TEST_F(AxtReader, VariableLettersOutsideTheirSetAreRefused) {
    for (const char* header : {"VCPG", "EQPG"}) {
        SCOPED_TRACE(header);
        run_state::reset_all();
        auto m = model;
        // Entry 1 is valid, so the message must point at entry 2. A capital "Y" is refused, which
        // shows that case matters.
        m.headers[header] = texts(1, {"y", "Y"});
        // Both headers belong to variables and equations, so the second part has to be read.
        const auto o = run_state::fresh_run([&] { read(m, true); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, "Header '" + std::string(header) +
                                        "' of auxiliary table file 'm.axt': entry 2 is \"Y\", not \"y\", \"n\"."))
            << o.out;
    }
}

// A coefficient that the run needs before the shocks or for the equations, marked as never
// calculated (coefficient 2, B) or calculated after the simulation (coefficient 3, C).
TEST_F(AxtReader, CoefficientsTheRunNeedsFirstMustBeCalculatedFirst) {
    // The edits rely on the model's letters: CSOW is {"n", "y", "n"} and CSPI is {"n", "n", "y"}.
    // Pointing a header at coefficient 2 therefore meets "never calculated", and pointing it at 3
    // meets "post-simulation". The set-mapping case goes the other way and marks coefficient 3,
    // the "op" mapping, in CSOW.
    const std::vector<bad_file> cases = {
        {"levels never calculated", [](small_model& m) { m.headers["VCLV"] = ints({0, 2}); }, 1,
         "Header 'VCLV' of auxiliary table file 'm.axt': entry 2 is 2, the levels coefficient 'B' of variable 'y', "
         "which header 'CSOW' marks never calculated, where the run calculates a variable's levels before the "
         "shocks."},
        {"levels after the simulation", [](small_model& m) { m.headers["VCLV"] = ints({0, 3}); }, 1,
         "Header 'VCLV' of auxiliary table file 'm.axt': entry 2 is 3, the levels coefficient 'C' of variable 'y', "
         "which header 'CSPI' puts in the post-simulation part, where the run calculates a variable's levels "
         "before the shocks."},
        {"submatrix never calculated", [](small_model& m) { m.headers["CSMV"] = ints({1, 2}); }, 1,
         "Header 'CSMV' of auxiliary table file 'm.axt': entry 2 is 2, coefficient 'B' of the submatrices of "
         "variable 'x', which header 'CSOW' marks never calculated, where the equations are built from it."},
        {"selected never calculated", [](small_model& m) { m.headers["CSNU"] = texts(1, {"y", "y", "U"}); }, 1,
         "Header 'CSNU' of auxiliary table file 'm.axt': entry 2 is \"y\", coefficient 'B' selected for the work "
         "files, which header 'CSOW' marks never calculated, where a simulation calculates it in every pass."},
        {"set mapping never calculated", [](small_model& m) { m.headers["CSOW"] = texts(1, {"n", "y", "y"}); }, 1,
         "Header 'CSMT' of auxiliary table file 'm.axt': entry 3 is \"op\", a set mapping coefficient 'C', which "
         "header 'CSOW' marks never calculated, where the plan calculates every set mapping of this kind."},
        {"updated never calculated",
         [](small_model& m) {
             m.headers["CSTP"] = texts(1, {"r", "r", "i"});
             m.headers["CSIU"] = texts(1, {"n", "y", "n"});
         },
         1,
         "Header 'CSIU' of auxiliary table file 'm.axt': entry 2 is \"y\", coefficient 'B' updated in the "
         "simulation, which header 'CSOW' marks never calculated, where the simulation calculates its values "
         "before the shocks to update them."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run_state::reset_all();
        auto m = model;
        // Set for every case before its edit, as these rules concern runs that use the equations.
        m.head.pgdoeq = true;
        c.change(m);
        const auto o = run_state::fresh_run([&] { read(m, true); });
        EXPECT_EQ(o.status, c.status) << o.out;
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
        EXPECT_TRUE(contains(o.out, "(E-Bad auxiliary table file)")) << o.out;
    }
}

// The counts of the statement file that the table file's statuses contradict: a damaged
// file, refused naming the header.
TEST_F(AxtReader, CondensedVariablesMustMatchTheStatementFile) {
    // VCST keeps its one "c", so the file goes on giving 1 and 1. Raising one count at a time
    // gives 2 and 1, then 1 and 2, and shows that each is compared by itself.
    for (const bool backsolved : {false, true}) {
        SCOPED_TRACE(backsolved ? "NUMBVC" : "NUMCVC");
        run_state::reset_all();
        auto m = model;
        (backsolved ? m.head.numbvc : m.head.numcvc) += 1;
        const auto o = run_state::fresh_run([&] { read(m, true); });
        EXPECT_EQ(o.status, 1);
        // The second number includes the first: NUMBVC counts condensed and backsolved variables
        // together, so equal counts mean that nothing is backsolved. The expected text is built
        // from the raised counts.
        EXPECT_TRUE(contains(o.out, "Header 'VCST' of auxiliary table file 'm.axt': 1 condensed variables and 1 with "
                                    "the backsolved ones; the statement file says NUMCVC = " +
                                        std::to_string(m.head.numcvc) + " and NUMBVC = " +
                                        std::to_string(m.head.numbvc) + "."))
            << o.out;
        EXPECT_TRUE(contains(o.out, "(E-Bad auxiliary table file)")) << o.out;
    }
}

}  // namespace
