// The description of a header before it is written: the layout version it asks for, the
// keys of its labelling subheaders, and the descriptions refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "har/header_index_types.h"
#include "har_test_files.h"

namespace {

using namespace har_test;
using create_header_methods::setel_info;

// Describes headers in the index of a freshly opened file on unit 61 and inspects the result
// there, without writing the headers out. A test first registers data under a name, then adds
// labelling, which creates subheaders under generated keys such as "0001", and finally looks the
// header up again to check version, roles and links. Labelling needs the data registered first.
// Descriptions that must be refused run inside run_state, which captures the status and the
// message.
class HeaderDescription : public har_test::har_test {
protected:
    void SetUp() override {
        // The base set-up comes first, since it provides the working directory in which desc.har
        // is then created.
        har_test::har_test::SetUp();
        open_har(61, "desc.har", true);
    }

    // Callers dereference the result without a check, so the name must have been described before.
    header_index_types::header_index_ref header(const std::string& name) {
        header_index_types::header_index_ref h;
        har_files::get_header_index(61, name, h, false);
        return h;
    }

    // The array is passed as a span over v, not as a copy, so the caller's vector has to stay
    // alive while the header may still use its data. The product of dims should equal the size of
    // v, as 3 x 4 does for 12 values.
    void describe(const std::string& name, std::vector<float>& v, std::vector<int32_t> dims) {
        create_header_methods::set_header_data_obj(61, name, 'r', std::nullopt, arrays_of(v), nullptr,
                                                   std::span<const int32_t>(dims));
    }

