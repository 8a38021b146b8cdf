// Every debug switch the code reads, alone, on each program's example (and on power's with
// the classic LU road): the run ends as the table of endings says (a complete run by
// default); a complete run has written every output whole, as the independent header-array
// reader reads it; a switch that pauses for a line reads none (standard input is empty and
// closed). A hang is caught by the case's time bound (ctest) and a spin by the child's
// processor-time limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The numbers of the table of debug switches (the first field of each line).
const std::vector<int>& swept_switches() {
    static const std::vector<int> numbers = [] {
        std::vector<int> out;
        std::istringstream lines(test_support::read_file(DEBUG_SWITCH_TABLE));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line[0] != '#') out.push_back(std::stoi(line));
        }
        return out;
    }();
    return numbers;
}

struct program_case {
    const char* name;
    const char* program;
    const char* example;  // the example directory the build makes
    const char* cmf;
    const char* extra;                 // statements added to the example's Command file
    std::vector<const char*> outputs;  // the header-array files a complete run writes
};

const std::vector<program_case> programs = {
    {"power", POWER_PROGRAM, POWER_EXAMPLE_DIR, "gragg.cmf", "",
     {"gragg.sl4", "gragg.slc", "gragg-upd.har", "gragg-gap.har"}},
    {"power_classic", POWER_PROGRAM, POWER_EXAMPLE_DIR, "gragg.cmf", "KorvineLU = no ;\n",
     {"gragg.sl4", "gragg.slc", "gragg-upd.har", "gragg-gap.har"}},
    {"power_automatic", POWER_PROGRAM, POWER_EXAMPLE_DIR, "gragg.cmf", "automatic accuracy = yes ;\n",
     {"gragg.sl4", "gragg.slc", "gragg-upd.har", "gragg-gap.har"}},
    {"power_servants", POWER_PROGRAM, POWER_EXAMPLE_DIR, "gragg.cmf", "servants = 2 ;\n",
     {"gragg.sl4", "gragg.slc", "gragg-upd.har", "gragg-gap.har"}},
    {"trade", TRADE_PROGRAM, TRADE_EXAMPLE_DIR, "gragg.cmf", "", {"gragg.sl4", "gragg.slc", "gragg-upd.har"}},
    {"trade_subtotals", TRADE_PROGRAM, TRADE_EXAMPLE_DIR, "gragg.cmf", "subtotal supf(\"toil\",\"dale\") = the shock ;\n",
     {"gragg.sl4", "gragg.slc", "gragg-upd.har"}},
    {"bound", BOUND_PROGRAM, BOUND_EXAMPLE_DIR, "fall.cmf", "", {"fall.sl4", "fall.slc", "fall-upd.har"}},
    {"ormasim", ORMASIM_PROGRAM, ORMASIM_EXAMPLE_DIR, "example.cmf", "",
     {"example.sl4", "example.slc", "example-out.har", "example-upd.har"}},
    {"ormaview", ORMAVIEW_PROGRAM, ORMAVIEW_EXAMPLE_DIR, "example.cmf", "", {"view.har"}},
    {"ormapar", ORMAPAR_PROGRAM, ORMAPAR_EXAMPLE_DIR, "example.cmf", "", {"par.har"}},
};

// A run of the program on a copy of its example (inputs only) in dir, with statements added to
// its Command file (and the dropped text taken out of it), standard input empty and closed, and
// its temporary files in dir/tmp.
test_support::child_result run_example(const program_case& pc, const test_support::scratch_dir& dir,
                                       const std::string& statements, std::vector<std::string> args = {},
                                       const std::string& dropped = "") {
    for (const auto& entry : fs::directory_iterator(pc.example)) {
        const std::string file = entry.path().filename().string();
        const bool input = entry.path().extension() == ".har" || entry.path().extension() == ".inc" || file == pc.cmf;
        bool output = false;
        for (const char* o : pc.outputs) output = output || file == o;
        if (entry.is_regular_file() && input && !output) fs::copy_file(entry.path(), dir.path() / file);
    }
    fs::create_directories(dir.path() / "tmp");
    std::string cmf = test_support::read_file(dir.file(pc.cmf));
    if (const std::size_t at = dropped.empty() ? std::string::npos : cmf.find(dropped); at != std::string::npos) {
        cmf.erase(at, dropped.size());
    }
    std::ofstream(dir.path() / pc.cmf) << cmf << statements;
    test_support::child_limits limits;
    limits.cpu_seconds = 120;
    args.insert(args.end(), {"-cmf", pc.cmf});
    return test_support::run_child(pc.program, args, dir.str(), "", {"TEMP=" + dir.file("tmp")}, limits);
}

