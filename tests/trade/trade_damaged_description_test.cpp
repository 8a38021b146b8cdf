// The trade program run on damaged copies of its statement file (.axs), the binary copied
// beside them as a user's copy of the program would be: a damaged description file is the
// user's input, so each run ends as an ordinary error (exit status 1) that names the file,
// never as an internal error, and leaves no result file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/framed_records.h"
#include "support/table_file_refusal.h"
#include "trade_fixture.h"

namespace {

namespace fs = std::filesystem;
using trade_test::contains;

const fs::path built = fs::path(TRADE_PROGRAM).parent_path();

std::string description_file(const std::string& suffix) {
    return test_support::read_file((built / ("trade" + suffix)).string());
}

// A user's copy of the program in `dir`: the binary, the description files given (the
// statement file `axs`, the table file `axt`), the database and the Gragg Command file.
void copy_program(const test_support::scratch_dir& dir, const std::string& axs, const std::string& axt) {
    std::ofstream(dir.file("trade.axs"), std::ios::binary) << axs;
    std::ofstream(dir.file("trade.axt"), std::ios::binary) << axt;
    fs::copy_file(TRADE_PROGRAM, dir.file("trade"));
    fs::copy_file(fs::path(TRADE_EXAMPLE_DIR) / "trade.har", dir.file("trade.har"));
    fs::copy_file(fs::path(TRADE_EXAMPLE_DIR) / "gragg.cmf", dir.file("gragg.cmf"));
}

TEST(trade_damaged_description, ends_as_an_ordinary_error_naming_the_file) {
    const std::string good = description_file(".axs");
    // The first library submatrix: record A ("    sf"), B (equation, variable, kind, coefficient)
    // and C (sign, type, constant, the loop levels' counts and sets, the variable, its
    // arguments' loop levels ...): here two row levels, so the variable's first argument
    // follows the counts, two sets and the variable.
    const std::size_t a = test_support::body_after_record(good, "    sf", 0);
    const std::size_t b = test_support::body_after_record(good, "    sf", 1);
    const std::size_t c = test_support::body_after_record(good, "    sf", 2);
    const std::size_t flags = test_support::body_after_record(good, "BPNF");
    ASSERT_EQ(good.compare(c + 4, 3, "+cf"), 0);
    // Record C of the third library submatrix (E_xfac's xprod): three row levels, the third
    // (over the inputs) not among xprod's arguments; its set follows the counts and two sets.
    const std::vector<std::size_t> bodies = test_support::record_bodies(good);
    std::vector<std::size_t> third_c;
    for (std::size_t k = 0; k + 2 < bodies.size(); ++k) {
        if (good.compare(bodies[k] - 4, 10, std::string("\x06\0\0\0    sf", 10)) == 0) third_c.push_back(bodies[k + 2]);
    }
    ASSERT_GE(third_c.size(), 3u);
    const std::size_t c3 = third_c[2];
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::vector<std::string> lines;
        bool equations_file = false;  // the run also writes an Equations file
    };
    const std::vector<damage> cases = {
        {"record A not sf", [&](std::string& s) { s[a + 5] = 'g'; },
         {" %% Section 'BEQS' of auxiliary statement file '", "': it describes 0 library-written submatrices, where "
          "the program forms 12 (the next for variable 'xprod' in equation 'E_xprod').",
          "(E-Bad auxiliary statement file)"}},
        {"kind of record B", [&](std::string& s) { s[b + 12] = 'x'; }, {"(E-Unexpected STTYPE: xf)", "is damaged."}},
        {"equation number", [&](std::string& s) { test_support::set_word(s, b + 4, 1769473); },
         {" %% Section 'BEQS' of auxiliary statement file '", "': library-written submatrix 1 is for equation number "
          "1769473, variable number 1, where the program forms it for variable 'xprod' in equation 'E_xprod'.",
          "(E-Bad auxiliary statement file)"}},
        {"loop level of an argument", [&](std::string& s) { test_support::set_word(s, c + 59, 1769473); },
         {"VIPOS = 1769473 is out of range.", "(E-Bad submatrix description)"}},
        {"loop counts", [&](std::string& s) { test_support::set_word(s, c + 43, 3); }, {"(E-NALL problem)", "is damaged."}},
        {"NDEWK with equations", [&](std::string& s) { test_support::set_word(s, flags + 4 + 8 * 4, 1); },
         {"Switches of AXS/PVS file '", "(E-Program flag inconsistency)"}},
        // Rows or columns past the equation's and the variable's, refused before any entry is
        // placed, with or without an Equations file (they reached the check of the whole
        // matrix there, or left a term out of the simulation without a word): refused at start,
        // the submatrix being for another equation or variable than the program forms it for.
        {"equation of record B past its rows", [&](std::string& s) { test_support::set_word(s, b + 4, 9); },
         {" %% Section 'BEQS' of auxiliary statement file '", "': library-written submatrix 1 is for variable "
          "'xprod' in equation 'E_pnum', where the program forms it for variable 'xprod' in equation 'E_xprod'.",
          "(E-Bad auxiliary statement file)"}},
        {"equation of record B, Equations file", [&](std::string& s) { test_support::set_word(s, b + 4, 9); },
         {" %% Section 'BEQS' of auxiliary statement file '", "': library-written submatrix 1 is for variable "
          "'xprod' in equation 'E_pnum', where the program forms it for variable 'xprod' in equation 'E_xprod'.",
          "(E-Bad auxiliary statement file)"}, true},
        {"variable of record B", [&](std::string& s) { test_support::set_word(s, b + 8, 11); },
         {" %% Section 'BEQS' of auxiliary statement file '", "': library-written submatrix 1 is for variable "
          "'pnum' in equation 'E_xprod', where the program forms it for variable 'xprod' in equation 'E_xprod'.",
          "(E-Bad auxiliary statement file)"}},
        {"variable of record B, Equations file", [&](std::string& s) { test_support::set_word(s, b + 8, 11); },
         {" %% Section 'BEQS' of auxiliary statement file '", "': library-written submatrix 1 is for variable "
          "'pnum' in equation 'E_xprod', where the program forms it for variable 'xprod' in equation 'E_xprod'.",
          "(E-Bad auxiliary statement file)"}, true},
        {"set of a row level", [&](std::string& s) { test_support::set_word(s, c3 + 55, 2); },
         {"rows of the equation = 18 is out of range.", "(E-Bad submatrix description)"}},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        std::string bytes = good;
        d.apply(bytes);
        copy_program(dir, bytes, description_file(".axt"));
        if (d.equations_file) {
            std::ofstream(dir.file("gragg.cmf"), std::ios::app) << "equations file = eqf ;\n";
        }
        const auto r = test_support::run_child(dir.file("trade"), {"-cmf", "gragg.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, dir.file("trade.axs"))) << r.out;
        for (const std::string& line : d.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir.str())) left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"gragg.cmf", "gragg.log", "trade", "trade.axs", "trade.axt",
                                                  "trade.har"}));
    }
}

