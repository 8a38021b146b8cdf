// Component pointer lists: read back from files of both styles (the "4b" records built byte
// by byte here, the header-array files by the independent writer), checked against the
// variable sizes, and the member flags of a sub list within a big list.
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

std::string ints(const std::vector<int32_t>& values) {
    std::string s;
    for (const int32_t v : values) s += int4(v);
    return s;
}
std::string run_of(const std::vector<int32_t>& values) {
    const auto n = static_cast<int32_t>(values.size());
    return block(1, n, n, ints(values));
}

// Three variables of sizes 3, 2 and 4: components 1 and 3 of the first, all of the second,
// component 4 of the third. The wholly chosen variable takes no entries.
const std::vector<int32_t> sizes{3, 2, 4};
const std::vector<int32_t> counts{2, 2, 1};
const std::vector<int32_t> entries{1, 3, 4};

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
        return {"VARS", "OREX", run_of(c), run_of(l)};
    }
    // OREX and its list header OREL on a header-array file of the independent writer,
    // optionally after the style header XXWT.
    void header_array_file(bool with_style, const std::vector<int32_t>& c = counts,
                           const std::vector<int32_t>& l = entries, std::string list_dims = "") {
        std::string json = "[";
        if (with_style) json += R"({"name":"XXWT","layout":"1C","dims":[1],"strlen":2,"values":["ha"]},)";
        json += R"({"name":"OREX","layout":"2I","dims":[3,1],"type":"i","values":)" + har_test::json_ints(c) +
                "},";
        if (list_dims.empty()) list_dims = std::string("[").append(std::to_string(l.size())).append(",1]");
        json += R"({"name":"OREL","layout":"2I","dims":)" + list_dims + R"(,"type":"i","values":)" +
                har_test::json_ints(l) + "}]";
        ::har_test::oracle_write(scratch.str(), "f.har", json);
        units::close(sequential_fixture::unit, units::close_mode::keep);
        har_test::open_har(sequential_fixture::unit, "f.har", false);
    }
    void read(bool know, std::string_view style, int32_t nvar = 3, std::size_t capacity = 5) {
        numcom.assign(3, -9);
        list.assign(capacity, -9);
        rptrd(sequential_fixture::unit, "OREX", know, style, nvar, sizes, numcom, totlis, "MMLIST", list, errmes);
    }
    std::vector<int32_t> listed() const { return {list.begin(), list.begin() + totlis}; }

    std::vector<int32_t> numcom;
    std::vector<int32_t> list;
    int32_t totlis = -1;
};

TEST_F(ComponentLists, ReadBackFromEveryFormOfFile) {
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
            read(f.know, f.style);
            EXPECT_EQ(numcom, counts);
            EXPECT_EQ(listed(), entries);
            EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
        }
        har_test::close_har(sequential_fixture::unit);
    }
}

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

TEST_F(ComponentLists, ComponentsOutOfOrderAreOnlyAWarning) {
    file_of(records_4b({2, 2, 2}, {3, 1, 2, 2}));
    const auto o = run_state::run([&] { read(true, "4b"); });
    EXPECT_EQ(o.status, -1);
    // Lines go out with the leading blank of terminal and log lines.
    const auto warning = [](const char* variable, const char* n3, const char* n4) {
        return std::string(" \n  %%WARNING IN RPTRD\n  Components in list for variable number  ") + variable +
               "\n  are not in strictly increasing order.\n  When J= 1\n  N3= " + n3 + " and N4= " + n4 + "\n  \n";
    };
    EXPECT_EQ(o.out, warning("1", "3", "1") + warning("3", "2", "2"));
    EXPECT_EQ(listed(), (std::vector<int32_t>{3, 1, 2, 2}));
    EXPECT_EQ(fixed::trim(errmes), "W-Components not in increasing order");
    EXPECT_EQ(kv_dict_str_int::dict_str_int_get(termination::module_state().warning_count, m_str::str("general")), 2);
}

TEST_F(ComponentLists, ListsThatDoNotFitTheirVariablesStop) {
    struct bad {
        const char* what;
        std::vector<std::string> records;
        int32_t nvar;
        std::size_t capacity;
        const char* text;
    };
    const std::vector<bad> cases{
        {"no variables", records_4b(), 0, 5, "NVAR is less than 1"},
        {"counts for fewer variables", records_4b({2, 2}, {1, 3}), 3, 5, "NVAR1 is not NVAR"},
        {"negative count", records_4b({-1, 2, 1}, {4}), 3, 5, " NUMCOM(I) < 0"},
        {"count above the size", records_4b({2, 3, 1}, entries), 3, 5, "  VECTLE(I) < NUMCOM(I)"},
        {"entry 0", records_4b(counts, {0, 3, 4}), 3, 5, " N3 < 1"},
        {"entry above the size", records_4b(counts, {1, 3, 5}), 3, 5, " N1 < N3"},
        {"counts beyond the list", records_4b({2, 2, 2}, entries), 3, 5, "POSITION: 230"},
        {"entries left over", records_4b(counts, {1, 3, 4, 4}), 3, 5, " TOTLIS /= NLISTU "},
        {"list above its capacity", records_4b(), 3, 2, "E-Parameter value problem"},
        {"header missing", {"VARS", run_of(counts)}, 3, 5, "not found"},
    };
    for (const bad& b : cases) {
        SCOPED_TRACE(b.what);
        file_of(b.records);
        const auto o = run_state::fresh_run([&] { read(true, "4b", b.nvar, b.capacity); });
        EXPECT_NE(o.status, -1);
        EXPECT_TRUE(contains(errmes, b.text)) << errmes;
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
    };
    for (const bad& b : {bad{"list without columns", "[0,0]", "ha", "E-Expect NCREAD=1"},
                         bad{"unknown style", "[0,1]", "zz", "E-Unexpected ReadType:zz"}}) {
        SCOPED_TRACE(b.what);
        header_array_file(false, {0, 2, 4}, {}, b.list_dims);
        const auto o = run_state::fresh_run([&] { read(true, b.style); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(errmes, b.text)) << errmes << o.out;
        har_test::close_har(sequential_fixture::unit);
    }
}

// Sizes 3, 2, 4, 2. Big list: components 1 and 3 of the first, all of the second, none of
// the third, component 2 of the fourth.
struct flags_case {
    const char* what;
    std::vector<int32_t> subnum, sublis, fun;
    int32_t ones;
};

TEST(SubListFlags, OneFlagPerMemberOfTheBigList) {
    const std::vector<int32_t> maxnum{3, 2, 4, 2};
    const std::vector<int32_t> bignum{2, 2, 0, 1};
    const std::vector<int32_t> biglis{1, 3, 2};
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
        ASSERT_EQ(tbigse, static_cast<int32_t>(c.fun.size()));
        EXPECT_EQ(std::vector<int32_t>(fun.begin(), fun.begin() + tbigse), c.fun);
        EXPECT_EQ(tsubse, c.ones);
        EXPECT_TRUE(fixed::is_blank(errmes));
    }
}

class SubListFlagsStop : public run_state::test {};

TEST_F(SubListFlagsStop, WhenTheyDoNotFit) {
    struct bad {
        const char* what;
        std::size_t fun, work;
        std::vector<int32_t> sublis;
        const char* site;
    };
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
