// The power program run on damaged copies of its description files, the binary copied beside
// them: counts and letters that contradict each other or the tables' users are refused when
// the files are read, as ordinary errors that name the file, never as internal errors later.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The program and its description files copied into `dir`, the file of suffix `file`
// ("axs" or "axt") changed by `apply`, and the example run there.
test_support::child_result run_damaged(const test_support::scratch_dir& dir, const std::string& file,
                                       const std::function<void(std::string&)>& apply) {
    const fs::path built = fs::path(POWER_PROGRAM).parent_path();
    for (const std::string suffix : {"axs", "axt"}) {
        std::string bytes = test_support::read_file((built / ("power." + suffix)).string());
        if (suffix == file) apply(bytes);
        std::ofstream(dir.file("power." + suffix), std::ios::binary) << bytes;
    }
    fs::copy_file(POWER_PROGRAM, dir.file("power"));
    for (const char* f : {"power.har", "gragg.cmf"}) fs::copy_file(fs::path(POWER_EXAMPLE_DIR) / f, dir.file(f));
    return test_support::run_child(dir.file("power"), {"-cmf", "gragg.cmf"}, dir.str());
}

TEST(power_damaged_description, ends_as_an_ordinary_error_naming_the_file) {
    struct damage {
        std::string what;
        std::string file;  // "axs" or "axt"
        std::function<void(std::string&)> apply;
        std::string line;
    };
    // A header's data record of integers: four blanks and seven words before the values; of
    // strings: four blanks and three words.
    const std::vector<damage> cases = {
        {"an argument for a coefficient with none", "axt",
         [](std::string& b) { test_support::set_word(b, test_support::body_after_record(b, "CNIN", 2) + 32 + 3 * 4, 1); },
         "Header 'CNIN' of auxiliary table file '"},
        {"letter of VCPG", "axt", [](std::string& b) { b[test_support::body_after_record(b, "VCPG", 2) + 16 + 1] = 'e'; },
         "Header 'VCPG' of auxiliary table file '"},
        // An equation status the Condensation Information file has no text for.
        {"letter of EQST", "axt", [](std::string& b) { b[test_support::body_after_record(b, "EQST", 2) + 16 + 1] = 'x'; },
         "Header 'EQST' of auxiliary table file '"},
        // The formula (statement 11) gives its three coefficients to the WRITE after it.
        {"a formula without a left-hand side", "axt",
         [](std::string& b) {
             const std::size_t values = test_support::body_after_record(b, "NCSR", 2) + 32;
             test_support::set_word(b, values + 10 * 4, 0);
             test_support::set_word(b, values + 11 * 4, 4);
         },
         "Header 'NCSR' of auxiliary table file '"},
        {"NUMBVC one more", "axs",
         [](std::string& b) {
             const std::size_t r = test_support::body_after_record(b, "BENF", 1);
             int32_t numbvc = 0;
             std::memcpy(&numbvc, b.data() + r + 12, 4);
             test_support::set_word(b, r + 12, numbvc + 1);
         },
         "Header 'VCST' of auxiliary table file '"},
        // NUMVC, the second count after BPNF's flags, made 0: the table file then lists no
        // variables, yet the statement file still counts condensed ones.
        {"NUMVC 0", "axs", [](std::string& b) { test_support::set_word(b, test_support::body_after_record(b, "BPNF", 2) + 8, 0); },
         "Header 'VCST' of auxiliary table file '"},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        const auto r = run_damaged(dir, d.file, d.apply);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, d.line + dir.file("power.axt") + "'")) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}