// An ending other than a complete run: the switch, the programs it holds for (none: all), the
// status, a text the terminal output holds, and why. A run that ends with status 0 without
// results leaves none of the outputs. An open ending is a fault not yet mended: the case
// holds while the run fails exactly so, and fails once it ends otherwise.
struct ending {
    int number;
    std::vector<std::string> programs;
    int status;
    const char* text;
    const char* why;
    bool open = false;
    bool without_results = false;
};

const std::vector<ending> endings = {
    {43, {"power", "power_classic", "power_servants", "trade", "trade_subtotals", "ormasim"}, 1, "(E-Compounded shares need Euler's method)",
     "compounded shares would leave Gragg's results short of the shocks, so the first pass refuses them"},
    {101, {"power_classic"}, 1, "(E-Need to fix up DEBG option 101 - open transparent)",
     "the switch stops the run with its own message: its file of the left-hand side is left unbuilt"},
    {177, {"power_classic"}, 0, "CPU for LU decomp of transpose via LU48 and Markowitz was",
     "the LU alternatives test factorises the first step six ways and ends the run without results "
     "(lib/stepsolve/README.md)",
     false, true},
    {198, {"power_automatic"}, 1, "(E-Shock/Solution check problem)",
     "the shock check tightened to about single precision: the shocks accumulated over the subintervals "
     "automatic accuracy chooses miss it by a ratio of 1.8e-7, as the run says; its results are kept"},
    {224, {"power", "power_classic", "power_automatic", "power_servants", "trade", "trade_subtotals", "ormasim", "bound"},
     1, "(E-OrigFileName does not end with OrigFileSuffix)",
     "the second copy of the updated data is named by changing the suffix .upd, which these names lack"},
    {259, {"power", "power_classic", "power_automatic", "power_servants", "trade", "trade_subtotals", "ormasim", "bound"}, 1, "(E-Expect \"tear-case = <TearCase> ;\" in Command file)",
     "the tear case needs its statement, which the examples do not have"},
    {260, {}, 1, "(E-Error because DEBG(260) is set)", "simulates an error at the start of the tables"},
};

const ending* ending_of(int number, const std::string& program) {
    for (const ending& e : endings) {
        if (e.number != number) continue;
        if (e.programs.empty()) return &e;
        for (const std::string& p : e.programs) {
            if (p == program) return &e;
        }
    }
    return nullptr;
}

// The switch that writes the Solution file as block records instead of headers.
constexpr int block_record_style = 184;

// A block-record file is whole when every record's length stands before and after it, the
// last ends at the file's end, and the cumulative results are among them.
bool whole_block_records(const std::string& path) {
    const std::string data = test_support::read_file(path);
    bool results = false;
    std::size_t at = 0;
    while (at + 8 <= data.size()) {
        int32_t before = 0, after = 0;
        std::memcpy(&before, data.data() + at, 4);
        if (before < 0 || at + 8 + static_cast<std::size_t>(before) > data.size()) return false;
        std::memcpy(&after, data.data() + at + 4 + before, 4);
        if (after != before) return false;
        results = results || data.compare(at + 4, static_cast<std::size_t>(before), "CUMS") == 0;
        at += 8 + static_cast<std::size_t>(before);
    }
    return at == data.size() && results;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

struct sweep_case {
    std::size_t program;
    int number;
};

std::vector<sweep_case> sweep_cases() {
    std::vector<sweep_case> out;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        for (const int number : swept_switches()) out.push_back({p, number});
    }
    return out;
}

void PrintTo(const sweep_case& c, std::ostream* os) { *os << programs[c.program].name << " " << c.number; }

class debug_switch : public ::testing::TestWithParam<sweep_case> {};

