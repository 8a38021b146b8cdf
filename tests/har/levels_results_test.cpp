// Levels results in the Solution file, in both styles: the header-array form read back by the
// independent reader of the format, and the "4b" records with their block-record runs.
#include "har/levels_results.h"
#include "har/oracle_files.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>

#include "base/release_info.h"
#include "files/sequential_files.h"
#include "har/har_test_files.h"
#include "har/sequential_blocks.h"
#include "har/sequential_fixture.h"
#include "har/sequential_search.h"
#include "tables/run_options.h"

namespace {

using sequential_fixture::block;
using sequential_fixture::blanks4;
using sequential_fixture::int4;
using sequential_fixture::int4_at;
using sequential_fixture::real4;
using run_state::contains;

// Three variables: X (2 components, levels), Y (3 components, no levels), Z (1, levels).
struct solution {
    // The flags, sizes and counts have to agree: the variables marked "y" have 2 + 1 = 3
    // components, which is the tlval passed in args, and all sizes add up to the 6 of tbcol.
    std::vector<std::string> flags{"y", "n", "y"};
    std::vector<int32_t> sizes{2, 3, 1};
    // The unused last value differs from the others, so writing the declared length instead of the
    // used one would show in the records.
    std::vector<float> endsol{0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, -1.0f};  // declared 7, used 6
    // Levels are packed without gaps for variables that have none: X takes places 1 and 2, and Z
    // follows at 3.
    std::vector<float> prelev{10.0f, 20.0f, 30.0f, 0.0f};                  // declared 4, used 3
    std::vector<float> pstlev{11.0f, 22.5f, 29.0f, 0.0f};
    // Tests that need other flags or sizes change the members before calling this, and adjust the
    // counts in the returned arguments. The defaults carry no retained list (tcnlst 0), and mmcomp
    // is 3, the size of the largest variable.
    levels_results::wrlsl4_args args(std::string_view style, std::string_view which, int32_t unit) const {
        levels_results::wrlsl4_args a;
        a.slnun = unit;
        a.writetype = style;
        a.whichtowrite = which;
        a.numbvc = 3;
        a.vclvc1 = flags;
        a.tbcol = 6;
        a.endsol = endsol;
        a.tlval = 3;
        a.prelev = prelev;
        a.pstlev = pstlev;
        a.bvcncp = sizes;
        a.tcnlst = 0;
        a.mmcomp = 3;
        return a;
    }
};

// Joins the reals without any separator, as they stand in the data part of a block record, so that
// records can be compared byte for byte.
std::string reals(std::initializer_list<float> values) {
    std::string s;
    for (float v : values) s += real4(v);
    return s;
}

class HeaderArrayStyle : public har_test::har_test {
protected:
    std::string errmes = fixed::blanks(70);
    solution s;

