// The database writers of the models run as a user runs them: --help and -h print the usage
// (naming the program as it was called) to standard output with status 0; a wrong command line
// names the word or value at fault on standard error, with the usage, status 2; neither writes
// a file. A right command line writes exactly the files it names.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/directory_listing.h"
#include "support/scratch_dir.h"

namespace {

// The program string is both what is run and the name expected in its messages. The synopsis is
// compared letter for letter with the printed usage, so a change to a writer's usage text has to
// be made here as well.
struct writer {
    const char* program;
    const char* synopsis;
};

const writer simulation{ORMASIM_WRITER, "SETS.har DATA.har [--lands 3..99] [--goods 7..99]"};
const writer view{ORMAVIEW_WRITER, "SETS.har DATA.har"};
const writer parameters{ORMAPAR_WRITER, "OUTPUT.har"};
const writer power{POWER_WRITER, "OUTPUT.har"};
const writer trade{TRADE_WRITER, "OUTPUT.har [AREAS WARES]"};
const writer bound{BOUND_WRITER, "OUTPUT.har [PMRK PSTD PFLR GSUP]"};

std::string usage(const writer& w) { return std::string("usage: ") + w.program + " " + w.synopsis + "\n"; }

// The problem holds only the words between the program's name and the usage; the test adds those
// two around it.
struct refusal {
    const writer* w;
    std::vector<std::string> args;
    const char* problem;
};

TEST(writer_command_lines, help_goes_to_standard_output_with_status_0_and_writes_nothing) {
    for (const writer* w : {&simulation, &view, &parameters, &power, &trade, &bound}) {
        // The third list shows that --help wins over the other words wherever it stands: two file
        // names would be refused by a writer that takes one, yet here the usage is printed with
        // status 0.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--help"}, {"-h"}, {"a.har", "b.har", "--help"}}) {
            SCOPED_TRACE(std::string(w->program) + " " + args.back());
            // A new directory for each run, so that a file left by one writer cannot be taken for
            // the output of the next.
            test_support::scratch_dir dir;
            const auto r = test_support::run_child(w->program, args, dir.str());
            EXPECT_EQ(r.exit_status, 0) << r.err;
            // rfind with position 0 can match only at the start, so this asks that the output
            // begins with the usage.
            EXPECT_EQ(r.out.rfind(usage(*w), 0), 0u) << r.out;
            EXPECT_GT(r.out.size(), usage(*w).size()) << "a line on what it writes follows the usage";
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(test_support::listing(dir.path()).empty());
        }
    }
}

