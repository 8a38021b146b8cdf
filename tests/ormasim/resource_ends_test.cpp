// Runs that meet the end of a resource, as a user meets it: the example run under an
// address-space limit, with its outputs on a nearly full disk, and beyond a file-size limit.
// Each ends with status 1 and the memory or write-error report that names the cause (the
// file and the system's reason for a write), never an internal error, and never waits for
// ever: a child that spins is killed by its processor-time limit and fails the test.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/directory_listing.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

constexpr unsigned long spin_bound_seconds = 120;

test_support::child_limits address_space(unsigned long bytes) {
    test_support::child_limits l;
    l.address_space = bytes;
    return l;
}
test_support::child_limits small_disk(const std::string& where, const std::string& size) {
    test_support::child_limits l;
    l.small_disk = where;
    l.small_disk_size = size;
    return l;
}
test_support::child_limits file_size(unsigned long bytes) {
    test_support::child_limits l;
    l.file_size = bytes;
    return l;
}

// The example directory's files and Command file, the outputs named under `outputs`.
class resource_ends : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    void SetUp() override {
        for (const char* f : {"sets.har", "data.har", "par.har", "closure.inc"}) {
            fs::copy_file(std::string(ORMASIM_EXAMPLE_DIR) + "/" + f, dir.file(f));
        }
        fs::create_directories(dir.file("view"));
        for (const char* f : {"sets.har", "data.har"}) {
            fs::copy_file(std::string(ORMAVIEW_EXAMPLE_DIR) + "/" + f, dir.file("view/" + std::string(f)));
        }
        fs::create_directories(dir.file("out"));
        std::ofstream(dir.file("view.cmf")) << "file VIEWSETS = view/sets.har ;\nfile VIEWDATA = view/data.har ;\n"
                                               "file VIEWOUT = out/view.har ;\nlog file = out/view.log ;\n";
        // The example run with its outputs named from `results` (a folder and a root).
        const auto simulation = [&](const std::string& results) {
            return "file ORMASETS = sets.har ;\nfile ORMADATA = data.har ;\nfile ORMAPARM = par.har ;\n"
                   "file ORMAOUT = " + results + "-out.har ;\nupdated file ORMADATA = " + results + "-upd.har ;\n"
                   "solution file = " + results + " ;\nlog file = " + results + ".log ;\n"
                   "method = gragg ;\nsteps = 2 4 6 ;\n" + test_support::read_file(dir.file("closure.inc")) +
                   "shock qe(\"hands\",\"amber\") = 10 ;\nverbal description = resource ends ;\n";
        };
        std::ofstream(dir.file("sim.cmf")) << simulation("out/sim");
        std::ofstream(dir.file("par.cmf")) << "file SETDATA = sets.har ;\nfile PAROUT = out/new-par.har ;\n"
                                              "log file = out/par.log ;\n";
        // Every file of the run in its folder: its work files are named after the Command file.
        std::ofstream(dir.file("work.cmf")) << simulation("work");
        // The same in a folder of its own, with its log beside the folder: nothing the run writes
        // there then depends on the machine (the log holds the program's path, the folder's, the
        // times), so the disk fills at the same write at a given size wherever the test runs.
        fs::create_directories(dir.file("run"));
        for (const char* f : {"sets.har", "data.har", "par.har"}) fs::copy_file(dir.file(f), dir.file("run/" + std::string(f)));
        std::string in_folder = simulation("work");
        in_folder.replace(in_folder.find("log file = work.log"), 19, "log file = ../work.log");
        std::ofstream(dir.file("run/work.cmf")) << in_folder;
    }

    test_support::child_result run(const char* program, const std::string& cmf, test_support::child_limits limits,
                                   const std::string& folder = "") {
        limits.cpu_seconds = spin_bound_seconds;
        return test_support::run_child(program, {"-cmf", cmf}, folder.empty() ? dir.str() : dir.file(folder), "", {},
                                       limits);
    }

    std::vector<std::string> results_left() const {
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir.path() / "out")) {
            const std::string name = e.path().filename().string();
            if (!name.ends_with(".log")) left.push_back(name);
        }
        return left;
    }
};