// A variable type of no meaning in a copy of the table file (.axt): refused as the file is read,
// naming the header and the file, where it would have passed unnoticed (a type neither a
// percentage change nor a change is shocked and reported as neither).
TEST(trade_damaged_description, a_variable_type_of_no_meaning_is_refused_with_the_file) {
    const std::string good = description_file(".axt");
    for (const std::string header : {"VCTP", "CVTP"}) {
        SCOPED_TRACE(header);
        test_support::scratch_dir dir;
        std::string bytes = good;
        // The strings of a record of strings start 16 bytes into it.
        const std::size_t first = test_support::body_after_record(bytes, header, 2) + 16;
        ASSERT_TRUE(bytes[first] == 'p' || bytes[first] == 'c') << bytes.substr(first, 8);
        bytes[first] = 'x';
        copy_program(dir, description_file(".axs"), bytes);
        const auto r = test_support::run_child(dir.file("trade"), {"-cmf", "gragg.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "Header '" + header + "' of auxiliary table file '")) << r.out;
        EXPECT_TRUE(contains(r.out, dir.file("trade.axt"))) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("gragg.sl4")));
    }
}

// A copy of the table file whose names of sets (STNM), coefficients (CSNM), variables (VCNM) or
// equations (EQNM) hold one name twice, case aside: refused as the file is read, naming the
// header, the file and both entries. A set name held twice ended the run as an internal error
// when it labelled a header with the second set; a variable name held twice gave a Solution
// file of two variables of one name, with status 0.
TEST(trade_damaged_description, a_name_held_twice_is_refused_with_the_file) {
    struct row {
        std::string header, name, renamed, what;
    };
    const std::vector<row> rows = {
        {"STNM", "AREA        ", "WARE", "entries 1 and 2 are the same name 'WARE'"},
        {"CSNM", "VFLO ", "VFAC", "entries 1 and 2 are the same name 'VFAC'"},
        {"VCNM", "xfac ", "XPROD", "entries 1 and 2 are the same name 'XPROD'"},
        {"EQNM", "E_xfac ", "E_XPROD", "entries 1 and 2 are the same name 'E_XPROD'"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.header);
        std::string bytes = description_file(".axt");
        const std::size_t names = test_support::body_after_record(bytes, r.header, 2) + 16;
        const std::size_t at = bytes.find(r.name, names);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, r.renamed.size(), r.renamed);
        test_support::scratch_dir dir;
        copy_program(dir, description_file(".axs"), bytes);
        const auto c = test_support::run_child(dir.file("trade"), {"-cmf", "gragg.cmf"}, dir.str());
        test_support::expect_table_file_refused(c, r.header, dir.file("trade.axt"), r.what);
        EXPECT_FALSE(fs::exists(dir.file("gragg.sl4")));
    }
}