// Columns of the table file that the updates and the READs rely on, contradicting what uses
// them: an updated coefficient (CSIU "y") that is of the post-simulation part or not real, the
// coefficient of an UPDATE not marked updated, a count of updated coefficients beyond the
// model's, a READ by element names of a coefficient that is no set mapping, a variable status
// that the Condensation Information file has no text for, an updated file without a text layout
// (an old file in the GAMS form, or a formula's updated values sent to a file that is not an old
// header-array file: "E - bad call to RWRICTX" as the updated text file was written). Each ended
// the run as an internal error or passed unnoticed; each is refused as the file is read, naming it.
TEST(power_damaged_description, columns_that_the_updates_and_reads_rely_on_are_refused) {
    // Coefficients U, V, X, Y (updated, real) and GAPV (post-simulation); UPDATEs of U, V, X, Y.
    const auto letter = [](std::string header, int entry, char c) {
        return [=](std::string& b) { b[test_support::body_after_record(b, header, 2) + 16 + entry - 1] = c; };
    };
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::string header, complaint;
    };
    const std::vector<damage> cases = {
        {"a post-simulation coefficient updated", letter("CSIU", 5, 'y'), "CSIU",
         "entry 5 is \"y\", an updated coefficient of the post-simulation part"},
        {"an integer coefficient updated", letter("CSTP", 1, 'i'), "CSIU",
         "entry 1 is \"y\", an updated coefficient of type \"i\""},
        {"the coefficient of an UPDATE not updated", letter("CSIU", 2, 'n'), "CSIU",
         "entry 2 is \"n\", the coefficient of UPDATE 2"},
        {"an UPDATE of no coefficient",
         [](std::string& b) { test_support::set_word(b, test_support::body_after_record(b, "UDLC", 2) + 32 + 4, 9); },
         "UDLC", "entry 2 is 9, not a coefficient number (1 to 5)"},
        {"more coefficients of the model's own than it has",
         [](std::string& b) { test_support::set_word(b, test_support::body_after_record(b, "NUCS", 2) + 32, 6); },
         "NUCS", "6 coefficients; the model has 5"},
        {"a READ by element names of a real coefficient", letter("RDTP", 1, 'e'), "RDTP",
         "entry 1 is \"e\", a READ by element names of coefficient 1, which is not a set mapping"},
        {"a variable status of no meaning", letter("VCST", 2, 'x'), "VCST",
         "entry 2 is \"x\", not \"c\", \"b\", \"o\", \"s\", \"B\""},
        // Flags that other letters passed as "n": the dump of a coefficient's values, a READ
        // at the start, a file's flag, the file of updated data.
        {"a dump letter of no meaning", letter("CSSM", 3, 'x'), "CSSM", "entry 3 is \"x\", not \"y\", \"n\""},
        {"an initial-read letter of no meaning", letter("RDIN", 1, 'x'), "RDIN", "entry 1 is \"x\", not \"y\", \"n\""},
        {"a file flag of no meaning", letter("FLSM", 1, 'x'), "FLSM", "entry 1 is \"x\", not \"y\", \"n\""},
        {"an updated-data letter of no meaning", letter("FLUS", 1, ' '), "FLUS", "entry 1 is \"\", not \"y\", \"n\""},
        // The WRITE (of GAPV, coefficient 5, to file 2): a file it cannot write, and a write of
        // all sets that keeps the coefficient's number, which the run decoded as GAPV's.
        {"a WRITE to an input file",
         [](std::string& b) { b.replace(test_support::body_after_record(b, "FLTP", 2) + 16 + 3, 3, "wuv"); }, "WRFN",
         "entry 1 is 2, a file of kind \"wuv\" (FLTP), where a WRITE needs a new file"},
        {"a WRITE of all sets naming a coefficient", letter("WRTP", 1, 'S'), "WRCN",
         "entry 1 is 5, where header 'WRTP' makes the WRITE one of all sets, which names none (0 or less)"},
        // The updated version of an old file in a form that has no text layout of its own, and
        // the updated values of the formula (of GAPV) sent to no file or to the new one.
        {"an old file in the GAMS form", letter("FLFM", 1, 'g'), "FLFM",
         "entry 1 is \"g\", a GAMS file, of kind \"old\" (FLTP), where only a new file is one"},
        {"a formula's updated-data letter of no meaning", letter("FMIU", 1, 'x'), "FMIU",
         "entry 1 is \"x\", not \"y\", \"n\""},
        {"a formula's updated values sent to no file", letter("FMIU", 1, 'y'), "FMIF",
         "entry 1 is 0, where header 'FMIU' sends the formula's updated values to an old or \"wuv\" header-array "
         "file"},
        {"a formula's updated values sent to a new file",
         [&](std::string& b) {
             letter("FMIU", 1, 'y')(b);
             test_support::set_word(b, test_support::body_after_record(b, "FMIF", 2) + 32, 2);
         },
         "FMIF",
         "entry 1 is 2, a file of kind \"new\" and form \"h\", where header 'FMIU' sends the formula's updated values "
         "to an old or \"wuv\" header-array file"},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        const auto r = run_damaged(dir, "axt", d.apply);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " %% Header '" + d.header + "' of auxiliary table file '" + dir.file("power.axt") +
                                        "': " + d.complaint + "."))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("gragg.sl4")));
    }
}