// Where the run found no memory and knew it (an allocation the system refused, a BLAS
// call whose work space cannot be had), rather than in a table's allocation routine.
bool ran_out_of_memory(const test_support::child_result& r) {
    return contains(r.out, "(ERROR RETURN FROM ROUTINE:RUN_PROGRAM)") || contains(r.out, "ROUTINE:SGEMV");
}

// The allocation report of the fatal exit, its text and status, and no result left; where
// the run found no memory, the report says so, not that something was allocated twice.
void expect_memory_end(const test_support::child_result& r, const std::vector<std::string>& left) {
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    if (ran_out_of_memory(r)) {
        EXPECT_TRUE(contains(r.out, "%% Unable to allocate sufficient memory.")) << r.out;
        EXPECT_FALSE(contains(r.out, "already allocated")) << r.out;
    } else {
        EXPECT_TRUE(contains(r.out, "%% Trying to allocate something already allocated.") ||
                    contains(r.out, "%% Unable to allocate sufficient memory."))
            << r.out;
    }
    EXPECT_TRUE(contains(r.out, "(E-Insufficient memory")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "Uncaught exception")) << r.out;
    EXPECT_TRUE(left.empty()) << left.front();
}

// A run that died before it printed a line: the shared libraries' own start-up found no memory
// (one of them recurses in its error report until the stack ends) before the program began, so
// no code of the program ran and nothing can have been written.
bool died_before_starting(const test_support::child_result& r) { return r.exit_status >= 128 && r.out.empty(); }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_limits_work = false;
#else
constexpr bool address_limits_work = true;
#endif

// From a little above the limits where memory ends before the run has begun (as the libraries
// start, or as the program builds its tables ahead of the run) up to one the example fits in:
// every run either completes or ends with the memory report, and none spins.
TEST_F(resource_ends, ExampleUnderAddressSpaceLimits) {
    if (!address_limits_work) GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
    int memory_ends = 0;
    int out_of_memory = 0;
    // Every quarter of a megabyte where memory ends at a different place: at the start, in the
    // run, within the fatal exit's own report.
    std::vector<unsigned long> limits;
    for (unsigned long kb = 58 * 1024; kb <= 80 * 1024; kb += 256) limits.push_back(kb);
    limits.insert(limits.end(), {96UL * 1024, 400UL * 1024});
    for (unsigned long kb : limits) {
        SCOPED_TRACE("limit " + std::to_string(kb) + " KB");
        fs::remove_all(dir.file("out"));
        fs::create_directories(dir.file("out"));
        const auto r = run(ORMASIM_PROGRAM, "sim.cmf", address_space(kb * 1024));
        EXPECT_NE(r.exit_status, 4) << r.out << r.err;
        if (died_before_starting(r)) continue;
        EXPECT_LT(r.exit_status, 128) << "killed: " << r.exit_status;  // spinning ends at the processor-time bound
        if (kb == 400UL * 1024) {
            EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        } else if (r.exit_status == 1 && contains(r.out, "Insufficient memory")) {
            ++memory_ends;
            if (ran_out_of_memory(r)) ++out_of_memory;
            expect_memory_end(r, results_left());
        }
    }
    EXPECT_GE(memory_ends, 2);
    EXPECT_GE(out_of_memory, 1);
}