TEST(writer_command_lines, a_wrong_word_or_value_is_named_with_status_2_and_nothing_written) {
    // Sizes are tried just outside their range (2 and 100 for 3 to 99), with trailing letters,
    // empty, and with twenty digits, which is more than a 64-bit integer holds. The number given
    // counts every plain word, sizes included: t.har with 4 is "2 given". The view writer with
    // s.har and -x lacks a file too, but the unknown option is what gets reported. The text nan is
    // refused although the C library's number parsing accepts it.
    const std::vector<refusal> cases = {
        {&simulation, {}, "two files (SETS.har DATA.har) expected, 0 given"},
        {&simulation, {"s.har"}, "two files (SETS.har DATA.har) expected, 1 given"},
        {&simulation, {"s.har", "d.har", "e.har"}, "two files (SETS.har DATA.har) expected, 3 given"},
        {&simulation, {"s.har", "d.har", "--lands", "2"}, "--lands must be a whole number from 3 to 99, not \"2\""},
        {&simulation, {"s.har", "d.har", "--lands", "100"}, "--lands must be a whole number from 3 to 99, not \"100\""},
        {&simulation, {"s.har", "d.har", "--goods", "6"}, "--goods must be a whole number from 7 to 99, not \"6\""},
        {&simulation, {"s.har", "d.har", "--goods", "8x"}, "--goods must be a whole number from 7 to 99, not \"8x\""},
        {&simulation, {"s.har", "d.har", "--goods", ""}, "--goods must be a whole number from 7 to 99, not \"\""},
        {&simulation, {"s.har", "d.har", "--goods"}, "--goods needs a value"},
        {&simulation, {"s.har", "d.har", "--land", "4"}, "unknown option \"--land\""},
        {&view, {"s.har"}, "two files (SETS.har DATA.har) expected, 1 given"},
        {&view, {"s.har", "-x"}, "unknown option \"-x\""},
        {&parameters, {}, "one file (OUTPUT.har) expected, 0 given"},
        {&parameters, {"p.har", "q.har"}, "one file (OUTPUT.har) expected, 2 given"},
        {&power, {"p.har", "--lands"}, "unknown option \"--lands\""},
        {&trade, {"t.har", "4"}, "one file (OUTPUT.har) and no sizes or two expected, 2 given"},
        {&trade, {"t.har", "1", "4"}, "AREAS must be a whole number from 2 to 99, not \"1\""},
        {&trade, {"t.har", "5x", "4"}, "AREAS must be a whole number from 2 to 99, not \"5x\""},
        {&trade, {"t.har", "4", "2"}, "WARES must be a whole number from 3 to 99, not \"2\""},
        {&trade, {"t.har", "4", "99999999999999999999"},
         "WARES must be a whole number from 3 to 99, not \"99999999999999999999\""},
        {&bound, {"b.har", "1", "2", "3"}, "one file (OUTPUT.har) and no values or four expected, 4 given"},
        {&bound, {"b.har", "1", "2", "x", "4"}, "PFLR must be a number, not \"x\""},
        {&bound, {"b.har", "1", "2", "3", "nan"}, "GSUP must be a number, not \"nan\""},
    };
    for (const refusal& c : cases) {
        std::string line = c.w->program;
        // The quotes make an empty argument visible in the trace, as ''.
        for (const std::string& a : c.args) line += " '" + a + "'";
        SCOPED_TRACE(line);
        test_support::scratch_dir dir;
        const auto r = test_support::run_child(c.w->program, c.args, dir.str());
        EXPECT_EQ(r.exit_status, 2);
        // The whole of standard error is compared, so a second complaint or a missing usage line
        // would fail as well.
        EXPECT_EQ(r.err, std::string(c.w->program) + ": " + c.problem + "\n" + usage(*c.w));
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(test_support::listing(dir.path()).empty());
    }
}

// The values that the refusals border on are taken: the smallest and largest sizes, a
// negative number among the test_bound values.
TEST(writer_command_lines, a_right_command_line_writes_the_files_it_names) {
    // The files are a set because the order of a directory listing does not matter.
    struct accepted {
        const writer* w;
        std::vector<std::string> args;
        std::set<std::string> files;
    };
    // In the first case the options stand before and between the file names, so their place is
    // free. In the last, -1 is read as a value and not as an unknown option, unlike the -x refused
    // above.
    const std::vector<accepted> cases = {
        {&simulation, {"--lands", "3", "s.har", "--goods", "7", "d.har"}, {"s.har", "d.har"}},
        {&view, {"s.har", "d.har"}, {"s.har", "d.har"}},
        {&parameters, {"p.har"}, {"p.har"}},
        {&power, {"p.har"}, {"p.har"}},
        {&trade, {"t.har", "2", "3"}, {"t.har"}},
        {&bound, {"b.har", "-1", "4", "0", "5"}, {"b.har"}},
    };
    for (const accepted& c : cases) {
        SCOPED_TRACE(c.w->program);
        test_support::scratch_dir dir;
        const auto r = test_support::run_child(c.w->program, c.args, dir.str());
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        std::set<std::string> written;
        for (const auto& [name, what] : test_support::listing(dir.path())) written.insert(name);
        // Equality of the sets fails both for a file that was not written and for an extra one,
        // such as a leftover temporary file.
        EXPECT_EQ(written, c.files);
    }
}

}  // namespace
