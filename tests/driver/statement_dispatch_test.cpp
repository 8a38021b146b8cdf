// READ, WRITE and DISPLAY statements run by number: which pass runs them, the files they
// open (once for consecutive statements), what they echo, the values and long names they
// write, and their fatal paths; and the replayed actions of extra statements.
#include <filesystem>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/mgdebg.h"
#include "driver/extra_actions.h"
#include "base/run_passes.h"
#include "driver/statement_dispatch.h"
#include "rwd/rwd_data_fixture.h"
#include "rwd/value_writes.h"
#include "statement_tables.h"
#include "tables/mrmgcom1.h"

namespace {

using rwd_data_fixture::contains;
using rwd_data_fixture::must_stop;
using rwd_data_fixture::run;
using rwd_data_model::data;

// The model's statements: READs, WRITEs and DISPLAYs of the small model of rwd_data_model.h
// over three logical files: 1 in.har (header-array input), 2 out.har (header-array output),
// 3 out.txt (text output), plus 4 out.gms (GAMS text).
enum statement : int32_t {
    read_v = 1,        // READ V from in.har "VVVV"
    read_sc_maybe,     // READ SC from in.har "ABSN" if the header exists
    write_v_file,      // WRITE V to out.har "OUTV"
    write_v_terminal,  // WRITE V to the terminal
    display_v,         // DISPLAY V
    write_all_sets,    // WRITE all sets to out.har
    write_reg_file,    // WRITE the set REG to out.har "REG "
    write_reg_text,    // WRITE the set REG to out.txt
    write_sc_file,     // WRITE SC to out.har "SCAL"
    write_v_eu,        // WRITE V("eu",COM) to the terminal
    write_n_gams,      // WRITE N to out.gms
    write_all_text,    // WRITE all sets to out.txt (refused)
    read_sc_init_n,    // READ SC from in.har "SCAL", not an initial read
    count_plus_one
};
constexpr int32_t numig = count_plus_one - 1;

struct read_row {
    int32_t ig, csno, flno;
    std::string header, init, ifexists;
    mrmgcom1::per_argument arg;
};
struct write_row {
    int32_t ig, csno, flno;
    std::string header, type, lname;
    mrmgcom1::per_argument arg, seteltisin;
};

void build_statements() {
    auto& m = mrmgcom1::vars();
    statement_tables::size_statements(numig);

    const std::vector<read_row> reads = {{read_v, 1, 1, "VVVV", "y", "n", {1, 2}},
                                         {read_sc_maybe, 4, 1, "ABSN", "y", "y", {}},
                                         {read_sc_init_n, 4, 1, "SCAL", "n", "n", {}}};
    const auto nrd = static_cast<int32_t>(reads.size());
    statement_tables::size_reads(nrd);
    m.rdtxor.assign(nrd, " ");
    for (int32_t r = 1; r <= nrd; ++r) {
        const auto& row = reads[static_cast<std::size_t>(r - 1)];
        m.igtp(row.ig) = "rd", m.igtbn(row.ig) = r;
        m.rdcsn(r) = row.csno, m.rdfln(r) = row.flno, m.rdhd(r) = row.header;
        m.rdinit(r) = row.init, m.rdifheaderexists(r) = row.ifexists, m.rdarg(r) = row.arg;
    }
    m.rdlnm(1) = fixed::make("values of V as read", 70);

    const std::vector<write_row> writes = {
        {write_v_file, 1, 2, "OUTV", " ", "", {1, 2}, {}},
        {write_v_terminal, 1, -1, "    ", " ", "", {1, 2}, {}},
        {write_all_sets, 0, 2, "    ", "S", "", {}, {}},
        {write_reg_file, -1, 2, "REG ", "s", "", {}, {}},
        {write_reg_text, -1, 3, "    ", "s", "", {}, {}},
        {write_sc_file, 4, 2, "SCAL", " ", " % Blank long name %", {}, {}},
        {write_v_eu, 1, -1, "    ", " ", "", {-2, 2}, {1, 0}},
        {write_n_gams, 2, 4, "    ", " ", "", {2}, {}},
        {write_all_text, 0, 3, "    ", "S", "", {}, {}}};
    const auto nwr = static_cast<int32_t>(writes.size());
    statement_tables::size_writes(nwr);
    for (int32_t w = 1; w <= nwr; ++w) {
        const auto& row = writes[static_cast<std::size_t>(w - 1)];
        m.igtp(row.ig) = "wr", m.igtbn(row.ig) = w;
        m.wrcsn(w) = row.csno, m.wrfln(w) = row.flno, m.wrhd(w) = row.header, m.wrtp(w) = row.type;
        m.wrln(w) = fixed::make(row.lname, 70), m.wrarg(w) = row.arg, m.wrseteltisin(w) = row.seteltisin;
    }

    m.numds = m.mmnds = 1;
    m.dscsn = {1};
    m.dsarg = {mrmgcom1::per_argument{1, 2}};
    m.dsseteltisin = {mrmgcom1::per_argument{}};
    m.dslb = {fixed::blanks(80)};
    m.igtp(display_v) = "ds", m.igtbn(display_v) = 1;

    const std::vector<std::pair<std::string, std::string>> files = {
        {"in.har", "h"}, {"out.har", "h"}, {"out.txt", "t"}, {"out.gms", "g"}};
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.first);
    statement_tables::size_files(names, "h");
    for (int32_t f = 1; f <= m.numfl; ++f) m.flfm(f) = files[static_cast<std::size_t>(f - 1)].second;
    m.fltyp(1) = "old";
    statement_tables::blank_labels();
    m.stlb(1) = fixed::make("regions", 80);
    m.cslb(1) = fixed::make("flows by region and commodity", 80);
    m.cssize(1) = 6, m.cssize(2) = 2, m.cssize(3) = 3, m.cssize(5) = 6;
}

