// The parameter program run on a damaged copy of its table file (.axt), the binary copied
// beside it: a set expression of header SXPA that the evaluator could not take, letters
// that later code switches on, a length of the range restrictions other than their header's
// and a header of a type no reader takes, are refused when the table file is read, as ordinary errors
// that name the file, not later as internal errors; the run leaves the directory as it was
// but for its log. Another program's description files, their stamp check skipped, are
// refused at the first statement this program does not find there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/child.h"
#include "support/directory_listing.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string ints(std::initializer_list<int32_t> v) {
    std::string s;
    for (const int32_t i : v) s.append(reinterpret_cast<const char*>(&i), 4);
    return s;
}

// The program's directory for one run: the given table file beside the program's own
// statement file, the program (linked where it can be: a sanitized binary is large) and the
// example's sets and Command file.
void lay_out(const test_support::scratch_dir& dir, const std::string& axt) {
    const fs::path built = fs::path(ORMAPAR_PROGRAM).parent_path();
    std::ofstream(dir.file("ormapar.axt"), std::ios::binary) << axt;
    fs::copy_file(built / "ormapar.axs", dir.file("ormapar.axs"));
    std::error_code linked;
    fs::create_hard_link(ORMAPAR_PROGRAM, dir.file("ormapar"), linked);
    if (linked) fs::copy_file(ORMAPAR_PROGRAM, dir.file("ormapar"));
    const fs::path example(ORMAPAR_EXAMPLE_DIR);
    for (const char* f : {"sets.har", "example.cmf"}) fs::copy_file(example / f, dir.file(f));
}

TEST(damaged_description, a_malformed_set_expression_is_refused_naming_the_file) {
    const fs::path built = fs::path(ORMAPAR_PROGRAM).parent_path();
    std::string axt = test_support::read_file((built / "ormapar.axt").string());
    // The first expression of SXPA is set 2 UNION set 3 (the union's code is -3); a set in
    // the operator's place is what no expression holds.
    const std::string first = ints({2, -3, 3});
    const std::size_t at = axt.find(first);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(axt.find(first, at + 1), std::string::npos);
    axt.replace(at, first.size(), ints({2, 4, 3}));
    test_support::scratch_dir dir;
    lay_out(dir, axt);
    const auto r = test_support::run_child(dir.file("ormapar"), {"-cmf", "example.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(E-Bad value in header SXPA of file " + dir.file("ormapar.axt") + ")")) << r.out;
    EXPECT_FALSE(contains(r.out, "Unexpected value in state 2")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
}

// A header's data record of strings: four blanks and three words before the values.
std::size_t first_string(const std::string& axt, const std::string& header) {
    return test_support::body_after_record(axt, header, 2) + 16;
}

TEST(damaged_description, letters_that_later_code_switches_on_are_refused_naming_the_file) {
    const fs::path built = fs::path(ORMAPAR_PROGRAM).parent_path();
    const std::string good = test_support::read_file((built / "ormapar.axt").string());
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::string line;  // the message that names the file, up to the file's name
        std::string error = "(E-Bad auxiliary table file)";
        std::string quote = "'";
    };
    const std::vector<damage> cases = {
        {"bound of a range restriction", [](std::string& b) { b[first_string(b, "CSRT") + 2] = 'x'; },
         "Header 'CSRT' of auxiliary table file '"},
        {"type of a coefficient", [](std::string& b) { b[first_string(b, "CSTP")] = 'x'; },
         "Header 'CSTP' of auxiliary table file '"},
        {"post-simulation statement letter", [](std::string& b) { b[first_string(b, "IGPS")] = '\xff'; },
         "Header 'IGPS' of auxiliary table file '"},
        {"names of a set read from a file as a product's",
         [](std::string& b) {
             const std::size_t at = b.find('r', first_string(b, "ELST"));
             b[at] = 'p';
         },
         "Header 'ELST' of auxiliary table file '"},
        {"type of a header", [](std::string& b) { b.replace(test_support::body_after_record(b, "CSTP") + 4, 2, "oC"); },
         "Encountered error while reading file \"", "(E-Unknown Header Type oC)", "\""},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        std::string bytes = good;
        d.apply(bytes);
        ASSERT_NE(bytes, good);
        lay_out(dir, bytes);
        const auto before = test_support::listing(dir.path(), {"ormapar"});
        const auto r = test_support::run_child(dir.file("ormapar"), {"-cmf", "example.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, d.line + dir.file("ormapar.axt") + d.quote)) << r.out;
        EXPECT_TRUE(contains(r.out, d.error)) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_EQ(test_support::listing(dir.path(), {"ormapar", "ormapar.log"}), before);
    }
}

// TPCR, the length of the range restrictions, sizes their table before CSRT is read: a length
// other than CSRT's 33 entries, however large, ends the run as an ordinary error naming the
// header and the file before anything is allocated for it.
TEST(damaged_description, a_range_restriction_length_other_than_csrt_s_is_refused_naming_the_file) {
    const fs::path built = fs::path(ORMAPAR_PROGRAM).parent_path();
    const std::string good = test_support::read_file((built / "ormapar.axt").string());
    for (const int32_t length : {2147483647, 34, -1}) {
        SCOPED_TRACE(length);
        std::string axt = good;
        // An integer header's data record: four blanks and seven words before the values.
        const std::size_t at = test_support::body_after_record(axt, "TPCR", 2) + 32;
        ASSERT_EQ(axt.compare(at, 4, ints({33})), 0);
        test_support::set_word(axt, at, length);
        test_support::scratch_dir dir;
        lay_out(dir, axt);
        const auto r = test_support::run_child(dir.file("ormapar"), {"-cmf", "example.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " %% Header 'TPCR' of auxiliary table file '" + dir.file("ormapar.axt") + "': " +
                                        std::to_string(length) + " range-restriction entries; header CSRT holds 33."))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("par.har")));
    }
}

}  // namespace

