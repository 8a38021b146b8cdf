// ormasim's process entry: the program without its description files, the backtrace on a
// fatal signal, the note of signalling floating-point exceptions at a plain stop, and the
// sequencer lists and empty sequencers it hands the driver.
#include <gtest/gtest.h>

#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "base/fortran_format.h"
#include "base/termination.h"
#include "ormasim/generated/sequencers.h"
#include "ormasim/process_entry.h"
#include "ormasim/routine_support.h"
#include "har/oracle_files.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"
#include "support/table_file_refusal.h"

namespace {

TEST(ormasim_entry, without_description_files_the_run_ends_with_the_open_error) {
    // A copy of the program in a folder of its own: its description files are looked for
    // beside it.
    test_support::scratch_dir dir;
    const std::string program = dir.file("ormasim");
    std::filesystem::copy_file(ORMASIM_PROGRAM, program);
    const auto r = test_support::run_child(program, {}, dir.str(), "\n");  // no options
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Unable to open Auxiliary Statement file: " + dir.file("ormasim.axs")), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:MGOAXF)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(E-Unable to open Auxiliary Statement file)"), std::string::npos) << r.out;

    // With its statement file beside it and no table file, the run ends at the table file,
    // after the statement file has opened.
    std::filesystem::copy_file(std::string(ORMASIM_PROGRAM) + ".axs", dir.file("ormasim.axs"));
    const auto t = test_support::run_child(program, {}, dir.str(), "\n");
    EXPECT_EQ(t.exit_status, 1) << t.out << t.err;
    EXPECT_NE(t.out.find(" (Opened, as binary, existing file '" + dir.file("ormasim.axs") + "'.)"), std::string::npos)
        << t.out;
    EXPECT_NE(t.out.find("  Auxiliary Table File\n  -----------------\n"), std::string::npos) << t.out;
    EXPECT_NE(t.out.find("%% Unable to open Auxiliary Table file: " + dir.file("ormasim.axt") +
                         "\n \n  Inputs have been taken from the Command file:"),
              std::string::npos)
        << t.out;
    EXPECT_NE(t.out.find("(E-Unable to open Auxiliary Table file)"), std::string::npos) << t.out;
}

// Runs the example simulation in dir with the table file given in place of the program's own.
test_support::child_result run_example_with_table(const test_support::scratch_dir& dir, const std::string& table) {
    std::ofstream(dir.file("ormasim.axt"), std::ios::binary) << table;
    std::filesystem::copy_file(std::string(ORMASIM_PROGRAM) + ".axs", dir.file("ormasim.axs"));
    std::filesystem::copy_file(ORMASIM_PROGRAM, dir.file("ormasim"));
    for (const char* f : {"sets.har", "data.har", "par.har", "example.cmf", "closure.inc"}) {
        std::filesystem::copy_file(std::string(ORMASIM_EXAMPLE_DIR) + "/" + f, dir.file(f));
    }
    return test_support::run_child(dir.file("ormasim"), {"-cmf", "example.cmf"}, dir.str());
}

// A copy of the table file whose set defined by a condition (set 9) names a subset or a bigger
// set that the model does not have: refused as the file is read, naming the header and the
// file, where the SET statement would have indexed past the tables (an internal error).
TEST(ormasim_entry, a_condition_set_of_the_table_file_naming_no_subset_is_refused) {
    struct damage {
        const char* header;
        int32_t value;
        const char* complaint;
    };
    const damage cases[] = {
        {"STEI", 3, "entry 9 is 3, a subset that set 9's condition does not fill."},
        {"STEI", 999, "entry 9 is 999, not a subset number (1 to "},
        {"STEI", 0, "entry 9 is 0, not a subset number (1 to "},
        {"STSI", 0, "entry 9 is 0, not a set number (1 to 129)."},
    };
    const std::string good = test_support::read_file(std::string(ORMASIM_PROGRAM) + ".axt");
    for (const damage& d : cases) {
        SCOPED_TRACE(std::string(d.header) + " " + std::to_string(d.value));
        test_support::scratch_dir dir;
        std::string table = good;
        test_support::set_word(table, test_support::body_after_record(table, d.header, 2) + 32 + 4 * 8, d.value);
        const auto r = run_example_with_table(dir, table);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(" %% Header '" + std::string(d.header) + "' of auxiliary table file '" +
                             dir.file("ormasim.axt") + "': " + d.complaint),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("(E-Bad auxiliary table file)"), std::string::npos) << r.out;
    }
}