// Every equation marked backsolved in EQST (letters the reader takes): the condensed system has
// no equation, which the run refuses as the description's fault, naming the header.
TEST(power_damaged_description, no_condensed_equation_is_refused_naming_the_header) {
    test_support::scratch_dir dir;
    const auto r = run_damaged(dir, "axt", [](std::string& b) {
        const std::size_t at = test_support::body_after_record(b, "EQST", 2);
        int32_t count = 0;
        std::memcpy(&count, b.data() + at + 12, 4);
        ASSERT_GT(count, 0);
        for (int32_t k = 0; k < count; ++k) b[at + 16 + static_cast<std::size_t>(k)] = 'b';
    });
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " %% Header 'EQST' of the auxiliary table file gives no equation the status 'c' of the "
                                "condensed system: the description files are damaged."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-No equations in condensed system)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("gragg.sl4")));
}

// A statement file of another version than the program's (its XSVN word one more) is
// refused before anything of it is read, naming both versions.
TEST(power_damaged_description, a_statement_file_of_another_version_is_refused) {
    test_support::scratch_dir dir;
    int32_t version = 0;
    const auto r = run_damaged(dir, "axs", [&version](std::string& b) {
        const std::size_t at = test_support::body_after_record(b, "XSVN", 1) + 4;
        std::memcpy(&version, b.data() + at, 4);
        test_support::set_word(b, at, version + 1);
    });
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " [RQVNO=" + std::to_string(version) + " but version number on AXS/PVS file is " +
                                    std::to_string(version + 1) + ".]"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "It is not compatible with the program you are running.")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Incompatible Auxiliary files)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
}

// A statement file without one of its head markers, with a switch that no program of the
// library is generated with, or with a count of the program's WRITEs or DISPLAYs below 0 (which
// left the model's own WRITE undone in a run that ended well) is refused at start-up as an
// ordinary error.
TEST(power_damaged_description, a_statement_file_without_a_marker_with_a_foreign_switch_or_a_negative_count_is_refused) {
    // The flags record after "BPNF": four blanks, then PGDOEQ the second flag, LOWMEM the
    // seventh, UCSHM the 13th.
    const auto flag = [](int k, int32_t value = 1) {
        return [k, value](std::string& b) {
            test_support::set_word(b, test_support::body_after_record(b, "BPNF") + 4 + 4 * k, value);
        };
    };
    // The third record after "BPNF": four blanks, then NEQPG, NDSPG, NWRPG, TNUMCE, NEQSTP.
    const auto action_count = [](int k) {
        return [k](std::string& b) { test_support::set_word(b, test_support::body_after_record(b, "BPNF", 3) + 4 + 4 * k, -1); };
    };
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::vector<std::string> lines;
    };
    const std::vector<damage> cases = {
        {"BENF renamed", [](std::string& b) { b[test_support::body_after_record(b, "BENF", 0) + 3] = 'X'; },
         {" %% While searching unit number ", "unable to find header 'BENF'.", "(E-Header \"BENF\" not found)"}},
        {"BPNF renamed", [](std::string& b) { b[test_support::body_after_record(b, "BPNF", 0) + 3] = 'X'; },
         {"unable to find header 'BPNF'.", "(E-Header \"BPNF\" not found)"}},
        {"LOWMEM set", flag(6), {"Switches of AXS/PVS file '", "LOWMEM is true", "(E-LOWMEM and RUNTSS incompatible)"}},
        // The program ran as one without equations, made no simulation and ended with status 0.
        {"PGDOEQ cleared", flag(1, 0),
         {"Switches of AXS/PVS file '", "PGDOEQ is false and NUMEQ is 2", "(E-Program flag inconsistency)"}},
        {"UCSHM set", flag(12), {"Switches of AXS/PVS file '", "UCSHM is true", "(E-Expect UCSHM false)"}},
        {"NDSPG -1", action_count(1), {" %% Count NDSPG = -1 on AXS/PVS file '", " is negative.", "(E-Bad count on AXS/PVS file)"}},
        {"NWRPG -1", action_count(2), {" %% Count NWRPG = -1 on AXS/PVS file '", " is negative.", "(E-Bad count on AXS/PVS file)"}},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        const auto r = run_damaged(dir, "axs", d.apply);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : d.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}