namespace {

// The creation stamp the program and its description files share: a copy of the files
// carrying another stamp stops the start-up, as the files of another generation would.
TEST(damaged_description, description_files_of_another_generation_stop_the_run) {
    const fs::path built = fs::path(ORMAPAR_PROGRAM).parent_path();
    const std::string ours = "at 14:22:07 on 01-JUL-2021";
    const std::string other = "at 09:41:53 on 02-JUL-2021";
    struct generation {
        std::string what;
        bool axs, axt;  // which file carries the other stamp
        std::string first, second, error;  // the two lines that say when each was made
    };
    const std::vector<generation> cases = {
        {"both files of another generation", true, true,
         "Program was created " + ours + " while", "AXS,AXT files were created " + other + ".",
         "E-PG date problem"},
        {"the table file alone of another generation", false, true,
         "AXS file was created " + ours + " while", "AXT was created " + other + ".", "E-AX date problem"},
        {"the files of this generation", false, false, "", "", ""},
    };
    for (const generation& g : cases) {
        SCOPED_TRACE(g.what);
        test_support::scratch_dir dir;
        for (const auto& [name, restamp] : {std::pair{"ormapar.axs", g.axs}, std::pair{"ormapar.axt", g.axt}}) {
            std::string bytes = test_support::read_file((built / name).string());
            const std::size_t at = bytes.find(ours);
            ASSERT_NE(at, std::string::npos) << name;
            if (restamp) bytes.replace(at, ours.size(), other);
            std::ofstream(dir.file(name), std::ios::binary) << bytes;
        }
        std::error_code linked;
        fs::create_hard_link(ORMAPAR_PROGRAM, dir.file("ormapar"), linked);
        if (linked) fs::copy_file(ORMAPAR_PROGRAM, dir.file("ormapar"));
        const fs::path example(ORMAPAR_EXAMPLE_DIR);
        for (const char* f : {"sets.har", "example.cmf"}) fs::copy_file(example / f, dir.file(f));
        const auto r = test_support::run_child(dir.file("ormapar"), {"-cmf", "example.cmf"}, dir.str());
        EXPECT_TRUE(contains(r.out, "[This MG-program was created by MIRTA " + ours + ".]")) << r.out;
        EXPECT_TRUE(contains(r.out, "<ormapar 01-JUL-2021 (a MIRTA-generated program)>")) << r.out;
        if (g.error.empty()) {
            EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
            continue;
        }
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, g.first)) << r.out;
        EXPECT_TRUE(contains(r.out, g.second)) << r.out;
        EXPECT_TRUE(contains(r.out, "(" + g.error + ")")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("par.har")));
    }
}

}  // namespace

