// Component pointer lists: read back from files of both styles (the "4b" records built byte
// by byte here, the header-array files by the independent writer), checked against the
// variable sizes; written in both forms and checked against records built here and the
// independent reader; positions, complements and the member flags of a sub list.
#include "har/component_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kv_dict_str_int.h"
#include "base/termination.h"
#include "har/get_routines.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "har/sequential_fixture.h"

namespace {

using run_state::contains;
using sequential_fixture::block;
using sequential_fixture::int4;
using sequential_fixture::run_of;


// Three variables of sizes 3, 2 and 4: components 1 and 3 of the first, all of the second,
// component 4 of the third. The wholly chosen variable takes no entries.
const std::vector<int32_t> sizes{3, 2, 4};
// The counts add up to 5 but the list has 3 entries, because a count equal to the variable's size
// means all of it and uses none. Variable 1 takes 1 and 3, variable 2 takes nothing from the list,
// variable 3 takes 4.
const std::vector<int32_t> counts{2, 2, 1};
const std::vector<int32_t> entries{1, 3, 4};

// Base of the reading and writing tests. A test puts a file on the shared unit, calls read, and
// compares numcom and listed() with what the file was built from.
class ComponentLists : public sequential_fixture::test {
protected:
    void SetUp() override {
        sequential_fixture::test::SetUp();
        std::string off(70, ' ');
        kvseha("off", off);
    }
    // The "4b" records of a list under OREX, after a record of something else.
    std::vector<std::string> records_4b(const std::vector<int32_t>& c = counts,
                                        const std::vector<int32_t>& l = entries) {
        // The VARS record in front makes the reader search for OREX instead of finding it at the
        // start.
        return {"VARS", "OREX", run_of(c), run_of(l)};
    }
    // OREX and its list header OREL on a header-array file of the independent writer,
    // optionally after the style header XXWT.
    void header_array_file(bool with_style, const std::vector<int32_t>& c = counts,
                           const std::vector<int32_t>& l = entries, std::string list_dims = "") {
        // Builds the file as JSON for the independent writer. An empty list_dims means one row per
        // entry and one column, as in [3,1]; a test passes its own dimensions to get a shape that
        // does not suit the list.
        std::string json = "[";
        // Holds the style "ha" in the file itself, for reads where the caller does not give one.
        if (with_style) json += R"({"name":"XXWT","layout":"1C","dims":[1],"strlen":2,"values":["ha"]},)";
        json += R"({"name":"OREX","layout":"2I","dims":[3,1],"type":"i","values":)" + har_test::json_ints(c) +
                "},";
        if (list_dims.empty()) list_dims = std::string("[").append(std::to_string(l.size())).append(",1]");
        json += R"({"name":"OREL","layout":"2I","dims":)" + list_dims + R"(,"type":"i","values":)" +
                har_test::json_ints(l) + "}]";
        ::har_test::oracle_write(scratch.str(), "f.har", json);
        // The unit is shared by the tests' files, so it is released before f.har is opened on it
        // for reading.
        units::close(sequential_fixture::unit, units::close_mode::keep);
        har_test::open_har(sequential_fixture::unit, "f.har", false);
    }
    // Calls rptrd with both arrays filled with -9, so that a value left over from an earlier read
    // cannot pass for a fresh one. The size of list is the capacity that rptrd has to respect, and
    // 5 leaves room beyond the 3 usual entries.
    void read(bool know, std::string_view style, int32_t nvar = 3, std::size_t capacity = 5) {
        numcom.assign(3, -9);
        list.assign(capacity, -9);
        rptrd(sequential_fixture::unit, "OREX", know, style, nvar, sizes, numcom, totlis, "MMLIST", list, errmes);
    }
    // Gives the part of list that was filled, without the -9 tail. It needs a read that has set
    // totlis, which starts at -1.
    std::vector<int32_t> listed() const { return {list.begin(), list.begin() + totlis}; }