// The passes of a run as the driver sets them.
enum class pass { preliminary, first, later, subinterval2, post1, post2, post3 };

void set_pass(pass p) {
    auto& c = mgrun1::counters();
    auto& d = mgrun1::dispatch();
    pvinc1::run().prelim = p == pass::preliminary;
    pvinc1::run().didpre = p != pass::preliminary;
    c.ksint = c.ksinta = p == pass::subinterval2 ? 2 : 1;
    c.kstep = p == pass::preliminary ? 0 : p == pass::later ? 2 : 1;
    c.fstpas = p == pass::first;
    d.calc1 = p == pass::first || p == pass::subinterval2;
    psimmod1::vars().postsimpass1 = p == pass::post1;
    psimmod1::vars().postsimpass2 = p == pass::post2;
    d.postsimpass3 = p == pass::post3;
}

class StatementDispatch : public rwd_data_fixture::test {
protected:
    void SetUp() override {
        rwd_data_fixture::test::SetUp();
        build_statements();
        statement_tables::take_run_units(errmes);
        data().v = {1, 2, 3, 4, 5, 6};
        data().n = {7, 8};
        data().sc = {9};
        // The input file: V and SC.
        const int32_t u = open("in.har", "new");
        mgwcuvv("cs", 1, "har", u, "VVVV", "", false, false, errmes);
        mgwcuvv("cs", 4, "har", u, "SCAL", "", false, false, errmes);
        close_new(u);
        // The new files exist before the statements run, as the run set-up creates them.
        close_new(open("out.har", "new"));
        std::ofstream("out.txt").close();
        std::ofstream("out.gms").close();
        set_pass(pass::first);
    }
    run_state::outcome dispatch(int32_t ig) {
        return run([&] { mgdorwd(ig, errmes); });
    }
    void close_output() {
        auto& u = data_files::run_units();
        if (u.lfnowr != 0 && u.lffowr == "h") close_new(u.wrun);
        if (u.lfnowr != 0 && u.lffowr != "h") close_old(u.wrun);
        u.lfnowr = 0;
    }
    static std::string text_of(const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Whether a statement runs in a pass, seen in its echo. The coefficient V is left
// unallocated under debug switch 234, so a WRITE or DISPLAY of it that runs says, in place
// of its echo, that it writes nothing; the READ of SC looks for a header that is absent.
TEST_F(StatementDispatch, PassDecisions) {
    struct row {
        int32_t ig;
        pass p;
        bool runs;
    };
    const std::vector<row> cases = {
        // READ, initial: the preliminary pass, the first calculation, post-simulation passes 2 and 3.
        {read_sc_maybe, pass::preliminary, true},
        {read_sc_maybe, pass::first, true},
        {read_sc_maybe, pass::later, false},
        {read_sc_maybe, pass::post1, false},
        {read_sc_maybe, pass::post2, true},
        {read_sc_maybe, pass::post3, true},
        // A READ that is not initial runs only in post-simulation passes 2 and 3.
        {read_sc_init_n, pass::preliminary, false},
        {read_sc_init_n, pass::first, false},
        {read_sc_init_n, pass::subinterval2, false},
        // WRITE to a file: the first calculation of the first subinterval, post-simulation pass 3.
        {write_v_file, pass::preliminary, false},
        {write_v_file, pass::first, true},
        {write_v_file, pass::later, false},
        {write_v_file, pass::subinterval2, false},
        {write_v_file, pass::post1, false},
        {write_v_file, pass::post2, false},
        {write_v_file, pass::post3, true},
        // WRITE to the terminal: every pass but post-simulation pass 1.
        {write_v_terminal, pass::preliminary, true},
        {write_v_terminal, pass::first, true},
        {write_v_terminal, pass::later, true},
        {write_v_terminal, pass::subinterval2, true},
        {write_v_terminal, pass::post1, false},
        {write_v_terminal, pass::post2, true},
        {write_v_terminal, pass::post3, true},
        // DISPLAY: outside the preliminary pass and post-simulation passes 1 and 2.
        {display_v, pass::preliminary, false},
        {display_v, pass::first, true},
        {display_v, pass::later, true},
        {display_v, pass::post1, false},
        {display_v, pass::post2, false},
        {display_v, pass::post3, true},
        // All sets: first calculation of the first subinterval or post-simulation pass 3.
        {write_all_sets, pass::first, true},
        {write_all_sets, pass::later, false},
        {write_all_sets, pass::subinterval2, false},
        {write_all_sets, pass::post3, true},
    };
    mgdebg::debg(234) = 1;
    mrmgcom1::vars().csisallocated(1) = false;
    for (const auto& c : cases) {
        set_pass(c.p);
        const auto o = dispatch(c.ig);
        ASSERT_EQ(o.status, -1) << "statement " << c.ig << "\n" << o.out;
        const bool echoed = contains(o.out, "Reading SC") || contains(o.out, "Writing") ||
                            contains(o.out, "%%W-Not writing") || contains(o.out, "%%W-Not displaying V(REG,COM)");
        EXPECT_EQ(echoed, c.runs) << "statement " << c.ig << " pass " << static_cast<int>(c.p) << "\n" << o.out;
        close_output();
    }
}

// The action letter of the pass, the "Do no writes" option and the complementarity runs.
TEST_F(StatementDispatch, PassDecisionsBySwitches) {
    struct row {
        const char* what;
        int32_t ig;
        pass p;
        std::string doig;
        bool pgdowr, cpdoap, cpskac, cpdoac, cpfirstdone;
        bool runs;
    };
    const std::vector<row> cases = {
        {"letter n", write_v_terminal, pass::first, "n", true, false, false, false, false, false},
        {"letter n, all sets", write_all_sets, pass::first, "n", true, false, false, false, false, true},
        {"no writes, all sets", write_all_sets, pass::first, "y", false, false, false, false, false, false},
        {"READ letter n", read_sc_maybe, pass::first, "n", true, false, false, false, false, false},
        {"READ letter blank", read_sc_maybe, pass::first, " ", true, false, false, false, false, true},
        {"DISPLAY letter blank", display_v, pass::first, " ", true, false, false, false, false, true},
        {"WRITE letter blank", write_v_terminal, pass::first, " ", true, false, false, false, false, true},
        {"READ letter blank, post-simulation", read_sc_maybe, pass::post2, " ", true, false, false, false, false, true},
        {"approximate run", write_v_file, pass::first, "y", true, true, false, false, false, false},
        {"approximate run, accurate skipped", write_v_file, pass::first, "y", true, true, true, false, false, true},
        {"approximate run, terminal", write_v_terminal, pass::first, "y", true, true, false, false, false, true},
        {"accurate run, first pass not done", write_v_file, pass::later, "y", true, false, false, true, false, true},
        {"accurate run, first pass done", write_v_file, pass::later, "y", true, false, false, true, true, false},
    };
    mgdebg::debg(234) = 1;
    mrmgcom1::vars().csisallocated(1) = false;
    for (const auto& c : cases) {
        set_pass(c.p);
        auto& d = mgrun1::dispatch();
        mrmgcom1::vars().doig(c.ig) = c.doig;
        d.pgdowr = c.pgdowr, d.cpdoap = c.cpdoap, d.cpskac = c.cpskac ? 1 : 0;
        d.cpdoac = c.cpdoac, d.cpfstpasdoneaccrun = c.cpfirstdone;
        const auto o = dispatch(c.ig);
        ASSERT_EQ(o.status, -1) << c.what << "\n" << o.out;
        const bool echoed = contains(o.out, "Reading SC") || contains(o.out, "Writing") ||
                            contains(o.out, "%%W-Not writing") || contains(o.out, "%%W-Not displaying");
        EXPECT_EQ(echoed, c.runs) << c.what << "\n" << o.out;
        mrmgcom1::vars().doig(c.ig) = "y";
        close_output();
    }
}

// Consecutive WRITEs to one file open it once; each header gets its long name: the READ's
// of the same coefficient, a blank one when asked for, "Set" and the label for a set.
TEST_F(StatementDispatch, WritesToOneFileShareItsOpening) {
    const auto o = run([&] {
        mgdorwd(write_v_file, errmes);
        mgdorwd(write_sc_file, errmes);
        mgdorwd(write_reg_file, errmes);
    });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
    const auto& u = data_files::run_units();
    EXPECT_EQ(u.lfnowr, 2);
    EXPECT_EQ(u.lffowr, "h");
    EXPECT_EQ(mrmgcom1::vars().afs(2)[0], "w");
    EXPECT_TRUE(contains(o.out, "Writing V(REG,COM)"));
    EXPECT_TRUE(contains(o.out, "Writing SC"));
    EXPECT_TRUE(contains(o.out, "Writing elements of set \"REG\""));
    close_output();
    // Headers, long names and values as the independent reader sees them.
    std::vector<std::string> got;
    for (const auto& line : dump("out.har")) {
        if (line.rfind("header ", 0) == 0) got.push_back(line.substr(0, 11));
        if (line.rfind("longname", 0) == 0 || line.rfind("values", 0) == 0) got.emplace_back(fixed::trim(line));
    }
    const std::vector<std::string> expected = {
        "header OUTV", "longname values of V as read", "values 3f800000 40000000 40400000 40800000 40a00000 40c00000",
        "header SCAL", "longname", "values 41100000",
        "header REG ", "longname Set REG regions", "values \"usa\" \"eu\" \"row\""};
    EXPECT_EQ(got, expected);
}

// A READ opens its file once, fills the coefficient, and one whose header may be absent
// leaves the coefficient alone and says so.
TEST_F(StatementDispatch, ReadsFillTheCoefficientAndSkipAnAbsentHeader) {
    data().v = {0, 0, 0, 0, 0, 0};
    data().sc = {-1};
    const auto o = run([&] {
        mgdorwd(read_v, errmes);
        mgdorwd(read_sc_maybe, errmes);
    });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(data().v, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(data().sc[0], -1.0f);
    EXPECT_TRUE(contains(o.out, "Reading V(REG,COM)"));
    EXPECT_TRUE(contains(o.out, "  [Header \"ABSN\" does not exist so nothing read.]")) << o.out;
    EXPECT_EQ(data_files::run_units().lfnord, 1);
    EXPECT_EQ(mrmgcom1::vars().afs(1)[0], "r");
    // Later passes read nothing: V is updated, so its updated values are copied into it.
    set_pass(pass::subinterval2);
    data().v = {0, 0, 0, 0, 0, 0};
    data().vupdate = {-1, -2, -3, -4, -5, -6};
    const auto later = run([&] { mgdorwd(read_v, errmes); });
    EXPECT_TRUE(contains(later.out, "Reading \"V\"")) << later.out;
    EXPECT_EQ(later.status, -1) << later.out;
    EXPECT_EQ(data().v, data().vupdate);
}

// Echo without the echo switch stays quiet; an element argument is named in quotes; a
// statement number above numig runs the statement it brings forward. A WRITE that debug
// switch 234 leaves without its coefficient says so in place of its echo, echo or not.
TEST_F(StatementDispatch, EchoAndBroughtForward) {
    const std::string passed_over = " %%W-Not writing V(\"eu\",COM): the values of \"V\" are not in memory";
    auto o = dispatch(write_v_eu);
    EXPECT_TRUE(contains(o.out, "Writing V(\"eu\",COM)")) << o.out;
    o = dispatch(write_v_eu + numig);
    EXPECT_TRUE(contains(o.out, "Writing V(\"eu\",COM)")) << o.out;
    mgdebg::debg(234) = 1;
    mrmgcom1::vars().csisallocated(1) = false;
    o = dispatch(write_v_eu);
    EXPECT_TRUE(contains(o.out, passed_over)) << o.out;
    EXPECT_FALSE(contains(o.out, "Writing")) << o.out;
    mgrun1::dispatch().echo1 = false;
    o = dispatch(write_v_eu);
    EXPECT_TRUE(contains(o.out, passed_over)) << o.out;
    mgdebg::debg(234) = 0;
    mrmgcom1::vars().csisallocated(1) = true;
    o = dispatch(write_v_eu);
    EXPECT_FALSE(contains(o.out, "Writing")) << o.out;
}

// In the low-memory mode of data jobs a statement marks itself done after it has run, so
// that its coefficients can be released; one brought forward (numbered above numig) leaves
// that to its own place.
TEST_F(StatementDispatch, BroughtForwardKeepsTheStatementsMemory) {
    auto& m = mrmgcom1::vars();
    m.ncsrig.assign(numig, 0);
    mgbas1::modes().datamaniplowmem = true;
    auto o = dispatch(write_v_file + numig);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "Writing V(REG,COM)")) << o.out;
    EXPECT_FALSE(m.igdone(write_v_file));
    o = dispatch(write_v_file);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(m.igdone(write_v_file));
}

// A set to a text file: a comment block, then the names as a text data array of strings.
TEST_F(StatementDispatch, SetToText) {
    const auto o = dispatch(write_reg_text);
    ASSERT_EQ(o.status, -1) << o.out;
    close_output();
    const std::string text = text_of("out.txt");
    EXPECT_TRUE(contains(text, "! Elements of the set 'REG'\n! -------------------------\n")) << text;
    EXPECT_TRUE(contains(text, " 3 strings length 12 ;\nusa\neu\nrow\n")) << text;
}

// A coefficient to a GAMS file as a PARAMETER, integers as reals.
TEST_F(StatementDispatch, CoefficientToGams) {
    const auto o = dispatch(write_n_gams);
    ASSERT_EQ(o.status, -1) << o.out;
    close_output();
    EXPECT_TRUE(contains(o.out, " [Writing integer coefficient \"N\" as reals.]")) << o.out;
    const std::string gams = text_of("out.gms");
    EXPECT_TRUE(contains(gams, "PARAMETER N(COM)")) << gams;
    EXPECT_TRUE(contains(gams, "\"mfg\"     0.800000000000E+01")) << gams;
}

// Faults of the statement or of the pass end the run with their messages; the write of
// updated values of anything but a coefficient comes back as an error.
TEST_F(StatementDispatch, Errors) {
    struct row {
        const char* what;
        int32_t ig;
        std::string message;
    };
    const std::vector<row> fatal = {
        {"all sets to a text file", write_all_text, "E-Expect write of all sets to go to HA file"},
        {"updated values of a READ", -read_v, "E-Expect write when IGNOPassedIn < 0"},
        {"coefficient not allocated", write_v_terminal, "E-Coefficient to be written/displayed is not allocated"},
    };
    mrmgcom1::vars().csisallocated(1) = false;
    for (const auto& c : fatal) {
        fixed::assign(errmes, "");
        const auto o = must_stop([&] { mgdorwd(c.ig, errmes); });
        EXPECT_TRUE(contains(o.out, c.message)) << c.what << "\n" << o.out;
        EXPECT_NE(o.status, 0) << c.what;
    }
    // In the low-memory mode of data jobs a WRITE that was done ahead of its place is quiet.
    mgbas1::modes().datamaniplowmem = true;
    fixed::assign(errmes, "");
    auto o = must_stop([&] { mgdorwd(write_v_terminal, errmes); });
    EXPECT_TRUE(contains(o.out, "should have been brought forward.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Expect this to have been done (brought forward)")) << o.out;
    mrmgcom1::vars().igdone(write_v_terminal) = true;
    fixed::assign(errmes, "");
    o = run([&] { mgdorwd(write_v_terminal, errmes); });
    EXPECT_EQ(o.status, -1) << o.out;

    // An error a callee hands back ends the run: no sequencer looks at errmes.
    fixed::assign(errmes, "");
    mrmgcom1::vars().csiufm(1) = "y";
    o = must_stop([&] { mgdorwd(-write_reg_file, errmes); });
    EXPECT_NE(o.status, 0);
    EXPECT_TRUE(contains(o.out, "E-Should just write coeff if WriteUpdatedValues is true")) << o.out;
    // Updated values of a coefficient that is not updated are not written.
    fixed::assign(errmes, "");
    mrmgcom1::vars().csiufm(4) = "n";
    o = run([&] { mgdorwd(-write_sc_file, errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_FALSE(contains(o.out, "Writing")) << o.out;
}

// A WRITE whose file cannot be opened ends the run instead of letting it finish as a
// success with nothing written.
TEST_F(StatementDispatch, WriteToAFileThatCannotBeOpenedStops) {
    mrmgcom1::vars().afn(2)[0] = fixed::make("no_such_directory/out.har", 512);
    const auto o = must_stop([&] { mgdorwd(write_v_file, errmes); });
    EXPECT_NE(o.status, 0);
    EXPECT_TRUE(contains(o.out, "E-New file not opened")) << o.out;
    EXPECT_FALSE(std::filesystem::exists("no_such_directory"));
}

// Replayed actions: where each goes and what comes back as the last action.
TEST_F(StatementDispatch, ExtraActions) {
    mgdebg::debg(234) = 1;
    mrmgcom1::vars().csisallocated(1) = false;
    struct row {
        std::string actp;
        int32_t ig;
        std::string lsactp;
        int32_t lsacno;
        const char* echo;
    };
    const std::vector<row> cases = {{"wr", write_v_terminal, "wr", write_v_terminal, "%%W-Not writing V(REG,COM)"},
                                    {"ds", display_v, "??", 42, "%%W-Not displaying V(REG,COM)"},
                                    {"rd", read_sc_maybe, "??", 42, "does not exist"}};
    for (const auto& c : cases) {
        std::string lsactp = "  ";
        int32_t lsacno = 42;
        const auto o = run([&] { mgdeac("mg", c.actp, c.ig, false, true, false, lsactp, lsacno, errmes); });
        ASSERT_EQ(o.status, -1) << c.actp << "\n" << o.out;
        EXPECT_EQ(lsactp, c.lsactp) << c.actp;
        EXPECT_EQ(lsacno, c.lsacno) << c.actp;
        EXPECT_TRUE(contains(o.out, c.echo)) << c.actp << "\n" << o.out;
    }
    struct stop_row {
        std::string actp;
        bool lowmem;
        std::string message;
    };
    const std::vector<stop_row> stops = {{"xx", false, "E-Unexpected ACTP: xx"},
                                         {"wr", true, "E-Cannot work when LOWMEM is true"},
                                         // The TRANSFER executor takes only a TRANSFER statement.
                                         {"tr", false, "E-Expect transfer here"}};
    for (const auto& c : stops) {
        std::string lsactp = "  ";
        int32_t lsacno = 0;
        const auto o = must_stop(
            [&] { mgdeac("mg", c.actp, write_v_terminal, c.lowmem, true, false, lsactp, lsacno, errmes); });
        EXPECT_TRUE(contains(o.out, c.message)) << c.actp << "\n" << o.out;
        EXPECT_NE(o.status, 0);
    }
}

// An extra SUBSET statement goes by the kind of its small set; an unknown kind stops.
TEST_F(StatementDispatch, ExtraSubsetOfUnknownKindStops) {
    auto& m = mrmgcom1::vars();
    m.igtp(write_v_terminal) = "ss";
    m.igtbn(write_v_terminal) = 1;
    m.sttp(m.ssltsn(1)) = "x";
    std::string lsactp = "  ";
    int32_t lsacno = 0;
    const auto o = must_stop(
        [&] { mgdeac("mg", "ss", write_v_terminal, false, true, false, lsactp, lsacno, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected SETTP: x")) << o.out;
    EXPECT_EQ(lsactp, "ss");
    EXPECT_EQ(lsacno, 1);
}

}  // namespace