namespace {

// A table file written by another release of the model compiler, by one built with another
// compiler, or for another generation of the library stops the start-up with an ordinary
// error that says which; a letter of no meaning in its generation header, or a file without
// the names of the model's source files, is damaged input, not a fault of the program.
TEST(damaged_description, table_files_of_another_release_compiler_or_generation_stop_the_run) {
    const fs::path built = fs::path(ORMAPAR_PROGRAM).parent_path();
    const std::string good = test_support::read_file((built / "ormapar.axt").string());
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::vector<std::string> lines;  // each after the one blank that leads every line
        std::string error;
    };
    const auto replace_after = [](std::string& b, const std::string& header, const std::string& from,
                                  const std::string& to) {
        const std::size_t at = b.find(from, test_support::body_after_record(b, header, 2));
        ASSERT_NE(at, std::string::npos) << header;
        b.replace(at, from.size(), to);
    };
    const std::vector<damage> cases = {
        {"another release", [&](std::string& b) { replace_after(b, "XXPR", ints({122001}), ints({122002})); },
         {" %% The MIRTA which wrote the source of this MIRTA-generated program came from a different KORVINE "
          "release than",
          "  [Mirta Release number=122002, MG-program Library Release number=122001.]",
          "  ensuring that you use the same release of KORVINE for each of these steps."},
         "(E-MIRTA and libraries from different KORVINE releases)"},
        {"another compiler", [&](std::string& b) { replace_after(b, "XXCP", "GF64", "XY64"); },
         {" %% MIRTA was built with the compiler XY64.", " This program's executable was built with the compiler GF64.",
          "  ensuring that you use the same compiler for each of these steps."},
         "(E-MIRTA and EXE built with different compilers)"},
        {"the older generation", [](std::string& b) { b[first_string(b, "90CD")] = 'n'; },
         {" %% This program was generated for the older generation of the KORVINE libraries"},
         "(E-Program generated for older KORVINE libraries)"},
        {"no generation", [](std::string& b) { b[first_string(b, "90CD")] = 'x'; },
         {" %% The generation letter 'x' of header '90CD' of auxiliary table file '"}, "(E-Unexpected CH90CD)"},
        {"no names of the source files", [](std::string& b) { b[test_support::body_after_record(b, "TSFN", 0) + 3] = 'X'; },
         {" %% There is no header 'TSFN' on auxiliary table file '"}, "(E-Did not find TSFN on file)"},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        std::string bytes = good;
        d.apply(bytes);
        ASSERT_NE(bytes, good);
        lay_out(dir, bytes);
        const auto r = test_support::run_child(dir.file("ormapar"), {"-cmf", "example.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : d.lines) EXPECT_TRUE(contains(r.out, "\n " + line)) << line << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, d.error)) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("par.har")));
    }
}

// A table file naming a source file with a NUL byte in it and a stored-input file: the run
// announces the NUL, prints the name with the byte of code 164 in its place, names the
// stored-input file and completes.
TEST(damaged_description, a_nul_in_the_source_file_name_is_replaced_and_announced) {
    const fs::path built = fs::path(ORMAPAR_PROGRAM).parent_path();
    std::string axt = test_support::read_file((built / "ormapar.axt").string());
    const std::size_t at = axt.find("ormapar.tab");  // the first of TSFN's two 256-character names
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(axt.find("ormapar.tab", at + 1), std::string::npos);
    axt[at + 3] = '\0';
    axt.replace(at + 256, 7, "own.sti");
    test_support::scratch_dir dir;
    lay_out(dir, axt);
    const auto r = test_support::run_child(dir.file("ormapar"), {"-cmf", "example.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\n Found control character NULL in the following line. Replaced them with \xA4\n"
                                " [MIRTA file used here is \"orm\xA4par.tab\".]\n"
                                " [MIRTA STI file used here is \"own.sti\".]\n"))
        << r.out;
}

// The view program's description files beside this program, the check of their creation
// time skipped by debug option 26: the first statement that is not the one this program
// carries out ends the run as the user's error that names the files.
TEST(damaged_description, another_program_s_files_under_debug_26_are_refused_naming_them) {
    const fs::path view = fs::path(ORMAVIEW_PROGRAM).parent_path();
    test_support::scratch_dir dir;
    for (const char* suffix : {".axs", ".axt"}) {
        fs::copy_file(view / (std::string("ormaview") + suffix), dir.file(std::string("ormapar") + suffix));
    }
    fs::copy_file(ORMAPAR_PROGRAM, dir.file("ormapar"));
    const fs::path example(ORMAVIEW_EXAMPLE_DIR);
    for (const char* f : {"sets.har", "data.har", "example.cmf"}) fs::copy_file(example / f, dir.file(f));
    const auto r = test_support::run_child(dir.file("ormapar"), {"-cmf", "example.cmf", "-deb=26"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " %% Statement 3 of the description files '" + dir.file("ormapar") +
                                    "' is not the SET statement this program carries out there")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Expect set here)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
}

// A WRITE of the mapping MAPB (WRITE 17) whose set of header WRAG is GOODS, no subset of its
// domain LANDS: the table file's reader takes the set alone, and the write ends the run as the
// user's error that names the mapping and both sets, not as an internal error.
TEST(damaged_description, a_mapping_written_over_a_set_outside_its_domain_is_the_users_error) {
    const fs::path built = fs::path(ORMAPAR_PROGRAM).parent_path();
    std::string axt = test_support::read_file((built / "ormapar.axt").string());
    // WRAG holds seven arguments per WRITE after four blanks and seven words.
    test_support::set_word(axt, test_support::body_after_record(axt, "WRAG", 2) + 32 + 4 * 7 * 16, 2);
    test_support::scratch_dir dir;
    lay_out(dir, axt);
    const auto r = test_support::run_child(dir.file("ormapar"), {"-cmf", "example.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " %% This write of the mapping 'MAPB' ranges over set 'GOODS', which is no subset of "
                                "its domain 'LANDS' (for a WRITE of the model: header WRAG of the auxiliary table "
                                "file)."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Not a subset)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("par.har")));
}

// Description files the writer accepts but that are not the program's: the ZERODIVIDE
// statement before the formula of MAPB left out, so that the statements after it are numbered
// one lower than the program's and the formula meets its coefficient before the SET statement
// that sizes it. The run ends as the user's error naming the coefficient and what is wrong
// with the files.
TEST(damaged_description, files_that_size_a_coefficient_otherwise_are_the_users_error) {
    std::string source = test_support::read_file(ORMAPAR_MODEL_SOURCE);
    const std::string zerodivide = R"({"zerodivide": {}, "line": 269},)";
    const std::size_t at = source.find(zerodivide);
    ASSERT_NE(at, std::string::npos);
    source.erase(at, zerodivide.size());
    test_support::scratch_dir dir;
    std::ofstream(dir.file("other.json")) << source;
    const auto written = test_support::run_child(DESCRIBE_PROGRAM, {"other.json", "other"}, dir.str());
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
    lay_out(dir, test_support::read_file(dir.file("other.axt")));
    fs::copy_file(dir.file("other.axs"), dir.file("ormapar.axs"), fs::copy_options::overwrite_existing);
    const auto r = test_support::run_child(dir.file("ormapar"), {"-cmf", "example.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " %% The program computes coefficient 'MAPB' where the description files beside it "
                                "give it no storage over its sets' sizes: they are not the files the program was made "
                                "with, or are damaged."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Coefficient storage does not match the set sizes)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("par.har")));
}