// A copy of the table file that marks the set mapping FUELMAP (coefficient 3), which the first
// pass calculates whatever the statements say, as never calculated (CSOW): refused as the file
// is read, where the SLC file's writer stopped on it as an internal error.
TEST(ormasim_entry, a_set_mapping_marked_never_calculated_is_refused) {
    test_support::scratch_dir dir;
    std::string table = test_support::read_file(std::string(ORMASIM_PROGRAM) + ".axt");
    const std::size_t letter = test_support::body_after_record(table, "CSOW", 2) + 16 + 2;  // coefficient 3
    ASSERT_EQ(table.at(letter), 'n');
    table[letter] = 'y';
    const auto r = run_example_with_table(dir, table);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(" %% Header 'CSMT' of auxiliary table file '" + dir.file("ormasim.axt") +
                         "': entry 3 is \"?p\", a set mapping coefficient 'FUELMAP', which header 'CSOW' marks never "
                         "calculated, where the plan calculates every set mapping of this kind."),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("(E-Bad auxiliary table file)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("send email"), std::string::npos) << r.out;
}

// A copy of the table file that makes FUELMAP (coefficient 3) no set mapping (CSMD and CSMC 0),
// which the program checks as one after its READ: the check took the set of number 0 for the
// domain and ended as an uncaught exception (the kind of mapping, CSMT, is checked only for a
// mapping's entry). The run ends as the user's error naming the mapping and the headers.
TEST(ormasim_entry, a_set_mapping_given_no_domain_is_the_users_error) {
    test_support::scratch_dir dir;
    std::string table = test_support::read_file(std::string(ORMASIM_PROGRAM) + ".axt");
    for (const char* header : {"CSMD", "CSMC"}) {
        test_support::set_word(table, test_support::body_after_record(table, header, 2) + 32 + 4 * 2, 0);
    }
    const auto r = run_example_with_table(dir, table);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(" %% Coefficient \"FUELMAP\" is a set mapping in the program, but has no domain or codomain "
                         "(headers CSMD and CSMC of the auxiliary table file): the description files are not the "
                         "program's, or are damaged."),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("(E-Set mapping without a domain)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("send email"), std::string::npos) << r.out;
}

// A copy of the table file whose count of the model's own coefficients (NUCS, one number)
// holds no value or two: refused naming the header, where no value was read as 0 and the run
// ended well with other results.
TEST(ormasim_entry, a_count_of_the_table_file_that_holds_other_than_one_value_is_refused) {
    const std::string good = test_support::read_file(std::string(ORMASIM_PROGRAM) + ".axt");
    // The header's three records (name, type, data) in the copy.
    const std::size_t first = test_support::body_after_record(good, "NUCS", 0) - 4;
    std::size_t last = first;
    for (int k = 0; k < 3; ++k) last += 8 + static_cast<std::size_t>(test_support::int_at(good, last));
    for (const std::vector<int32_t>& values : {std::vector<int32_t>{}, std::vector<int32_t>{2, 2}}) {
        SCOPED_TRACE(values.size());
        test_support::scratch_dir dir;
        har_test::oracle_write(dir.str(), "nucs.har", har_test::json_list({har_test::json_int_column("NUCS", values)}));
        std::string table = good;
        table.replace(first, last - first, test_support::read_file(dir.file("nucs.har")));
        const auto r = run_example_with_table(dir, table);
        test_support::expect_table_file_refused(r, "NUCS", dir.file("ormasim.axt"),
                                                std::to_string(values.size()) + " values; it holds one number");
    }
}

TEST(ormasim_entry_death, a_fatal_signal_prints_a_backtrace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int sig : {SIGSEGV, SIGFPE, SIGABRT}) {
        EXPECT_EXIT(
            {
                ormasim::prepare_process();
                std::raise(sig);
            },
            testing::KilledBySignal(sig), "Program received a fatal signal: .*\n Backtrace of the calls:\n")
            << sig;
    }
}

// The storage is built before the driver runs: memory running out there (an allocation that
// throws out of main) ends the run as an allocation failure, with status 1, not as an abort.
TEST(ormasim_entry_death, memory_that_runs_out_before_the_driver_ends_the_run_as_an_allocation_failure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ormasim::prepare_process();
            void (*volatile allocate)() = [] { throw std::bad_alloc(); };
            [allocate]() noexcept { allocate(); }();
        },
        testing::ExitedWithCode(1), "");
}