    // Starts a new file on each call and closes it before the independent reader opens it, so one
    // test can go through several parts without headers left from the last.
    std::vector<std::string> dump_after(std::string_view which) {
        ::har_test::open_har(51, "sl.har", true);
        wrlsl4(s.args("ha", which, 51), errmes);
        ::har_test::close_har(51);
        return ::har_test::oracle_dump_lines(scratch.str(), "sl.har");
    }
};

TEST_F(HeaderArrayStyle, AllPartsParseInTheIndependentReader) {
    const std::vector<std::string> lines = dump_after("A");
    // The PLEV values 1 0 3 are each variable's first place in the levels results: X at 1, Y
    // without any, and Z at 1 + 2 = 3.
    const std::vector<std::string> expected{
        "header LV61 layout=2I type=i storage=FULL dims=0,0",
        "longname No data here. Just a marker on the file.",
        "values",
        "header LVOK layout=1C type=c storage=FULL dims=3",
        "longname VCLVC1(NUMBVC) - which var [header VARS] have levels results available",
        "values \"y\" \"n\" \"y\"",
        "header PLEV layout=2I type=i storage=FULL dims=3,1",
        "longname PLEV - pointer into LEVB/LEVA results for vars at header VARS",
        "values 1 0 3",
        "header LEVB layout=2R type=r storage=FULL dims=3,1",
        "longname Pre-sim levels results for all levels variables (cond+backs, inc exog)",
    };
    // Four lines follow the listed ones: the values of LEVB, then the header, long name and values
    // of LEVA. The size is asserted first because those lines are indexed below.
    ASSERT_GE(lines.size(), expected.size() + 4);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
    EXPECT_EQ(lines[expected.size() + 1], "header LEVA layout=2R type=r storage=FULL dims=3,1");
    EXPECT_EQ(lines[expected.size() + 2],
              "longname Post-sim levels results for all levels variables (cond+backs, inc exog");
    EXPECT_EQ(lines.size(), expected.size() + 4);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(HeaderArrayStyle, FlagsReadBackAsACharacterRun) {
    // The data record of a character header is a block record with the four-blank fill.
    dump_after("v");
    // The file is reopened as a plain stream of bytes so that the test can move to the data record
    // by itself.
    units::open_options o;
    o.form = units::file_form::unformatted;
    o.access = units::file_access::stream;
    ASSERT_EQ(units::open(51, "sl.har", o), 0);
    std::string tempch = fixed::blanks(4);
    std::string tfilpb = fixed::blanks(4);
    bool found = false;
    psfils(51, "LVOK", tempch, found, errmes);
    ASSERT_TRUE(found);
    int64_t pos = 0;
    units::stream_position(51, pos);
    std::array<std::byte, 4> word{};
    std::size_t got = 0;
    units::read_stream(51, word, got);
    // The word just read is the length of the record after the header name. Its data and the two
    // 4-byte length words around it are skipped by moving on 8 + length bytes, and the empty read
    // serves only to set the position. A length of 100 would give pos + 108.
    units::read_stream(51, pos + 8 + int4_at(std::string(reinterpret_cast<const char*>(word.data()), 4), 0), {}, got);
    std::vector<std::string> flags(3);
    int32_t total = 0;
    r1c1bd(51, "MMF", flags, 1, 1, total, blanks4, tfilpb, errmes);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(flags, s.flags);
    units::close(51, units::close_mode::keep);
}

TEST_F(HeaderArrayStyle, SinglePartsWriteOnlyTheirHeaders) {
    struct part {
        const char* which;
        std::vector<std::string> headers;
    };
    // In this style "L" adds no header at all, whereas the "4b" style writes a LINS record for it.
    for (const part& p : {part{"v", {"LVOK", "PLEV"}}, part{"b", {"LEVB"}}, part{"a", {"LEVA"}}, part{"L", {}}}) {
        SCOPED_TRACE(p.which);
        std::vector<std::string> headers;
        for (const auto& line : dump_after(p.which)) {
            if (line.rfind("header ", 0) == 0) headers.push_back(line.substr(7, 4));
        }
        EXPECT_EQ(headers, p.headers);
    }
}

TEST_F(HeaderArrayStyle, LevelsCountsThatDisagreeStop) {
    s.sizes = {2, 3, 2};  // the "y" variables now hold 4 values, not 3
    ::har_test::open_har(51, "sl.har", true);
    const auto o = run_state::fresh_run([&] { wrlsl4(s.args("ha", "v", 51), errmes); });
    // X and Z now count 2 + 2 = 4 against the declared 3, and the message has to show both
    // numbers.
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "SKIP=4, TLVAL=3")) << o.out;
    EXPECT_TRUE(contains(errmes, "SKIP/TLVAL problem"));
}

class FourBStyle : public sequential_fixture::test {
protected:
    solution s;

    // The CND Work file with the cumulatively-retained list CMND after another list, and
    // what opening it by name needs: the compiler code of the start-up and the unit pool.
    void cnd_work_file(const std::vector<int32_t>& counts, const std::vector<int32_t>& list) {
        constexpr int32_t cnd_unit = 61;
        ASSERT_EQ(units::open(cnd_unit, "cnd.wk",
                              options(units::file_status::replace, units::file_access::sequential)),
                  0);
        // Each list is a tag record followed by a run of counts and a run of entries. An empty
        // list comes first, so the writer must look for CMND by its tag and not take whatever
        // stands at the start.
        for (const std::string& body : {std::string("SLXR"), run(counts), run({}), std::string("CMND"), run(counts),
                                        run(list)}) {
            ASSERT_EQ(units::write_record(cnd_unit, std::as_bytes(std::span(body.data(), body.size()))), 0);
        }
        units::close(cnd_unit, units::close_mode::keep);
        // The writer learns the file's name from this shared variable, so the file has to be
        // closed on its unit before the writer opens it.
        fixed::assign(mgmemwf::vars().cndwkfil, "cnd.wk");
        ready_to_open();
    }
    void ready_to_open() {
        kvscmp(errmes);
        int32_t pool = 0;
        kvunit("begin", pool, errmes);
    }
    // Puts all values in a single block record, so n is both the total and the number in the
    // block. An empty list still gives one record, with counts of 0.
    static std::string run(const std::vector<int32_t>& values) {
        std::string bytes;
        for (const int32_t v : values) bytes += int4(v);
        const auto n = static_cast<int32_t>(values.size());
        return block(1, n, n, bytes);
    }
    // The STLV records for these counts and list entries and the values of the three sets.
    static std::vector<std::string> stlv(const std::vector<int32_t>& counts, const std::vector<int32_t>& list,
                                         int32_t c, const std::array<std::string, 3>& values) {
        std::vector<std::string> out{"STLV", std::string(blanks4) + int4(3), std::string(blanks4) + int4(c)};
        const std::array<std::string, 3> descriptions{"Original (that is, pre-simulation) levels values",
                                                      "Final (that is, post-simulation) levels values",
                                                      "Changes in levels values"};
        for (int32_t k = 1; k <= 3; ++k) {
            const auto i = static_cast<std::size_t>(k - 1);
            out.push_back(std::string(blanks4) + int4(0) + int4(k));
            out.push_back(std::string(blanks4) + fixed::make(descriptions[i], 77));
            out.push_back(run(counts));
            out.push_back(run(list));
            out.push_back(block(1, c, c, values[i]));
        }
        return out;
    }
};