// A coefficient's argument set in the table file (CSTN entry 15) made another, larger one: the
// block written for it leaves the storage the program holds for it. The run ends as the
// user's error naming the header, the file and the description files to make again.
TEST(damaged_description, a_coefficient_set_beyond_its_storage_is_the_users_error) {
    std::string axt = test_support::read_file((fs::path(ORMAPAR_PROGRAM).parent_path() / "ormapar.axt").string());
    const std::size_t entry = test_support::body_after_record(axt, "CSTN", 2) + 32 + 4 * 14;
    ASSERT_EQ(test_support::int_at(axt, entry), 3);
    test_support::set_word(axt, entry, 4);
    test_support::scratch_dir dir;
    lay_out(dir, axt);
    const auto r = test_support::run_child(dir.file("ormapar"), {"-cmf", "example.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "does not fit the storage the program holds for its coefficient.")) << r.out;
    EXPECT_TRUE(contains(r.out, " %% The coefficient's sets in the model's description files (.axs, .axt) differ "
                                "from the program's: make them again from the model's source."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Block of header '")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
}

}  // namespace

namespace {

// The table file naming GOODS (set 2) as the domain of the mapping MAPB (coefficient 28 of
// header CSMD) and as its argument set (entry 45 of CSTN), which the program holds over LANDS:
// the mapping's check after its READ ends the run as the user's error naming the mapping, its
// domain and the header.
TEST(damaged_description, a_mapping_given_a_larger_domain_is_the_users_error) {
    const fs::path built = fs::path(ORMAPAR_PROGRAM).parent_path();
    std::string axt = test_support::read_file((built / "ormapar.axt").string());
    // CSMD holds one integer per coefficient, CSTN one per argument set, after four blanks and
    // seven words.
    for (const auto& [header, entry] : {std::pair{"CSMD", 28}, std::pair{"CSTN", 45}}) {
        const std::size_t at = test_support::body_after_record(axt, header, 2) + 32 + 4 * (entry - 1);
        ASSERT_EQ(axt.compare(at, 4, ints({1})), 0) << header;
        test_support::set_word(axt, at, 2);
    }
    test_support::scratch_dir dir;
    lay_out(dir, axt);
    const auto r = test_support::run_child(dir.file("ormapar"), {"-cmf", "example.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " %% Set mapping \"MAPB\" has fewer values than its domain \"GOODS\" has elements "
                                "(header CSMD of the auxiliary table file): the description files are not the "
                                "program's, or are damaged."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Set mapping has fewer values than its domain)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("par.har")));
}

}  // namespace