TEST_F(resource_ends, ParameterProgramUnderAddressSpaceLimit) {
    if (!address_limits_work) GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
    int memory_ends = 0;
    for (unsigned long kb = 52 * 1024; kb <= 72 * 1024; kb += 256) {
        SCOPED_TRACE("limit " + std::to_string(kb) + " KB");
        fs::remove_all(dir.file("out"));
        fs::create_directories(dir.file("out"));
        const auto r = run(ORMAPAR_PROGRAM, "par.cmf", address_space(kb * 1024));
        EXPECT_NE(r.exit_status, 4) << r.out << r.err;
        if (died_before_starting(r)) continue;
        EXPECT_LT(r.exit_status, 128) << "killed: " << r.exit_status;
        if (r.exit_status == 1 && contains(r.out, "Insufficient memory")) {
            ++memory_ends;
            expect_memory_end(r, results_left());
        }
    }
    EXPECT_GE(memory_ends, 1);
}

// A left-hand-side store larger than the address space left: the run ends when it allocates
// the store, with the memory report for the sizes asked for (the parts of the total too, so
// that the user can choose the sizes or the memory to give), then the report of the memory
// that could not be had, never one of an array allocated twice.
TEST_F(resource_ends, StoreLargerThanTheMemoryLeft) {
    if (!address_limits_work) GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
    std::ofstream(dir.file("sim.cmf"), std::ios::app) << "start with MMNZ = 100000000 ;\n";
    const auto r = run(ORMASIM_PROGRAM, "sim.cmf", address_space(400UL << 20));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    const std::size_t sizes = r.out.find("MMNZ=100000000, MMNZ1=100000000 and MMNZ2=100000000.]");
    const std::size_t parts = r.out.find(" In megabytes, LUSolveMemUse_RMB = ");
    const std::size_t failure = r.out.find("%% Unable to allocate sufficient memory.");
    ASSERT_NE(sizes, std::string::npos) << r.out;
    ASSERT_NE(parts, std::string::npos) << r.out;
    ASSERT_NE(failure, std::string::npos) << r.out;
    EXPECT_LT(sizes, failure);
    EXPECT_LT(parts, failure);
    EXPECT_TRUE(contains(r.out, " [FormulasMem=")) << r.out;
    // The three arrays of 4-byte entries alone, in megabytes.
    const double store = 3 * 100000000.0 * 4 / 1048576;
    EXPECT_GE(std::stod(r.out.substr(parts + std::strlen(" In megabytes, LUSolveMemUse_RMB = "))), store);
    EXPECT_FALSE(contains(r.out, "already allocated")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Insufficient memory)")) << r.out;
    const auto left = results_left();
    EXPECT_TRUE(left.empty()) << left.front();
}

// The last text of a run's write error: a header-array file's own when its records met it,
// else the general one; never both.
void expect_write_text(const std::string& out) {
    const bool header_array = contains(out, " %%Error-Encountered error while writing file ");
    EXPECT_EQ(contains(out, "\n (E-Error in write)\n"), header_array) << out;
    EXPECT_EQ(contains(out, "\n (E-WRITE ERROR)\n"), !header_array) << out;
}

// The write error names the file and the system's reason; it is never taken for a read error
// or an internal error. Met on a unit's write, it also names the unit; met at the log's last
// flush (when the results fitted and the log filled the disk), the file alone.
void expect_write_end(const test_support::child_result& r, const std::string& reason) {
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    if (contains(r.out, "** ERROR during write to unit number")) {
        EXPECT_TRUE(contains(r.out, " ** There has been a write error. Is the disk full?? **")) << r.out;
        expect_write_text(r.out);
    }
    EXPECT_TRUE(contains(r.out, "Write error on file 'out/")) << r.out;
    EXPECT_TRUE(contains(r.out, reason)) << r.out;
    EXPECT_FALSE(contains(r.out, "Error in read")) << r.out;
    EXPECT_FALSE(contains(r.out, "ERROR REWINDING")) << r.out;
}

// The file a run's write error names.
std::string write_error_file(const std::string& out) {
    const std::string lead = "Write error on file '";
    const std::size_t at = out.find(lead);
    if (at == std::string::npos) return "no write error";
    const std::size_t from = at + lead.size();
    return out.substr(from, out.find('\'', from) - from);
}