    std::vector<int32_t> numcom;
    std::vector<int32_t> list;
    int32_t totlis = -1;
};

TEST_F(ComponentLists, ReadBackFromEveryFormOfFile) {
    // The flags say how the file is made and what the caller knows. Where know is false the style
    // passed is blank and has to come from the file.
    struct form {
        const char* what;
        bool header_array, stream, know, style_header;
        const char* style;
    };
    const std::vector<form> forms{
        {"4b file, style given", false, false, true, false, "4b"},
        {"sequential file read as ha: block records all the same", false, false, true, false, "ha"},
        {"sequential file, style from the file", false, false, false, false, "  "},
        {"4b file on stream access", false, true, true, false, "4b"},
        {"4b file on stream access, style from the file", false, true, false, false, "  "},
        {"header-array file", true, true, true, false, "ha"},
        {"header-array file, style from XXWT", true, true, false, true, "  "},
    };
    for (const form& f : forms) {
        SCOPED_TRACE(f.what);
        if (f.header_array) {
            header_array_file(f.style_header);
        } else {
            file_of(records_4b(), f.stream);
        }
        // Twice: the second search starts after the list and finds the header again.
        for (int pass = 0; pass < 2; ++pass) {
            // The read has to give the same counts and entries whichever form the file has, so one
            // pair of expected values serves for the whole table.
            read(f.know, f.style);
            EXPECT_EQ(numcom, counts);
            EXPECT_EQ(listed(), entries);
            EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
        }
        // Closed through the har layer, so that the next form can open its own file on the same
        // unit.
        har_test::close_har(sequential_fixture::unit);
    }
}

// None of variable 1 and all of variables 2 and 3 need no entries. The list is still present in
// the file, with length 0, and totlis must become 0 and not keep its starting -1.
TEST_F(ComponentLists, ListsWithoutEntries) {
    const std::vector<int32_t> whole{0, 2, 4};
    file_of(records_4b(whole, {}));
    read(true, "4b");
    EXPECT_EQ(numcom, whole);
    EXPECT_EQ(totlis, 0);

    header_array_file(false, whole, {});
    read(true, "ha");
    EXPECT_EQ(totlis, 0);
}

// Variable 1 gets 3, 1 and variable 3 gets 4, 2, both falling. The run goes on and the entries
// stay in file order, so a caller cannot rely on a sorted list after this warning.
TEST_F(ComponentLists, ComponentsOutOfOrderAreOnlyAWarning) {
    file_of(records_4b({2, 2, 2}, {3, 1, 4, 2}));
    const auto o = run_state::run([&] { read(true, "4b"); });
    EXPECT_EQ(o.status, -1);
    // Lines go out with the leading blank of terminal and log lines.
    const auto warning = [](const char* variable, const char* n3, const char* n4) {
        // Builds the full text of one warning; n3 and n4 are the neighbouring entries that are out
        // of order.
        return std::string(" \n  %%WARNING IN RPTRD\n  Components in list for variable number  ") + variable +
               "\n  are not in strictly increasing order.\n  When J= 1\n  N3= " + n3 + " and N4= " + n4 + "\n  \n";
    };
    // Two warnings are expected, one for each variable with falling entries. Variable 2 is wholly
    // chosen and has none to compare.
    EXPECT_EQ(o.out, warning("1", "3", "1") + warning("3", "4", "2"));
    EXPECT_EQ(listed(), (std::vector<int32_t>{3, 1, 4, 2}));
    EXPECT_EQ(fixed::trim(errmes), "W-Components not in increasing order");
    // Each warning is also added to the general count.
    EXPECT_EQ(kv_dict_str_int::dict_str_int_get(termination::module_state().warning_count, m_str::str("general")), 2);
}

// Each case breaks one rule between the counts, the entries, the sizes 3, 2, 4 and the caller's
// capacity.
TEST_F(ComponentLists, ListsThatDoNotFitTheirVariablesStop) {
    struct bad {
        const char* what;
        std::vector<std::string> records;
        int32_t nvar;
        std::size_t capacity;
        const char* text;
    };
    // Counts 2, 2, 1 use 3 entries and 2, 2, 2 use 4, since variable 2 is whole; the cases with
    // too few or too many entries follow from that. In "component twice, apart" variable 3 gets 4,
    // 1, 4, where comparing neighbours would not show the repeat.
    const std::vector<bad> cases{
        {"no variables", records_4b(), 0, 5, "NVAR is less than 1"},
        {"counts for fewer variables", records_4b({2, 2}, {1, 3}), 3, 5, "NVAR1 is not NVAR"},
        {"negative count", records_4b({-1, 2, 1}, {4}), 3, 5, " NUMCOM(I) < 0"},
        {"count above the size", records_4b({2, 3, 1}, entries), 3, 5, "  VECTLE(I) < NUMCOM(I)"},
        {"entry 0", records_4b(counts, {0, 3, 4}), 3, 5, " N3 < 1"},
        {"entry above the size", records_4b(counts, {1, 3, 5}), 3, 5, " N1 < N3"},
        {"counts beyond the list", records_4b({2, 2, 2}, entries), 3, 5, "TOTLIS /= NLISTU"},
        {"entries left over", records_4b(counts, {1, 3, 4, 4}), 3, 5, " TOTLIS /= NLISTU "},
        {"component twice, in order", records_4b({2, 2, 2}, {1, 3, 2, 2}), 3, 5, "E-Component listed twice"},
        {"component twice, apart", records_4b({0, 1, 3}, {2, 4, 1, 4}), 3, 5, "E-Component listed twice"},
        {"list above its capacity", records_4b(), 3, 2, "E-Parameter value problem"},
        {"header missing", {"VARS", run_of(counts)}, 3, 5, "not found"},
    };
    for (const bad& b : cases) {
        SCOPED_TRACE(b.what);
        file_of(b.records);
        // The read must end the run, so the status is not -1; the reason is looked for in errmes.
        const auto o = run_state::fresh_run([&] { read(true, "4b", b.nvar, b.capacity); });
        EXPECT_NE(o.status, -1);
        EXPECT_TRUE(contains(errmes, b.text)) << errmes;
        // For the capacity case the output must also name the caller's array, which read passes as
        // MMLIST.
        if (std::string(b.what) == "list above its capacity") {
            EXPECT_TRUE(contains(o.out, "'MMLIST'")) << o.out;
        }
    }
}

TEST_F(ComponentLists, HeaderArrayFormsThatCannotBeReadStop) {
    struct bad {
        const char* what;
        const char* list_dims;
        const char* style;
        const char* text;
        int status;  // a damaged file is an input error, a style the caller gives an internal one
    };
    // The counts 0, 2, 4 need no list entries, so the empty list agrees with them and the stop can
    // come only from the dimensions or the style.
    for (const bad& b : {bad{"list without columns", "[0,0]", "ha", "E-Expect NCREAD=1", 1},
                         bad{"unknown style", "[0,1]", "zz", "E-Unexpected ReadType:zz", 4}}) {
        SCOPED_TRACE(b.what);
        header_array_file(false, {0, 2, 4}, {}, b.list_dims);
        const auto o = run_state::fresh_run([&] { read(true, b.style); });
        EXPECT_EQ(o.status, b.status);
        EXPECT_TRUE(contains(errmes, b.text)) << errmes << o.out;
        har_test::close_har(sequential_fixture::unit);
    }
}

// Variable 3 takes the last three entries, 4, 1, 4. The output has to give the component, the
// variable and the file, so that a user can find the damaged list.
TEST_F(ComponentLists, DuplicateComponentIsRefusedNamingTheFile) {
    file_of(records_4b({0, 1, 3}, {2, 4, 1, 4}));
    const auto o = run_state::fresh_run([&] { read(true, "4b"); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Component 4 of variable number 3 is listed more than once.")) << o.out;
    EXPECT_TRUE(contains(o.out, "The list was read from")) << o.out;
    EXPECT_TRUE(contains(o.out, "f.bin")) << o.out;
}

// Lists written by wrptr: the records of the "4b" form compared with records built here,
// the headers of the header-array form as the independent reader sees them, and every
// list read back by rptrd.
struct written_list {
    // One list to write: a count per variable and the entries of those partly chosen, under the
    // sizes 3, 2, 4.
    const char* what;
    std::vector<int32_t> counts, entries;
};

// The lists shared by the writer tests. In the last one variable 1 is whole, so the first entry,
// 1, belongs to variable 2, and 2 and 4 to variable 3; a reader that took entries for variable 1
// would be out of step.
const std::vector<written_list>& written_lists() {
    static const std::vector<written_list> lists{
        {"some of each", counts, entries},
        {"no list entries", {0, 2, 4}, {}},
        {"partly chosen after a wholly chosen variable", {3, 1, 2}, {1, 2, 4}},
    };
    return lists;
}

// Adds writing to the reading fixture, so that what wrptr puts on the unit goes back through the
// same read.
class ComponentListWriter : public ComponentLists {
protected:
    // The number of variables is fixed at 3 to match sizes, and the entry count is taken from the
    // list itself.
    void write(std::string_view style, const written_list& w) {
        wrptr(sequential_fixture::unit, "OREX", style, "Exogenous components", 3, w.counts,
              static_cast<int32_t>(w.entries.size()), w.entries, errmes);
    }
    // Needs the file open for reading. The style is passed as known, so this does not test finding
    // it from the file.
    void expect_read_back(std::string_view style, const written_list& w) {
        read(true, style);
        EXPECT_EQ(numcom, w.counts);
        EXPECT_EQ(listed(), w.entries);
        EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
    }
};

TEST_F(ComponentListWriter, FourByteFormRecordsAndReadBack) {
    struct form {
        const char* what;
        bool stream;
        const char* style;
    };
    // On these files the records come out the same whether the write type is "4b" or "ha", so one
    // expectation holds for the three rows.
    for (const form f : {form{"sequential file", false, "4b"}, form{"sequential file, write type ha", false, "ha"},
                         form{"stream file, write type 4b", true, "4b"}}) {
        for (const written_list& w : written_lists()) {
            SCOPED_TRACE(std::string(f.what) + ": " + w.what);
            // Releases the unit from the previous round before a file is made on it again.
            units::close(sequential_fixture::unit, units::close_mode::keep);
            if (f.stream) {
                har_test::open_har(sequential_fixture::unit, "f.bin", true);
            } else {
                create();
            }
            write(f.style, w);
            har_test::close_har(sequential_fixture::unit);
            reopen();
            // The list record is expected even when there are no entries; a file without it would
            // not match.
            EXPECT_EQ(remaining_records(), (std::vector<std::string>{"OREX", run_of(w.counts), run_of(w.entries)}));
            // Reading the remaining records has used up the file, so it is opened again before the
            // read back.
            reopen();
            expect_read_back("4b", w);
        }
    }
}

TEST_F(ComponentListWriter, LongListSpansRecords) {
    // One variable of 9000 components, all but the first 500 chosen: 8500 entries, more
    // than one record holds.
    const std::vector<int32_t> big{9000};
    std::vector<int32_t> chosen(8500);
    // Gives the entries 501 to 9000. The count 8500 is below the size 9000, so the entries have to
    // be listed in full.
    for (std::size_t k = 0; k < chosen.size(); ++k) chosen[k] = static_cast<int32_t>(k + 501);
    for (const char* style : {"4b", "ha"}) {
        SCOPED_TRACE(style);
        units::close(sequential_fixture::unit, units::close_mode::keep);
        // The same file name serves both styles; opening it for writing starts the second round
        // afresh.
        har_test::open_har(sequential_fixture::unit, "f.bin", true);
        const std::vector<int32_t> numcom1{8500};
        wrptr(sequential_fixture::unit, "SHCK", style, "Shocked components", 1, numcom1, 8500, chosen, errmes);
        har_test::close_har(sequential_fixture::unit);
        if (std::string(style) == "4b") {
            reopen();
            const auto records = remaining_records();
            // Header, counts and two list records.
            ASSERT_EQ(records.size(), 4u);
            // The first of the two list records already says 2, so the number includes the record
            // it stands in.
            EXPECT_EQ(sequential_fixture::int4_at(records[2], 4), 2);  // records still to come
            // The first record holds 7996 entries and the second the other 504, together 8500.
            EXPECT_EQ(sequential_fixture::int4_at(records[2], 12), 7996);
            EXPECT_EQ(sequential_fixture::int4_at(records[3], 12), 504);
        } else {
            // The "ha" file is opened through the har layer, as in the other header-array reads.
            har_test::open_har(sequential_fixture::unit, "f.bin", false);
        }
        std::vector<int32_t> numcom_read(1);
        // Room for exactly the 8500 entries, so the capacity check must accept a list that just
        // fits.
        std::vector<int32_t> list_read(8500);
        int32_t n = 0;
        // In the "4b" round the file has been read to its end by now, so the search for SHCK has
        // to find a header that lies before the current position.
        rptrd(sequential_fixture::unit, "SHCK", true, style, 1, big, numcom_read, n, "MMLIST", list_read, errmes);
        EXPECT_EQ(numcom_read, numcom1);
        EXPECT_EQ(list_read, chosen);
        har_test::close_har(sequential_fixture::unit);
    }
}

// Checks the written headers without using rptrd, so that a mistake shared by writer and reader
// would still show.
TEST_F(ComponentListWriter, HeaderArrayFormAsTheIndependentReaderSeesIt) {
    for (const written_list& w : written_lists()) {
        SCOPED_TRACE(w.what);
        units::close(sequential_fixture::unit, units::close_mode::keep);
        har_test::open_har(sequential_fixture::unit, "f.har", true);
        write("ha", w);
        har_test::close_har(sequential_fixture::unit);
        auto headers = har_test::headers_of(scratch.str(), "f.har");
        // Just the counts and the list, with no style header besides them.
        ASSERT_EQ(headers.size(), 2u);
        const auto as_text = [](const std::vector<int32_t>& v) {
            std::vector<std::string> out;
            for (const int32_t x : v) out.push_back(std::to_string(x));
            return out;
        };
        EXPECT_EQ(headers["OREX"].head, "header OREX layout=2I type=i storage=FULL dims=3,1");
        EXPECT_TRUE(headers["OREX"].has("longname Exogenous components"));
        EXPECT_EQ(headers["OREX"].values, as_text(w.counts));
        // The list is one column with a row per entry, so an empty list is expected as dims=0,1
        // and not left out.
        EXPECT_EQ(headers["OREL"].head, "header OREL layout=2I type=i storage=FULL dims=" +
                                            std::to_string(w.entries.size()) + ",1");
        // The long name of the list is made from that of the counts with "LIST for " in front.
        EXPECT_TRUE(headers["OREL"].has("longname LIST for Exogenous components"));
        EXPECT_EQ(headers["OREL"].values, as_text(w.entries));
        har_test::open_har(sequential_fixture::unit, "f.har", false);
        expect_read_back("ha", w);
        har_test::close_har(sequential_fixture::unit);
    }
}

// These are mistakes in the call and not in a file, so each ends with the internal status 4.
TEST_F(ComponentListWriter, CallsThatCannotBeWrittenStop) {
    struct bad {
        const char* what;
        const char* header;
        const char* style;
        int32_t nvar;
        std::size_t capacity, list_capacity;
        const char* text;
    };
    // The total passed is always 3, so a list capacity of 2 is too small, as is a counts capacity
    // of 3 for 4 variables. The list of OREX goes under OREL, so counts under OREL would share a
    // header with their own list.
    const std::vector<bad> cases{
        {"unknown write type on a header-array file", "OREX", "zz", 3, 3, 3, "E-Unexpected WriteType:zz"},
        {"list above its capacity", "OREX", "ha", 3, 3, 2, "MMLIST is less than TOTLIS"},
        {"no variables", "OREX", "ha", 0, 3, 3, "NVAR is less than 1"},
        {"counts above their capacity", "OREX", "ha", 4, 3, 3, "MMCOMP is less than NVAR"},
        {"list header the same as the counts header", "OREL", "ha", 3, 3, 3, "E-Headers must not agree"},
    };
    for (const bad& b : cases) {
        SCOPED_TRACE(b.what);
        units::close(sequential_fixture::unit, units::close_mode::keep);
        har_test::open_har(sequential_fixture::unit, "f.har", true);
        // The vector sizes are the capacities that wrptr sees. Counts of 1, 1, 1 agree with the
        // total of 3, so a row fails for its own reason.
        const std::vector<int32_t> c(b.capacity, 1);
        const std::vector<int32_t> l(b.list_capacity, 1);
        const auto o = run_state::fresh_run(
            [&] { wrptr(sequential_fixture::unit, b.header, b.style, "Some list", b.nvar, c, 3, l, errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(errmes, b.text)) << errmes;
        har_test::close_har(sequential_fixture::unit);
        // The counts header is written before the list header is refused.
        if (std::string(b.header) == "OREL") {
            EXPECT_EQ(har_test::headers_of(scratch.str(), "f.har").count("OREL"), 1u);
        }
    }
}

// Sizes 5, 3, 4, 2 with components 2 and 4 of the first, all of the second, none of the
// third and component 1 of the fourth.
const std::vector<int32_t> op_sizes{5, 3, 4, 2};
// Variable 2 is whole and variable 3 empty, so op_list has entries just for variables 1 (2 and 4)
// and 4 (1).
const std::vector<int32_t> op_counts{2, 3, 0, 1};
const std::vector<int32_t> op_list{2, 4, 1};

// cntpos takes one variable at a time, and nlistu is the cursor that carries the place in the list
// from call to call. The variables must therefore be passed in order, starting from 0.
TEST(ComponentPositions, OrdinalOfEachComponentAmongTheChosen) {
    const std::vector<std::vector<int32_t>> expected{{0, 1, 0, 2, 0}, {1, 2, 3}, {0, 0, 0, 0}, {1, 0}};
    const std::vector<int32_t> cursor_after{2, 2, 2, 3};
    int32_t nlistu = 0;
    std::string errmes(70, ' ');
    for (std::size_t k = 0; k < op_sizes.size(); ++k) {
        SCOPED_TRACE(k + 1);
        std::vector<int32_t> positi(6, -9);
        cntpos(op_sizes[k], op_counts[k], 3, op_list, nlistu, positi, errmes);
        EXPECT_EQ(std::vector<int32_t>(positi.begin(), positi.begin() + op_sizes[k]), expected[k]);
        // The element after the variable's last component must stay untouched.
        EXPECT_EQ(positi[static_cast<std::size_t>(op_sizes[k])], -9);
        EXPECT_EQ(nlistu, cursor_after[k]);
    }
    // A count above the size changes nothing.
    std::vector<int32_t> positi(6, -9);
    cntpos(2, 3, 3, op_list, nlistu, positi, errmes);
    EXPECT_EQ(positi, std::vector<int32_t>(6, -9));
    // The cursor stays where it was too, so a refused variable uses no entries.
    EXPECT_EQ(nlistu, 3);
}

// The complement of 2, 4 in five components is 1, 3, 5. Whole variable 2 becomes count 0, empty
// variable 3 becomes whole with count 4 and no entries, and variable 4 changes from 1 to 2. Taking
// the complement again must restore the counts and the list.
TEST(ComplementaryList, TwiceGivesTheOriginal) {
    std::vector<int32_t> finaln(4, -9), finall(12, -9), back_n(4, -9), back_l(12, -9), work(5);
    int32_t totinf = -1;
    int32_t total_back = -1;
    std::string errmes(70, ' ');
    // The work space has 5 elements, the size of the largest variable.
    opptr(4, op_sizes, op_counts, 3, op_list, finaln, totinf, finall, work, errmes);
    EXPECT_EQ(finaln, (std::vector<int32_t>{3, 0, 4, 1}));
    EXPECT_EQ(std::vector<int32_t>(finall.begin(), finall.begin() + totinf), (std::vector<int32_t>{1, 3, 5, 2}));
    opptr(4, op_sizes, finaln, totinf, finall, back_n, total_back, back_l, work, errmes);
    EXPECT_EQ(back_n, op_counts);
    EXPECT_EQ(std::vector<int32_t>(back_l.begin(), back_l.begin() + total_back), op_list);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

class ComplementaryListStops : public run_state::test {};

TEST_F(ComplementaryListStops, WhenTheListDoesNotFit) {
    struct bad {
        const char* what;
        std::vector<int32_t> counts, list;
        std::size_t room;
        const char* text;
    };
    // Component 4 given twice under a count of 2 covers one component, so 4 are left over where 5
    // - 2 allows 3. The second case needs 4 entries and has room for 3. Entry 6 lies beyond the 5
    // components of variable 1.
    const std::vector<bad> cases{
        {"component twice", {2, 0, 0, 0}, {4, 4}, 12, "E-addition check failed"},
        {"complement above the capacity", op_counts, op_list, 3, "E-Parameter value problem"},
        {"entry outside its variable", {1, 0, 0, 0}, {6}, 12, "POSITION: 160"},
    };
    for (const bad& b : cases) {
        SCOPED_TRACE(b.what);
        std::vector<int32_t> finaln(4), finall(b.room), work(5);
        int32_t totinf = 0;
        std::string errmes(70, ' ');
        const auto o = run_state::fresh_run([&] {
            opptr(4, op_sizes, b.counts, static_cast<int32_t>(b.list.size()), b.list, finaln, totinf, finall, work,
                  errmes);
        });
        EXPECT_NE(o.status, -1);
        EXPECT_TRUE(contains(errmes, b.text)) << errmes;
    }
}

// Sizes 3, 2, 4, 2. Big list: components 1 and 3 of the first, all of the second, none of
// the third, component 2 of the fourth.
struct flags_case {
    // A sub list with the flags expected for it; ones is the number of flags that are 1.
    const char* what;
    std::vector<int32_t> subnum, sublis, fun;
    int32_t ones;
};

// The big list's members in order are components 1 and 3 of variable 1, 1 and 2 of variable 2, and
// 2 of variable 4. The first sub list has the second, fourth and fifth of these, which gives 0, 1,
// 0, 1, 1.
TEST(SubListFlags, OneFlagPerMemberOfTheBigList) {
    const std::vector<int32_t> maxnum{3, 2, 4, 2};
    const std::vector<int32_t> bignum{2, 2, 0, 1};
    const std::vector<int32_t> biglis{1, 3, 2};
    // In the second case variable 3 is whole in the sub list but has no member in the big list, so
    // it adds no flag. In the last, component 2 of variable 1 falls between the big list's 1 and
    // 3, and its flag goes in between, making six.
    const std::vector<flags_case> cases{
        {"some of each", {1, 1, 0, 1}, {3, 2, 2}, {0, 1, 0, 1, 1}, 3},
        {"all of a variable, and a variable the big list passes over", {0, 2, 4, 0}, {}, {0, 0, 1, 1, 0}, 2},
        {"none", {0, 0, 0, 0}, {}, {0, 0, 0, 0, 0}, 0},
        // A sub-list member outside the big list adds a flag.
        {"outside the big list", {1, 0, 0, 0}, {2}, {0, 1, 0, 0, 0, 0}, 1},
    };
    for (const flags_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> fun(8, -9);
        std::vector<int32_t> work(4, -9);
        int32_t tbigse = -1;
        int32_t tsubse = -1;
        std::string errmes(70, ' ');
        sbset(4, maxnum, bignum, 3, biglis, c.subnum, static_cast<int32_t>(c.sublis.size()), c.sublis, fun, tbigse,
              tsubse, work, errmes);
        // Stops the test on a wrong count, because the next line uses tbigse to cut the flags out
        // of fun.
        ASSERT_EQ(tbigse, static_cast<int32_t>(c.fun.size()));
        EXPECT_EQ(std::vector<int32_t>(fun.begin(), fun.begin() + tbigse), c.fun);
        EXPECT_EQ(tsubse, c.ones);
        EXPECT_TRUE(fixed::is_blank(errmes));
    }
}

class SubListFlagsStop : public run_state::test {};

// The limits are those of the arrays passed in, and each row goes past one of them or past a
// variable's size.
TEST_F(SubListFlagsStop, WhenTheyDoNotFit) {
    struct bad {
        const char* what;
        std::size_t fun, work;
        std::vector<int32_t> sublis;
        const char* site;
    };
    // Variable 1 has 3 components, so 2 elements of work space are too few and entry 4 is out of
    // range. The flags needed are 3 + 2 = 5, more than a room of 2.
    for (const bad& b : {bad{"work space below a variable's size", 8, 2, {3}, "TYPE: 3  POSITION: 110"},
                         bad{"more flags than room", 2, 4, {3}, "TYPE: 3  POSITION: 120"},
                         bad{"entry outside its variable", 8, 4, {4}, "TYPE: 1  POSITION: 160"}}) {
        SCOPED_TRACE(b.what);
        std::vector<int32_t> fun(b.fun);
        std::vector<int32_t> work(b.work);
        int32_t tbigse = 0;
        int32_t tsubse = 0;
        std::string errmes(70, ' ');
        const std::vector<int32_t> sizes3{3, 2};
        // Counts equal to the sizes make both variables whole, which is why the big list is passed
        // empty with length 0.
        const std::vector<int32_t> all{3, 2};
        const std::vector<int32_t> subnum{1, 0};
        const auto o = run_state::fresh_run([&] {
            sbset(2, sizes3, all, 0, {}, subnum, 1, b.sublis, fun, tbigse, tsubse, work, errmes);
        });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(errmes, b.site)) << errmes;
    }
}

}  // namespace