TEST_P(debug_switch, EndsAsItsTableSays) {
    const program_case& pc = programs[GetParam().program];
    const int number = GetParam().number;
    // The main model's runs take about four times longer under the sanitizers, 166 of them
    // minutes of the suite's time: its sweep runs in the optimised build.
    if (sanitized && std::string(pc.name) == "ormasim") GTEST_SKIP() << "ormasim's sweep runs unsanitized";
    test_support::scratch_dir dir;
    const auto r = run_example(pc, dir, pc.extra + ("debug options = " + std::to_string(number) + " ;\n"));
    const ending* e = ending_of(number, pc.name);
    const int status = e != nullptr ? e->status : 0;
    const std::string text = e != nullptr ? e->text : "The program has completed without error.";
    const std::string what = e == nullptr ? "" : std::string(e->open ? "open fault: " : "") + e->why;
    const std::string last_lines = r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    ASSERT_EQ(r.exit_status, status) << pc.name << " with switch " << number << " (" << what << ")\n"
                                     << last_lines << r.err;
    EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << last_lines;
    if (status != 0) return;
    if (e != nullptr && e->without_results) {
        for (const char* o : pc.outputs) EXPECT_FALSE(fs::exists(dir.path() / o)) << o;
        return;
    }
    for (const char* o : pc.outputs) {
        ASSERT_TRUE(fs::exists(dir.path() / o)) << o;
        if (number == block_record_style && fs::path(o).extension() == ".sl4") {
            EXPECT_TRUE(whole_block_records(dir.file(o))) << o;
        } else {
            EXPECT_FALSE(har_test::headers_of(dir.str(), o).empty()) << o;
        }
    }
}

std::string case_name(const ::testing::TestParamInfo<sweep_case>& info) {
    return std::string(programs[info.param.program].name) + "_" + std::to_string(info.param.number);
}

INSTANTIATE_TEST_SUITE_P(EveryRead, debug_switch, ::testing::ValuesIn(sweep_cases()), case_name);

// What a switch does that a user sees, on a program's example: a text the terminal output
// (or a file the run leaves) holds with the switch and not without (or, shown false, without
// and not with). Both runs add the statements and list the switches of `also`; a switch that
// acts while the Command file is read is given on the command line. A run that ends otherwise
// than completely gives its status; an open case is a fault not yet mended, held while the run
// fails so.
struct effect {
    const char* number;  // as the statement lists it
    const char* program;
    const char* statements;
    const char* text;
    bool shown = true;
    const char* also = "";
    int status = 0;
    const char* open = "";
    const char* file = "";  // a file the run leaves, instead of a text
    bool command_line = false;
    int status_without = 0;
    const char* dropped = "";  // a statement of the example's Command file the statements replace
};

const char* const classic = "KorvineLU = no ;\n";
const char* const small_store = "start with MMNZ = 3000 ;\nstart with MMNZ1 = 3000 ;\nCPU = yes ;\n";

const std::vector<effect> effects = {
    {.number = "6", .program = "power", .statements = "", .text = "", .file = "gragg-1.uc8"},
    {"24", "trade", "", "LU48D. X0ImpDRelColNo="},
    {"29", "ormasim", classic, " ITERATIVE REFINEMENT ACCURACY WARNINGS"},
    {"31", "power", classic, "debg_loc(31). Pretending LU48BG failed (JOB=2)"},
    {"33", "ormasim", classic, "debg_loc(33). Pretending LU48BG failed (ReuseJob1)"},
    {"55", "power", "automatic accuracy = yes ;\n", "Increasing subinterval length from 0.1953125 to 0.2929688."},
    {"72", "trade", "scale equations = yes ;\n", " RSCAL values:"},
    {"98", "ormasim", classic, "[Calling LU48AG with LHSNZ=13011.]"},
    {.number = "109", .program = "ormasim", .statements = small_store,
     .text = "%% Not enough memory has been allocated to carry out", .status = 1},
    {"107", "trade", "KorvineLU = no ;\nM28 = yes ;\nstart with MMNZ = 300 ;\nstart with MMNZ1 = 300 ;\n",
     " [MGSIM. About to reallocate MMNZ etc after LU28A.]"},
    {"122", "trade", classic, "[LU50AG. Finding pivot number"},
    {.number = "130", .program = "power", .statements = "method = path ;\n",
     .text = " %% The path method solves nothing in this program.", .status = 1, .command_line = true,
     .status_without = 1, .dropped = "method = gragg ;"},
    {"137", "trade", "", "LU48B. Number of nonzeros in LU decomp of block"},
    {"149", "ormasim", classic, "[New submatrix is of size 3 by 3.]"},
    {"160", "ormasim", classic, "from 13011 to 13013 to assist in reusing pivots."},
    {"176", "power", "", "DOIG values at end of MGRFTD:"},
    {"178", "ormasim", small_store, " There were 1 reallocations of MMNZ etc in LU48BG via routine MGSVRAMNZ."},
    {"185", "ormaview", "", " [KVCDA. SKIPS="},
    {.number = "231", .program = "trade", .statements = "", .text = ". SUMRES=", .also = "10"},
    {.number = "234", .program = "ormaview", .statements = "",
     .text = "(Written real array, size 4x5, header \"GEXP\".)", .shown = false},
};