// The last non-blank line of a text.
std::string last_line(const std::string& text) {
    const std::size_t end = text.find_last_not_of(" \n");
    if (end == std::string::npos) return "";
    const std::size_t from = text.rfind('\n', end);
    return text.substr(from == std::string::npos ? 0 : from + 1, end - (from == std::string::npos ? 0 : from + 1) + 1);
}

// How a run ended, on one line (its status, the file its write error names, the last line of its
// output and of its errors), then its whole output.
std::string ending(const test_support::child_result& r) {
    return "status " + std::to_string(r.exit_status) + ", " + write_error_file(r.out) + ", last line \"" +
           last_line(r.out) + "\", errors \"" + last_line(r.err) + "\"\n" + r.out + r.err;
}

// A small disk under the outputs: the header-array writes (a seek that flushes, a record
// write) and the log's last flush at its close.
TEST_F(resource_ends, FullDisk) {
    struct full_case {
        const char* program;
        const char* cmf;
        const char* size;
    };
    for (const full_case& c : {full_case{ORMASIM_PROGRAM, "sim.cmf", "100k"}, full_case{ORMASIM_PROGRAM, "sim.cmf", "500k"},
                               full_case{ORMAPAR_PROGRAM, "par.cmf", "8k"}, full_case{ORMAPAR_PROGRAM, "par.cmf", "16k"},
                               full_case{ORMAVIEW_PROGRAM, "view.cmf", "24k"},
                               full_case{ORMAVIEW_PROGRAM, "view.cmf", "40k"}}) {
        SCOPED_TRACE(std::string(c.program) + " on " + c.size);
        const auto r = run(c.program, c.cmf, small_disk(dir.file("out"), c.size));
        if (r.exit_status == test_support::limits_refused) GTEST_SKIP() << "no permission to mount a small disk";
        expect_write_end(r, "No space left on device");
    }
}

// A file-size limit: the write that passes it fails (EFBIG) on the same roads.
TEST_F(resource_ends, FileSizeLimit) {
    const auto r = run(ORMASIM_PROGRAM, "sim.cmf", file_size(100 * 1024));
    expect_write_end(r, "File too large");
}