// A statement file cut short: at the end of a record the end-of-file report, inside a record
// the read-error report; each names the unit and the file and ends the run as an ordinary
// error.
TEST(power_damaged_description, a_statement_file_cut_short_ends_with_the_read_reports) {
    // The end of the fourth record: its four-byte length, the body and the length again.
    const auto fourth_record_end = [](const std::string& b) {
        std::size_t at = 0;
        for (int k = 0; k < 4; ++k) {
            int32_t n = 0;
            std::memcpy(&n, b.data() + at, 4);
            at += 8 + static_cast<std::size_t>(n);
        }
        return at;
    };
    struct cut {
        std::string what;
        std::function<void(std::string&)> apply;
        std::vector<std::string> lines;
    };
    const std::vector<cut> cases = {
        {"after a record", [&](std::string& b) { b.resize(fourth_record_end(b)); },
         {"   **STOP since end of file reached during\n     a read statement from unit number ", "   [Unit is AXSUN ]\n",
          "power.axs\n", " (E--END OF FILE DURING READ)\n"}},
        {"inside a record", [](std::string& b) { b.resize(b.size() / 2); },
         {"   **STOP since error during read from unit number ", ".\n      (IOSTAT value is ",
          "   [Unit is AXSUN ]\n", " (E-Read error)\n"}},
    };
    for (const cut& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::scratch_dir dir;
        const auto r = run_damaged(dir, "axs", c.apply);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, "File is: " + dir.file("power.axs") + "\n")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}


// The WRITE of the post-simulation part (statement 12) given the simulation part's letter in
// IGPS while its coefficient GAPV keeps the post-simulation one (CSPI): the write meets GAPV
// unallocated, which only such a damaged table file gives; it ends as the user's error naming
// the statement, the coefficient and both letters.
TEST(power_damaged_description, a_write_of_the_other_part_ends_as_the_users_error) {
    test_support::scratch_dir dir;
    const auto r = run_damaged(dir, "axt", [](std::string& b) {
        const std::size_t letters = test_support::body_after_record(b, "IGPS", 2) + 16;
        ASSERT_EQ(b.compare(letters, 12, "nnnnnnnnnnyy"), 0);
        b[letters + 11] = 'n';
    });
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " %% Statement 12 writes or displays coefficient \"GAPV\", which is not allocated there: "
                                "the auxiliary table file gives the coefficient the post-simulation letter (CSPI) \"y\" "
                                "and the statement (IGPS) \"n\". The description files are damaged: make them anew."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Coefficient to be written/displayed is not allocated)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
}

// A description file in the other compiler family's record convention (the same records,
// reframed) cannot be read before it is converted: the run names the file and says so.
TEST(power_damaged_description, a_file_in_the_other_record_convention_is_refused_as_such) {
    for (const std::string file : {"axs", "axt"}) {
        SCOPED_TRACE(file);
        test_support::scratch_dir dir;
        const auto r = run_damaged(dir, file, [](std::string& b) {
            b = test_support::marked_file(test_support::framed_records_of(b));
        });
        const std::string what = file == "axs" ? "Statement" : "Table";
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "%% Unable to open Auxiliary " + what + " file: " + dir.file("power." + file) +
                                        "\n This file is a Lahey binary file. You need to convert it\n  to a "
                                        "Fujitsu binary file before this program read it.\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Unable to open Auxiliary " + what + " file)")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}

}  // namespace