    // The option is run state and stays in force until it is set again, so its place among the
    // calls of a test matters.
    static void option(char c) { kvbas1_variables::vars().writehav3char = std::string(1, c); }
};

// Names of 12 characters, one after the other.
std::string names_of(std::initializer_list<std::string> names) {
    std::string s;
    // The width of 12 must agree with the name length given in setel_info. Name n then starts at
    // character 12 * (n - 1), so the second name is at offset 12.
    for (const std::string& n : names) s += fixed::make(n, 12);
    return s;
}

TEST_F(HeaderDescription, VersionFollowsNameLengthTypeAndOption) {
    std::vector<float> m(12, 1.0f);
    describe("ABCD", m, {3, 4});
    EXPECT_EQ(header("ABCD")->headerversion, 1);
    // Six characters are more than the four of "ABCD" and raise the version from 1 to 3; the full
    // name is then kept in a subheader under the key HNAM.
    describe("ABCDEF", m, {3, 4});
    const auto h = header("ABCDEF");
    EXPECT_EQ(h->headerversion, 3);
    const auto hnam = header_index_types::subheader(*h, m_str::str("HNAM"));
    ASSERT_TRUE(hnam);
    EXPECT_EQ(create_header_methods::strings_of(*hnam), std::vector<std::string>{"ABCDEF"});

    std::vector<double> d(2, 1.0);
    create_header_methods::set_header_data_obj(61, "DBL1", 'd', std::nullopt, arrays_of(d), nullptr,
                                               std::vector<int32_t>{2});
    // Without the option, double data is described as 'r' and the header stays at version 1. Under
    // 'a', set below, it remains 'd' and needs version 3.
    EXPECT_EQ(header_index_types::subheader(*header("DBL1"), m_str::str("DATA"))->data_type, 'r');
    EXPECT_EQ(header("DBL1")->headerversion, 1);
    option('a');
    create_header_methods::set_header_data_obj(61, "DBL2", 'd', std::nullopt, arrays_of(d), nullptr,
                                               std::vector<int32_t>{2});
    EXPECT_EQ(header_index_types::subheader(*header("DBL2"), m_str::str("DATA"))->data_type, 'd');
    EXPECT_EQ(header("DBL2")->headerversion, 3);
}

TEST_F(HeaderDescription, LongNameCutUnlessAllNewStyle) {
    std::vector<float> v(2, 1.0f);
    const std::string ninety(90, 'x');
    for (const char opt : {' ', 'a'}) {
        option(opt);
        // Each round needs a name of its own, because registering data twice under one name stops
        // the run.
        const std::string name = opt == 'a' ? "LNA" : "LNB";
        describe(name, v, {2});
        m_str::str key;
        create_header_methods::set_header_lname_via_hname(61, name, ninety, key);
        const auto h = header(name);
        const auto lname = header_index_types::subheader(*h, key);
        ASSERT_TRUE(lname);
        // The 90 characters survive only under 'a'; otherwise the name is cut to 70, which lets
        // the header stay at version 1.
        EXPECT_EQ(create_header_methods::strings_of(*lname).front().size(), opt == 'a' ? 90u : 70u);
        EXPECT_EQ(h->headerversion, opt == 'a' ? 3 : 1);
    }
}

TEST_F(HeaderDescription, RepeatedSetSharesOneElementSet) {
    std::vector<float> v(2 * 3 * 2, 1.0f);
    describe("TRD", v, {2, 3, 2});
    const std::string buffer = names_of({"north", "south", "wheat", "rice", "salt"});
    // Starts count names in the buffer from 1: ZONE takes names 1 to 2, CROP names 3 to 5, and the
    // third argument points back to names 1 to 2.
    const setel_info s{{"ZONE", "CROP", "ZONE"}, "kkk", buffer, 12, {1, 3, 1}, {2, 3, 2}, {0, 0, 0}};
    m_str::str key;
    create_header_methods::set_header_setel_info_via_hname(61, "TRD", s, key);
    EXPECT_EQ(key.chars(), "0001");
    const auto h = header("TRD");
    const auto structure = create_header_methods::strings_of(*header_index_types::subheader(*h, key));
    // The structure lists a set name and the key of its elements for each argument in turn. Both
    // uses of ZONE refer to 0002, and the absence of 0004 shows that the repeat added no
    // subheader.
    EXPECT_EQ(structure, (std::vector<std::string>{"ZONE", "0002", "CROP", "0003", "ZONE", "0002"}));
    EXPECT_EQ(header_index_types::subheader(*h, m_str::str("0002"))->role.chars(), "ElementSet");
    EXPECT_FALSE(header_index_types::subheader(*h, m_str::str("0004")));
}

TEST_F(HeaderDescription, ElementArgumentGetsAddressThenIndex) {
    std::vector<float> v(3, 1.0f);
    describe("ONE", v, {1, 3});
    const std::string buffer = names_of({"south", "wheat", "rice", "salt"});
    // Status 'e' marks a single element: its one name is the first in the buffer, and its number
    // within ZONE is 2. CROP follows with names 2 to 4.
    const setel_info s{{"ZONE", "CROP"}, "ek", buffer, 12, {1, 2}, {1, 3}, {2, 0}};
    m_str::str key;
    create_header_methods::set_header_setel_info_via_hname(61, "ONE", s, key);
    const auto h = header("ONE");
    const auto address = header_index_types::subheader(*h, m_str::str("0002"));
    const auto element = header_index_types::subheader(*h, m_str::str("0003"));
    ASSERT_TRUE(address && element);
    EXPECT_EQ(address->role.chars(), "ElAddress");
    EXPECT_EQ(element->role.chars(), "ElementInd");
    EXPECT_EQ(create_header_methods::strings_of(*element), std::vector<std::string>{"south"});
    ASSERT_EQ(kv_list_str::list_str_size(element->friends_list), 1);
    // The element subheader points to its address through its friends list, whose positions count
    // from 1. The address has the lower key, 0002 before 0003.
    EXPECT_EQ(kv_list_str::list_str_get(element->friends_list, 1).chars(), "0002");
}

// Each refused description ends the run as an internal error with its own text.
TEST_F(HeaderDescription, RefusedDescriptions) {
    const std::string buffer = names_of({"north", "south"});
    const std::string four = names_of({"north", "south", "east", "west"});  // outlives the views of the cases
    struct refused {
        const char* name;
        setel_info sets;
        const char* text;
    };
    // BD1 starts at name 0 although its elements are known; BD2 needs names 2 to 3 from a buffer
    // of two. INE uses ZONE first without names, then asks for an element of it. MIS gives ZONE
    // the names north and south, then east and west.
    const std::vector<refused> cases{
        {"BD1", {{"ZONE"}, "k", buffer, 12, {0}, {2}, {0}}, "Bad Dim for elements"},
        {"BD2", {{"ZONE"}, "k", buffer, 12, {2}, {2}, {0}}, "Bad Dim for elements"},
        {"UNK", {{"ZONE"}, "x", buffer, 12, {1}, {2}, {0}}, "Unknown Argument status x"},
        {"INE", {{"ZONE", "ZONE"}, "ue", buffer, 12, {0, 1}, {2, 1}, {0, 1}}, "Can not have element of IntegerSet"},
        {"MIS", {{"ZONE", "ZONE"}, "kk", four, 12, {1, 3}, {2, 2}, {0, 0}},
         "Elements in set do not match"},
    };
    for (const refused& c : cases) {
        std::vector<float> v(4, 1.0f);
        // The data is registered outside the captured run, so the status and text checked below
        // belong to the labelling call alone.
        describe(c.name, v, {4});
        const auto o = run_state::fresh_run([&] {
            m_str::str key;
            create_header_methods::set_header_setel_info_via_hname(61, c.name, c.sets, key);
        });
        EXPECT_EQ(o.status, 4) << c.name;
        EXPECT_TRUE(run_state::contains(o.out, c.text)) << c.name << ": " << o.out;
    }

    std::vector<float> v(2, 1.0f);
    describe("TWICE", v, {2});
    const auto twice = run_state::fresh_run([&] { describe("TWICE", v, {2}); });
    EXPECT_EQ(twice.status, 4);
    EXPECT_TRUE(run_state::contains(twice.out, "DATA already present at Header \"TWICE\"")) << twice.out;
    // The parent key comes before the friend key. Here the friend DATA exists and the parent does
    // not; the next call swaps them, so each message has a single cause.
    const auto parent = run_state::fresh_run([] { create_header_methods::add_header_friend(61, "TWICE", "0009", "DATA"); });
    EXPECT_EQ(parent.status, 4);
    EXPECT_TRUE(run_state::contains(parent.out, "Parent 0009 not in header TWICE")) << parent.out;
    const auto friend_key =
        run_state::fresh_run([] { create_header_methods::add_header_friend(61, "TWICE", "DATA", "0009"); });
    EXPECT_EQ(friend_key.status, 4);
    EXPECT_TRUE(run_state::contains(friend_key.out, "Friend 0009 not in header TWICE")) << friend_key.out;
}

// A set used once with and once without element names is reported, and the run goes on;
// the report names a long-named header by its full name.
TEST_F(HeaderDescription, InconsistentStatusIsOnlyReported) {
    std::vector<float> v(4, 1.0f);
    describe("MIXED_ZONES", v, {2, 2});
    const std::string buffer = names_of({"north", "south"});
    // The first use of ZONE has names 1 to 2, the second has status 'u' and start 0, meaning no
    // names.
    const setel_info s{{"ZONE", "ZONE"}, "ku", buffer, 12, {1, 0}, {2, 2}, {0, 0}};
    const auto o = run_state::run([&] {
        m_str::str key;
        create_header_methods::set_header_setel_info_via_hname(61, "MIXED_ZONES", s, key);
    });
    // Status -1 stands for a run that was not stopped, in contrast to the 4 of the refused
    // descriptions.
    EXPECT_EQ(o.status, -1);
    EXPECT_TRUE(run_state::contains(
        o.out, " Set 'ZONE' on File was defined multiple times but elements status is inconsistent"))
        << o.out;
    EXPECT_TRUE(run_state::contains(o.out, " Program will continue but you might want to investigate Header 'MIXED_ZONES'."));
}

}  // namespace