TEST(ormasim_entry, note_names_the_signalling_exceptions_but_inexact) {
    struct flag_case {
        int raised;
        std::string note;
    };
    const std::vector<flag_case> cases = {
        {0, ""},
        {FE_INEXACT, ""},
        {FE_DIVBYZERO, " Note: floating-point exceptions signalling at the stop: division by zero."},
        {FE_INVALID | FE_OVERFLOW | FE_INEXACT,
         " Note: floating-point exceptions signalling at the stop: invalid operation, overflow."},
        {FE_UNDERFLOW | FE_DIVBYZERO,
         " Note: floating-point exceptions signalling at the stop: division by zero, underflow."},
    };
    for (const auto& c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        if (c.raised != 0) std::feraiseexcept(c.raised);
        EXPECT_EQ(ormasim::signalling_exceptions_note(), c.note) << c.raised;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(ormasim_entry_death, the_end_of_a_plain_stop_notes_the_signalling_exceptions) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process ends after a plain stop with a flag still raised; any other ending has no note.
    EXPECT_EXIT(
        {
            ormasim::prepare_process();
            termination::module_state().stop_with_text_active = true;
            std::feclearexcept(FE_ALL_EXCEPT);
            std::feraiseexcept(FE_DIVBYZERO);
            std::exit(4);
        },
        testing::ExitedWithCode(4), "^ Note: floating-point exceptions signalling at the stop: division by zero\\.\n$");
    EXPECT_EXIT(
        {
            ormasim::prepare_process();
            std::feraiseexcept(FE_DIVBYZERO);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "^$");
}

TEST(ormasim_entry, negative_zero_keeps_its_sign_in_formatted_output) {
    struct format_case {
        const char* descriptor;
        float value;
        const char* text;
    };
    const std::vector<format_case> cases = {
        {"F6.2", -0.0f, " -0.00"}, {"F6.2", 0.0f, "  0.00"}, {"E12.4", -0.0f, " -0.0000E+00"}};
    for (const auto& c : cases) EXPECT_EQ(fortran_format::format_real(c.descriptor, c.value), c.text) << c.descriptor;
}

TEST(ormasim_entry_death, a_guarded_operation_without_a_frame_record_ends_the_run) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ormasim::gen::plain_context x;
    EXPECT_EXIT(x.divide(1.0, 0.0, ormasim::gen::allow::both, 1, {}), testing::ExitedWithCode(4), "");
    EXPECT_EXIT(x.log(-1.0, 1, {}), testing::ExitedWithCode(4), "");
    EXPECT_EQ(x.divide(1.0, 4.0, ormasim::gen::allow::none, 1, {}), 0.25);
    EXPECT_EQ(x.log(1.0, 1, {}), 0.0);
}

TEST(ormasim_entry, sequencer_lists_by_phase) {
    struct list_case {
        const char* what;
        std::vector<generated_program::sequencer> list;
        std::size_t count;
        generated_program::sequencer first, last;
    };
    const std::vector<list_case> cases = {
        {"reads and formulas", ormasim::statement_sequencers(), 45, ormasim::m00001, ormasim::m00045},
        {"equations", ormasim::submatrix_sequencers(), 30, ormasim::m00046, ormasim::m00075},
        {"backsolves", ormasim::backsolve_sequencers(), 6, ormasim::m00076, ormasim::m00081},
        {"updates, the empty ones last", ormasim::update_sequencers(), 17, ormasim::m00082, ormasim::m00098},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.list.size(), c.count) << c.what;
        EXPECT_EQ(c.list.front(), c.first) << c.what;
        EXPECT_EQ(c.list.back(), c.last) << c.what;
    }
}

TEST(ormasim_entry, empty_sequencers_leave_the_continue_flag) {
    for (const bool contsi : {true, false}) {
        generated_program::sequencer_args a;
        a.contsi = contsi;
        a.rtsiok = !contsi;
        for (auto m : {ormasim::m00094, ormasim::m00095, ormasim::m00096, ormasim::m00097, ormasim::m00098}) {
            m(a);
            EXPECT_EQ(a.contsi, contsi);
            EXPECT_EQ(a.rtsiok, !contsi);
        }
    }
}

// The view program's description files beside this program, the check of their creation time
// skipped by debug option 26: the start-up's check of the program's stores against them ends the
// run as the user's error naming the table file and its first coefficient's name, before the
// first READ, WRITE or DISPLAY number that is another kind of statement there stopped it.
TEST(ormasim_entry, another_program_s_files_under_debug_26_are_refused_naming_them) {
    const std::filesystem::path view = std::filesystem::path(ORMAVIEW_PROGRAM).parent_path();
    test_support::scratch_dir dir;
    for (const char* suffix : {".axs", ".axt"}) {
        std::filesystem::copy_file(view / (std::string("ormaview") + suffix), dir.file(std::string("ormasim") + suffix));
    }
    std::filesystem::copy_file(ORMASIM_PROGRAM, dir.file("ormasim"));
    for (const char* f : {"sets.har", "data.har", "example.cmf"}) {
        std::filesystem::copy_file(std::string(ORMAVIEW_EXAMPLE_DIR) + "/" + f, dir.file(f));
    }
    const auto r = test_support::run_child(dir.file("ormasim"), {"-cmf", "example.cmf", "-deb=26"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(" %% Header 'CSNM' of auxiliary table file '" + dir.file("ormasim.axt") +
                         "': entry 1 is 'FACTOWN', where the program's coefficient 1 is 'VERNUM'."),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("(E-Bad auxiliary table file)"), std::string::npos) << r.out;
    EXPECT_EQ((r.out + r.err).find("internal program error"), std::string::npos) << r.out << r.err;
}

}  // namespace