// X's second component, all of Y (no list entries: wholly retained), and Z (likewise).
const std::vector<int32_t> retained_counts{1, 3, 1};
// The one entry belongs to X. Y and Z are retained in full, with counts 3 and 1 equal to their
// sizes, so the five values need just this entry.
const std::vector<int32_t> retained_list{2};
// Y has no levels, so its three places hold 1.0E10 in each set, the changes included. For the
// others the third set is the second minus the first: 22.5 - 20 = 2.5 and 29 - 30 = -1.
const std::array<std::string, 3> retained_values{reals({20.0f, 1.0E10f, 1.0E10f, 1.0E10f, 30.0f}),
                                                 reals({22.5f, 1.0E10f, 1.0E10f, 1.0E10f, 29.0f}),
                                                 reals({2.5f, 1.0E10f, 1.0E10f, 1.0E10f, -1.0f})};

TEST_F(FourBStyle, EachPartIsATagRecordAndItsRun) {
    struct part {
        const char* which;
        std::vector<std::string> records;
    };
    const std::vector<part> parts{
        {"v", {"LVOK", block(1, 3, 3, "yny")}},
        {"L", {"LINS", block(1, 6, 6, reals({0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}))}},
        {"b", {"LEVB", block(1, 3, 3, reals({10.0f, 20.0f, 30.0f}))}},
        {"a", {"LEVA", block(1, 3, 3, reals({11.0f, 22.5f, 29.0f}))}},
    };
    for (const part& p : parts) {
        SCOPED_TRACE(p.which);
        create();
        wrlsl4(s.args("4b", p.which, sequential_fixture::unit), errmes);
        reopen();
        EXPECT_EQ(remaining_records(), p.records);
    }
}

TEST_F(FourBStyle, AllPartsEndWithTheRetainedLevelsOfTheCndWorkFile) {
    cnd_work_file(retained_counts, retained_list);
    auto a = s.args("4b", "A", sequential_fixture::unit);
    // This has to match the number of entries in the list on the work file, not the five retained
    // values.
    a.tcnlst = 1;
    create();
    wrlsl4(a, errmes);
    EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
    reopen();
    const auto records = remaining_records();
    // The marker is one record and the four parts are a tag and a run each, which makes 9. The 18
    // records of the retained levels follow.
    ASSERT_EQ(records.size(), 27u);
    EXPECT_EQ(records[0], "LV61");
    EXPECT_EQ(records[1], "LVOK") << "the marker has no data records";
    EXPECT_EQ(records[7], "LEVA");
    EXPECT_EQ(std::vector<std::string>(records.begin() + 9, records.end()),
              stlv(retained_counts, retained_list, 5, retained_values));
    EXPECT_FALSE(units::is_open(61)) << "the work file is closed";
}

TEST_F(FourBStyle, CndWorkFileThatDoesNotServeStops) {
    struct bad {
        const char* what;
        bool file;
        std::vector<int32_t> list;
        int status;
        const char* text;
    };
    // The arguments ask for one entry throughout, so lists of none and of two are both wrong, but
    // they end with different statuses and messages.
    for (const bad& b : {bad{"no file", false, {2}, 1, "E-Unable to open CND Work file"},
                         bad{"list shorter than expected", true, {}, 4, "TCNLST problem"},
                         bad{"list longer than expected", true, {1, 2}, 1, "E-Parameter value problem"}}) {
        SCOPED_TRACE(b.what);
        cnd_work_file({b.list.empty() ? 0 : 2, 0, 0}, b.list);
        // The file is removed only after its name has been set, so the failure is in opening it
        // and not in a missing name.
        if (!b.file) std::filesystem::remove("cnd.wk");
        auto a = s.args("4b", "A", sequential_fixture::unit);
        a.tcnlst = 1;
        create();
        const auto o = run_state::fresh_run([&] {
            // The start-up is repeated inside the run, so opening the work file by name doesn't
            // depend on what the run keeps of the state set before it.
            ready_to_open();
            wrlsl4(a, errmes);
        });
        EXPECT_EQ(o.status, b.status);
        EXPECT_TRUE(contains(errmes, b.text)) << errmes;
    }
}