// The run's folder, with its work files, on a small disk that fills at a different write at
// each size: the temporary log's, the creation of a work file (whose first record finds no
// room), a later write, the re-read of the shocks' work file (whose pending records its rewind
// writes). Every run ends with status 1 and the message naming the file and the system's
// reason, and leaves the folder as it was: no work file, no part of a result; its log, beside
// the folder, is kept. The sizes are where each write is the one that fills the disk; the few
// around each are tried, nearest first, should the files' sizes change a little, each held to
// the same ending, and a miss names what each size filled at.
TEST_F(resource_ends, WorkFilesOnAFullDisk) {
    struct full_case {
        int kb;
        const char* file;  // the file the disk fills at
        const char* what;  // the run's words for the write that fills it
    };
    const full_case cases[] = {
        {72, "kvxx1.log", "File is: kvxx1.log"},
        {84, "work.sl4", "File is: work.sl4"},
        {88, "work.swk", "UNABLE TO CREATE NEW FILE 'work.swk'"},
        {92, "work-upd.har", "UNABLE TO CREATE NEW FILE 'work-upd.har'"},
        {96, "work-out.har", "File is: work-out.har"},
        {108, "work.slc", "File is: work.slc"},
        {596, "work.swk", "Header is: SHOC"},
        {672, "work.cdk", "UNABLE TO CREATE NEW FILE 'work.cdk'"},
        {676, "work.dwk", "File is: work.dwk"},
        {780, "work-1-1.uc5", "UNABLE TO CREATE NEW FILE 'work-1-1.uc5'"},
        {788, "work-1-1.uc5", "File is: work-1-1.uc5"},
        {824, "work-1-2.uc6", "UNABLE TO CREATE NEW FILE 'work-1-2.uc6'"},
        {868, "work-1-3.uc7", "UNABLE TO CREATE NEW FILE 'work-1-3.uc7'"},
        {920, "work-1.uc8", "UNABLE TO CREATE NEW FILE 'work-1.uc8'"},
        {1252, "work.sl4", "File is: work.sl4"},
    };
    constexpr int page_kb = 4;
    constexpr int widest_kb = 16;
    const auto before = test_support::listing(dir.path() / "run");
    for (const full_case& c : cases) {
        bool met = false;
        std::string tried;
        std::vector<int> sizes{c.kb};
        for (int off = page_kb; off <= widest_kb; off += page_kb) sizes.insert(sizes.end(), {c.kb - off, c.kb + off});
        for (int kb : sizes) {
            SCOPED_TRACE("a disk of " + std::to_string(kb) + " KB, to fill at " + c.file + " (" + c.what + ")");
            test_support::child_limits limits = small_disk(dir.file("run"), std::to_string(kb) + "k");
            limits.small_disk_holds_folder = true;
            const auto r = run(ORMASIM_PROGRAM, "work.cmf", limits, "run");
            if (r.exit_status == test_support::limits_refused) GTEST_SKIP() << "no permission to mount a small disk";
            if (r.exit_status == test_support::small_disk_too_small) continue;  // below the run's inputs
            EXPECT_EQ(r.exit_status, 1) << ending(r);
            EXPECT_TRUE(contains(r.out, "': No space left on device")) << ending(r);
            EXPECT_FALSE(contains(r.out, "internal program error")) << ending(r);
            EXPECT_FALSE(contains(r.out, "already connected")) << ending(r);
            EXPECT_EQ(test_support::listing(dir.path() / "run"), before) << ending(r);
            EXPECT_TRUE(fs::remove(dir.file("work.log"))) << "the log of the failed run is kept; " << ending(r);
            const bool by_road = contains(r.out, c.what);
            tried += " " + std::to_string(kb) + " KB: " + write_error_file(r.out) + (by_road ? " by the road;" : ";");
            met = by_road && contains(r.out, "Write error on file '" + std::string(c.file) + "': No space left on device");
            if (met) break;
        }
        EXPECT_TRUE(met) << "no disk filled at " << c.file << " (" << c.what << "); tried" << tried;
    }
}

// A file-size limit under a shell's default for its signal: the programs ignore the signal,
// so that the write past the limit fails (EFBIG) and the run ends with the write error naming
// the file, leaving the folders as they were but for the logs. (The limit holds for the
// captured output as well: each is above what the program prints.)
TEST_F(resource_ends, FileSizeLimitWithTheSignalAtItsDefault) {
    struct limit_case {
        const char* program;
        const char* cmf;
        unsigned long kb;
        const char* file;  // the file past whose limit the write goes
    };
    const auto before = test_support::listing(dir.path());
    for (const limit_case& c : {limit_case{ORMASIM_PROGRAM, "work.cmf", 100, "work.slc"},
                                limit_case{ORMASIM_PROGRAM, "work.cmf", 400, "work.slc"},
                                limit_case{ORMAPAR_PROGRAM, "par.cmf", 12, "out/new-par.har"},
                                limit_case{ORMAVIEW_PROGRAM, "view.cmf", 24, "out/view.har"}}) {
        SCOPED_TRACE(std::string(c.program) + " under " + std::to_string(c.kb) + " KB");
        test_support::child_limits limits = file_size(c.kb * 1024);
        limits.file_size_signal = true;
        const auto r = run(c.program, c.cmf, limits);
        EXPECT_EQ(r.exit_status, 1) << "killed by a signal? " << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "Write error on file '" + std::string(c.file) + "': File too large")) << r.out;
        expect_write_text(r.out);
        auto after = test_support::listing(dir.path());
        std::erase_if(after, [](const auto& entry) { return entry.first.ends_with(".log"); });
        EXPECT_EQ(after, before);
        for (const char* log : {"work.log", "out/par.log", "out/view.log"}) fs::remove(dir.file(log));
    }
}

}  // namespace