const program_case& program_named(const std::string& name) {
    for (const program_case& pc : programs) {
        if (name == pc.name) return pc;
    }
    throw std::invalid_argument(name);
}

void PrintTo(const effect& e, std::ostream* os) { *os << e.program << " " << e.number; }

class debug_switch_effect : public ::testing::TestWithParam<effect> {};

TEST_P(debug_switch_effect, ShowsWhatItDoes) {
    const effect& e = GetParam();
    const program_case& pc = program_named(e.program);
    const std::string also = *e.also ? "debug options = " + std::string(e.also) + " ;\n" : "";
    const std::string listed = std::string(e.also) + (*e.also ? " " : "") + e.number;
    test_support::scratch_dir without_dir, with_dir;
    const auto without = run_example(pc, without_dir, e.statements + also, {}, e.dropped);
    const auto with = e.command_line
                          ? run_example(pc, with_dir, e.statements + also, {"-deb=" + std::string(e.number)}, e.dropped)
                          : run_example(pc, with_dir, e.statements + ("debug options = " + listed + " ;\n"), {}, e.dropped);
    ASSERT_EQ(without.exit_status, e.status_without) << without.out << without.err;
    ASSERT_EQ(with.exit_status, e.status) << (*e.open ? "open fault: " : "") << e.open << "\n" << with.out << with.err;
    const bool in_with = *e.file ? fs::exists(with_dir.path() / e.file) : with.out.find(e.text) != std::string::npos;
    const bool in_without =
        *e.file ? fs::exists(without_dir.path() / e.file) : without.out.find(e.text) != std::string::npos;
    EXPECT_EQ(in_with, e.shown) << e.text << e.file << "\n" << with.out;
    EXPECT_EQ(in_without, !e.shown) << e.text << e.file << "\n" << without.out;
}

std::string effect_name(const ::testing::TestParamInfo<effect>& info) {
    return std::string(info.param.program) + "_" + info.param.number;
}

INSTANTIATE_TEST_SUITE_P(Seen, debug_switch_effect, ::testing::ValuesIn(effects), effect_name);

// The whole submatrices switch 149 adds are zeros: they widen the analysed structure, so the
// cumulative results are those of the run without it, but for the rounding of other pivots.
TEST(debug_switch_149, SolvesAsWithoutIt) {
    const program_case& pc = program_named("ormasim");
    test_support::scratch_dir without_dir, with_dir;
    const auto without = run_example(pc, without_dir, classic);
    const auto with = run_example(pc, with_dir, std::string(classic) + "debug options = 149 ;\n");
    ASSERT_EQ(without.exit_status, 0) << without.out << without.err;
    ASSERT_EQ(with.exit_status, 0) << with.out << with.err;
    ASSERT_NE(with.out.find(" [Eq: E_ueprivev. Var: ypbv.]"), std::string::npos) << with.out;
    const std::vector<float> expected = har_test::headers_of(without_dir.str(), "example.sl4").at("CUMS").reals();
    const std::vector<float> got = har_test::headers_of(with_dir.str(), "example.sl4").at("CUMS").reals();
    ASSERT_EQ(got.size(), expected.size());
    ASSERT_FALSE(got.empty());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k], expected[k], 1e-5 * (1.0 + std::abs(expected[k]))) << "result " << k;
    }
}

// Every ending names a switch and programs of the sweep.
TEST(debug_switch_table, EndingsNameSweptSwitchesAndPrograms) {
    EXPECT_GT(swept_switches().size(), 150u) << DEBUG_SWITCH_TABLE;
    for (const ending& e : endings) {
        bool swept = false;
        for (const int number : swept_switches()) swept = swept || number == e.number;
        EXPECT_TRUE(swept) << e.number;
        for (const std::string& p : e.programs) {
            bool known = false;
            for (const program_case& pc : programs) known = known || p == pc.name;
            EXPECT_TRUE(known) << p;
        }
    }
}

}  // namespace