// A copy of the table file that counts only the first five coefficients as the model's own, as
// a compiler that adds coefficients of its own after the model's writes it: a shock from one of
// the others (VSUP, the eighth) is refused, and one from the model's own (WLEV) is taken.
TEST(trade_damaged_description, a_shock_from_a_coefficient_beyond_the_models_own_is_refused) {
    std::string table = description_file(".axt");
    test_support::set_word(table, test_support::body_after_record(table, "NUCS", 2) + 32, 5);
    struct shock_case {
        const char* shock;
        int status;
        std::vector<std::string> lines;
    };
    const shock_case cases[] = {
        {"shock supf = coefficient VSUP ;\n", 1,
         {"    Sorry, system-initiated Coefficients cannot be used here.",
          "(E-System-initiated coefficients not allowed)"}},
        {"shock supf = coefficient WLEV ;\n", 0, {}},
    };
    for (const shock_case& c : cases) {
        SCOPED_TRACE(c.shock);
        test_support::scratch_dir dir;
        copy_program(dir, description_file(".axs"), table);
        std::ofstream(dir.file("run.cmf")) << trade_test::command_file("run", "gragg", "2 4 6", c.shock);
        const auto r = test_support::run_child(dir.file("trade"), {"-cmf", "run.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_EQ(fs::exists(dir.file("run.sl4")), c.status == 0);
    }
}

// Links between the description files that their readers take each alone and that a later step
// of the run ties (a variable's levels coefficient and its size, a READ's sets and the
// coefficient's, an equation's status and letter, the statement file's count of argument sets
// and the table file's): a damaged link ends as the user's error naming the header, never as an
// internal error, and leaves no Solution file.
TEST(trade_damaged_description, a_link_its_readers_take_alone_is_the_users_error_naming_the_header) {
    const std::string axs = description_file(".axs");
    const std::string axt = description_file(".axt");
    // Integers of a header start 32 bytes into its data record, strings 16.
    const auto word_of = [&](const std::string& header, int entry) {
        return test_support::body_after_record(axt, header, 2) + 32 + 4 * static_cast<std::size_t>(entry - 1);
    };
    struct damage {
        std::string what;
        std::function<void(std::string& axs, std::string& axt)> apply;
        std::string statement;  // added to the Command file
        std::vector<std::string> lines;
        std::vector<std::pair<std::string, std::string>> replaced = {};  // lines of the Command file
    };
    const std::vector<damage> cases = {
        // wfac's levels coefficient WLEV (4) made GAPL (6), a coefficient without arguments.
        {"levels coefficient of wfac", [&](std::string&, std::string& t) { test_support::set_word(t, word_of("VCLV", 3), 6); },
         "",
         {" %% Header 'VCLV' of the auxiliary table file: variable 'wfac' has 4 components, its levels coefficient "
          "'GAPL' 1.",
          "(E-Levels coefficient size problem)"}},
        // The same link met by a levels shock of wfac, made exogenous in place of supf.
        {"levels coefficient of a shocked variable",
         [&](std::string&, std::string& t) { test_support::set_word(t, word_of("VCLV", 3), 6); }, "",
         {" %% Header 'VCLV' of the auxiliary table file: variable 'wfac' has 4 components, its levels coefficient "
          "'GAPL' 1.",
          "(E-Levels coefficient smaller than its variable)"},
         {{"exogenous supf pnum ;", "exogenous wfac pnum ;"},
          {"shock supf(\"toil\",\"dale\") = 20 ;", "final_level wfac(\"toil\",\"dale\") = 2 ;"}}},
        // The first argument of the READ of VFAC over AREA (1) in place of INPUT (3).
        {"argument set of a READ", [&](std::string&, std::string& t) { test_support::set_word(t, word_of("RDAG", 1), 1); },
         "",
         {" %% Header 'RDAG' of the auxiliary table file: argument 1 of the READ of 'VFAC' ranges over set 'AREA', "
          "which is no subset of the coefficient's set 'INPUT'.",
          "(E-Expect subset)"}},
        // The second argument of the READ of WLEV (the fourth READ, seven entries a READ: entry 23)
        // made the first element (-1) of set INPUT (3), which AREA lacks.
        {"single element of a READ from another set",
         [&](std::string&, std::string& t) {
             test_support::set_word(t, word_of("RDAG", 23), -1);
             test_support::set_word(t, word_of("RDEI", 23), 3);
         },
         "",
         {" %% Headers 'RDAG' and 'RDEI' of the auxiliary table file: argument 2 of table entry 4 is element \"toil\" "
          "of set 'INPUT', which is no element of the argument's set 'AREA'; the table file is damaged.",
          "(E-Element toil         not found in AREA)"}},
        // wfac's levels a constant (VCLV -1, VCLC "1.0") while WLEV is still its levels coefficient.
        {"constant levels of a variable with a levels coefficient",
         [&](std::string&, std::string& t) {
             test_support::set_word(t, word_of("VCLV", 3), -1);
             t.replace(test_support::body_after_record(axt, "VCLC", 2) + 16 + 2 * 16, 3, "1.0");
         },
         "",
         {" %% Headers 'VCLV' and 'CSDI' of the auxiliary table file: variable \"wfac\" takes its levels from the "
          "text of VCLC, yet coefficient \"WLEV\" is its levels coefficient.",
          "(E-VCLEV/CVCLVN problem)"},
         {{"exogenous supf pnum ;", "exogenous wfac pnum ;"},
          {"shock supf(\"toil\",\"dale\") = 20 ;", "final_level wfac(\"toil\",\"dale\") = 2 ;"}}},
        // The eliminated equation E_pcom (the fifth) with the letter of one in the system.
        {"letter of an eliminated equation",
         [&](std::string&, std::string& t) { t[test_support::body_after_record(axt, "EQPG", 2) + 16 + 4] = 'y'; },
         "equations file = eqz ;\n",
         {" %% Headers 'EQST' and 'EQPG' of the auxiliary table file: equation 'E_pcom' has status 'e' and letter 'y'; "
          "an equation neither condensed nor backsolved has the letter 'n'.",
          "(E-Expected EQSZ = 0)"}},
        // The first variable with 7 coefficients of its own where the eleven have 13 in all (CSMV):
        // refused as the file is read, where the plan of statements ran past CSMV.
        {"count of a variable's coefficients", [&](std::string&, std::string& t) { test_support::set_word(t, word_of("NCSV", 1), 7); },
         "",
         {"Header 'NCSV' of auxiliary table file '", "': the entries add up to more than 13.",
          "(E-Bad auxiliary table file)"}},
        // A right-hand-side coefficient of a formula (entry 8 of CSRI) made 0: the plan of
        // statements cannot take it.
        {"coefficient of a formula", [&](std::string&, std::string& t) { test_support::set_word(t, word_of("CSRI", 8), 0); },
         "",
         {" %% The statements of the description files '", "' do not fit together (headers IGTP, NCSR, CSRI and the "
          "statements' own of the auxiliary table file): the files are damaged. Run the program with its own "
          "description files.",
          "(E-Expect CSRIG positive except on PostSimPass3 or 2)"}},
        // The listed names of the first set (ELAD 1) placed at 0.
        {"place of a set's names", [&](std::string&, std::string& t) { test_support::set_word(t, word_of("ELAD", 1), 0); },
         "",
         {" %% Headers 'ELAD' and 'ELST' of the auxiliary table file: the names of set 'AREA' (\"f\") do not start "
          "where the element store holds them; the table file is damaged.",
          "(E-ELAD,SSZ,STELST not consistent)"}},
        // The names of the second set (ELAD 2) placed over the first's: the two blocks overlap
        // and leave a name of the element store unwritten.
        {"blocks of two sets' names that overlap",
         [&](std::string&, std::string& t) { test_support::set_word(t, word_of("ELAD", 2), 2); },
         "",
         {"Header 'ELAD' of auxiliary table file '", "': entries 1 and 2 start the blocks of set 1 ('AREA') and "
          "set 2 ('WARE') at positions 1 and 2, which overlap, where each set's names have a block of their own.",
          "(E-Element names on table file do not match their sets)"}},
        // Room for 15 argument sets of the condensed variables where they have 16.
        {"count of argument sets",
         [&](std::string& s, std::string&) { test_support::set_word(s, test_support::body_after_record(axs, "BENF") + 8, 15); },
         "",
         {" %% Record 'BENF' of the auxiliary statement file leaves room for 15 argument sets of condensed variables "
          "(XCVCSN); the table file gives them 16.",
          "(E-DCVCSN error)"}},
        // No equation of the condensed system: all but E_pcom backsolved, E_pcom eliminated.
        {"no condensed equation",
         [&](std::string&, std::string& t) {
             t.replace(test_support::body_after_record(axt, "EQST", 2) + 16, 9, "bbbbebbbb");
         },
         "equations file = x ;\n",
         {" %% Header 'EQST' of the auxiliary table file gives no equation the status 'c' of the condensed system: "
          "the description files are damaged.",
          "(E-No equations in condensed system)"}},
        // Too little room for the argument sets of the result variables (XBVCSN, 17).
        {"room for argument sets of result variables",
         [&](std::string& s, std::string&) {
             test_support::set_word(s, test_support::body_after_record(axs, "BENF") + 16, 2);
         },
         "",
         {" %% Record 'BENF' of the auxiliary statement file leaves too little room (XBVCSN) for the argument sets of "
          "the table file's result variables: the description files are damaged.",
          "(E-DBVCSN error)"}},
        // An updated copy of terminal data (EXTUF, the tenth switch) for a model that reads none.
        {"updated terminal data of a model without",
         [&](std::string& s, std::string&) {
             test_support::set_word(s, test_support::body_after_record(axs, "BPNF") + 4 + 9 * 4, 1);
         },
         "",
         {" %% Record 'BPNF' of the auxiliary statement file asks for an updated copy of data read from the terminal "
          "(EXTUF), which the run has no name for: the description files are damaged.",
          "(E-AFN problem)"}},
        // The switch PGDOUD (the third) says the model updates no data, yet its data file is
        // updated; one Euler step writes no copy between steps, Gragg's steps do.
        {"updates the statement file denies",
         [&](std::string& s, std::string&) {
             test_support::set_word(s, test_support::body_after_record(axs, "BPNF") + 4 + 2 * 4, 0);
         },
         "",
         {" %% Record 'BPNF' of the auxiliary statement file says the model updates no data (PGDOUD), yet data "
          "file 'TRADATA' is updated: the description files are damaged.",
          "(E-AFN problem)"},
         {{"method = euler ;", "method = gragg ;"}, {"steps = 1 ;", "steps = 2 4 6 ;"}}},
        // A coefficient's argument set (CSTN entry 13) made another: refused as the header is
        // read, against the set the program stores that argument over.
        {"argument set of a coefficient changed",
         [&](std::string&, std::string& t) { test_support::set_word(t, word_of("CSTN", 13), 2); },
         "",
         {" %% Header 'CSTN' of auxiliary table file '", "': argument 2 of coefficient 'VOUT' is over set 'WARE', "
          "where the program stores it over set 'AREA'.",
          "(E-Bad auxiliary table file)"}},
        // A coefficient's count of arguments lowered (the first, VFLO, 3 made 2; the seventh, 2
        // made 0): refused as the file is read, where a block of its data fell outside the
        // coefficient or its data ran past its arguments.
        {"arguments of a coefficient lowered",
         [&](std::string&, std::string& t) { test_support::set_word(t, word_of("CNIN", 1), 2); },
         "",
         {"Header 'CNIN' of auxiliary table file '", "': the entries add up to 17, not the 18 argument sets of CSTN.",
          "(E-Bad auxiliary table file)"}},
        {"arguments of a coefficient removed",
         [&](std::string&, std::string& t) { test_support::set_word(t, word_of("CNIN", 7), 0); },
         "",
         {"Header 'CNIN' of auxiliary table file '", "': the entries add up to 16, not the 18 argument sets of CSTN.",
          "(E-Bad auxiliary table file)"}},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        std::string statements = axs;
        std::string table = axt;
        d.apply(statements, table);
        copy_program(dir, statements, table);
        std::string command = test_support::read_file((fs::path(TRADE_EXAMPLE_DIR) / "johansen.cmf").string());
        for (const auto& [from, to] : d.replaced) {
            ASSERT_NE(command.find(from), std::string::npos) << from;
            command.replace(command.find(from), from.size(), to);
        }
        std::ofstream(dir.file("run.cmf")) << command << d.statement;
        const auto r = test_support::run_child(dir.file("trade"), {"-cmf", "run.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : d.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("johansen.sl4")));
    }
}

// Description files the writer accepts but that are not the program's: the UPDATE of WLEV
// left out, so that the program updates a coefficient the files give no change array; the
// variable dcom left out, so that the files have one variable fewer than the program; the
// equation E_earn left out, so that the program puts entries of the matrix in rows beyond
// those of the files; the variable dcom given a set less and a variable of as many components
// as it lost after it, so that the program puts entries in components the files do not give it
// (the other variable's columns); a coefficient given a set more (read from the data) or one
// less (written to the Solution Coefficients file), so that its extents leave the program's
// storage for it. Each run ends as the user's error naming what the files lack and what is
// wrong with them. The variable and coefficient cases stop sooner, at start: the header whose
// entries differ from the stores the program declares is named, before any of that happens.
TEST(trade_damaged_description, files_that_are_not_the_programs_are_the_users_error) {
    const std::string source = test_support::read_file(TRADE_MODEL_SOURCE);
    struct other_files {
        std::string what;
        std::string left_out;  // of the description source
        std::vector<std::string> lines;
        std::string put_in = "";  // in its place
    };
    const std::vector<other_files> cases = {
        {"an UPDATE left out", R"({"update": "WLEV", "uses": [{"variable": "wfac"}]},)",
         {" %% The program uses the change of coefficient 'WLEV' where the description files beside it give it no "
          "storage: they are not the files the program was made with, or are damaged.",
          "(E-Storage not allocated)"}},
        {"a variable left out", R"({"name": "dcom", "args": ["WARE", "AREA"], "type": "percent", "status": "c", "label": "Purchases of the ware"},)",
         {" %% Header 'VCNM' of auxiliary table file '", "': entry 7 is 'pcom', where the program's variable 7 is "
          "'dcom'.",
          "(E-Bad auxiliary table file)"}},
        {"the equation of income left out", R"({"equation": {"name": "E_earn", "args": ["AREA"], "status": "b", "submatrices": 3,
                  "label": "Income of the area from its inputs"}, "uses": ["VSUP", "INCOME"]},)",
         {" %% The program's submatrix \"E_flow pprod\" forms row 7 of equation \"E_mkt\", which has 6 rows in the "
          "description files '",
          "': they are not the files the program was made with, or are damaged.", "(E-Equation row outside its block)"}},
        {"a variable given a set less and another after it",
         R"({"name": "dcom", "args": ["WARE", "AREA"], "type": "percent", "status": "c", "label": "Purchases of the ware"},)",
         {" %% Header 'VNIN' of auxiliary table file '", "': entry 7 gives variable 'dcom' 1 argument set, where the "
          "program stores it over 2 argument sets.",
          "(E-Bad auxiliary table file)"},
         R"({"name": "dcom", "args": ["WARE"], "type": "percent", "status": "c", "label": "Purchases of the ware"},
            {"name": "fillw", "args": ["WARE"], "type": "percent", "status": "c", "label": "Filling"},)"},
        {"a coefficient given a set more", R"({"name": "SIGW", "args": ["WARE"],)",
         {" %% Header 'CNIN' of auxiliary table file '", "': entry 3 gives coefficient 'SIGW' 2 argument sets, where "
          "the program stores it over 1 argument set.",
          "(E-Bad auxiliary table file)"},
         R"({"name": "SIGW", "args": ["WARE", "WARE"],)"},
        {"a coefficient given a set less", R"({"name": "VDEM", "args": ["WARE", "AREA"],)",
         {" %% Header 'CNIN' of auxiliary table file '", "': entry 10 gives coefficient 'VDEM' 1 argument set, where "
          "the program stores it over 2 argument sets.",
          "(E-Bad auxiliary table file)"},
         R"({"name": "VDEM", "args": ["AREA"],)"},
    };
    for (const other_files& c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = source;
        const std::size_t at = changed.find(c.left_out);
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, c.left_out.size(), c.put_in);
        test_support::scratch_dir dir;
        std::ofstream(dir.file("other.json")) << changed;
        const auto written = test_support::run_child(DESCRIBE_PROGRAM, {"other.json", "other"}, dir.str());
        ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
        copy_program(dir, test_support::read_file(dir.file("other.axs")), test_support::read_file(dir.file("other.axt")));
        const auto r = test_support::run_child(dir.file("trade"), {"-cmf", "gragg.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("gragg.sl4")));
    }
}

}  // namespace