TEST_F(FourBStyle, NoLevelsVariablesGiveEmptyRuns) {
    s.flags = {"n", "n", "n"};
    auto a = s.args("4b", "b", sequential_fixture::unit);
    // With no variable marked "y" the count must be 0 to agree with the flags. The part is still
    // written: its tag and a run without values.
    a.tlval = 0;
    create();
    wrlsl4(a, errmes);
    reopen();
    EXPECT_EQ(remaining_records(), (std::vector<std::string>{"LEVB", block(1, 0, 0)}));
}

TEST_F(FourBStyle, WrongArgumentsAreInternalErrors) {
    struct bad {
        const char* style;
        const char* which;
        const char* text;
    };
    // The unknown style is tried with all parts and with a single one, since both ways in have to
    // refuse it.
    for (const bad& b : {bad{"4b", "x", "E-Unexpected WhichToWrite:x"}, bad{"zz", "A", "E-Unexpected WriteType:zz"},
                         bad{"zz", "v", "E-Unexpected WriteType:zz"}}) {
        SCOPED_TRACE(b.text);
        create();
        const auto o = run_state::fresh_run([&] { wrlsl4(s.args(b.style, b.which, sequential_fixture::unit), errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(errmes, b.text)) << errmes;
        reopen();
        // The arguments are refused before the first record, so the file stays empty and is not
        // left with a tag that has no data.
        EXPECT_TRUE(remaining_records().empty());
    }
}

TEST_F(FourBStyle, RetainedLevelsListEverySetOfValues) {
    auto a = s.args("4b", "A", sequential_fixture::unit);
    a.tcnlst = 1;
    create();
    // The lists are handed over directly, so no work file is needed here and the result begins
    // with the STLV record.
    levels_results::write_retained_levels(a, retained_counts, retained_list, errmes);
    reopen();
    EXPECT_EQ(remaining_records(), stlv(retained_counts, retained_list, 5, retained_values));
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(FourBStyle, AnEmptyRetainedListGivesEmptyRuns) {
    const std::vector<int32_t> numcom{0, 0, 0};
    create();
    levels_results::write_retained_levels(s.args("4b", "A", sequential_fixture::unit), numcom, {}, errmes);
    reopen();
    const auto records = remaining_records();
    // An empty list doesn't shorten the output: the three sets still have five records each.
    // Record 2 holds the total, and 16 and 17 are the list and the values of the last set.
    ASSERT_EQ(records.size(), 18u);
    EXPECT_EQ(records[2], std::string(blanks4) + int4(0));
    EXPECT_EQ(records[16], block(1, 0, 0));
    EXPECT_EQ(records[17], block(1, 0, 0));
}

TEST_F(FourBStyle, RetainedListsThatDoNotFitStop) {
    struct bad {
        const char* what;
        int32_t tcnlst;
        std::vector<int32_t> numcom, list;
        int32_t mmcomp;
        const char* text;
    };
    // Component 3 is beyond the 2 of X, and {1, 1} names the same component of Y twice. Counts of
    // 2 with one entry run past the end of the list. In the last case nothing is retained, yet a
    // work space of 2 is too small for the 3 components of Y.
    const std::vector<bad> cases{
        {"list length", 2, {1, 0, 0}, {1}, 3, "TCNLST problem"},
        {"component outside its variable", 1, {1, 0, 0}, {3}, 3, "POSITION: 160"},
        {"component listed twice", 2, {0, 2, 0}, {1, 1}, 3, "E-Check after SBSET failed"},
        {"counts beyond the list", 1, {0, 2, 0}, {1}, 3, "POSITION: 140"},
        {"work space below a variable's size", 0, {0, 0, 0}, {}, 2, "POSITION: 110"},
    };
    for (const bad& b : cases) {
        SCOPED_TRACE(b.what);
        auto a = s.args("4b", "A", sequential_fixture::unit);
        a.tcnlst = b.tcnlst;
        a.mmcomp = b.mmcomp;
        create();
        const auto o = run_state::fresh_run([&] { levels_results::write_retained_levels(a, b.numcom, b.list, errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(errmes, b.text)) << errmes;
    }
}

}  // namespace
