// The sets of an earlier run read back from a BCV file written by the independent writer:
// sizes, names, kinds, the subset and its map, the element names; the refusals of a file of
// another release, of a subset map that leaves its big set, and of missing or misplaced names.
#include "simfiles/bcv_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "support/run_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

constexpr int32_t unit = 61;

// Integer and text headers as the independent writer takes them.
constexpr auto* ints = &har_test::json_int_column;
// Pointers to the writer's functions, used as short names to keep the header table below readable.
constexpr auto* texts = &har_test::json_text_header;

// LAND (plain, hill, marsh), CROP (2, names not known), DRY (plain, hill) a subset of LAND.
std::map<std::string, std::string> bcv_headers() {
    // The subset is read through several headers: SSLS 3 and SSBS 1 make DRY a subset of LAND,
    // SSMP 1, 2 places its elements in LAND, and SSMS 1, 3 gives the map's start and a closing
    // entry one past its end. STEL has 3 + 2 = 5 names, as CROP's status is u.
    return {
        {"VRNO", ints("VRNO", {6})},
        {"SSZ ", ints("SSZ ", {3, 2, 2})},
        {"SSIO", ints("SSIO", {0})},
        {"SZUB", ints("SZUB", {5, 4, 3})},
        {"SIST", ints("SIST", {0, 0, 0})},
        {"STNM", texts("STNM", 12, {"LAND", "CROP", "DRY"})},
        {"STTP", texts("STTP", 1, {"n", "n", "n"})},
        {"SSMP", ints("SSMP", {1, 2})},
        {"SSMS", ints("SSMS", {1, 3})},
        {"SSLS", ints("SSLS", {3})},
        {"SSBS", ints("SSBS", {1})},
        {"ELST", texts("ELST", 1, {"k", "u", "k"})},
        {"STEL", texts("STEL", 12, {"plain", "hill", "marsh", "plain", "hill"})},
    };
}

class BcvFile : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        // The tables as the driver grows them to the file's counts.
        auto& m = mrmgcom1::vars();
        // The counts and the array lengths below must agree with bcv_headers: three sets, one
        // subset, two map entries.
        m.numst = m.mmnst = 3;
        m.numss = m.mmnss = 1;
        // The -1 fill differs from every value the file holds for these tables, so a result can
        // only have come from reading.
        for (auto* c : {&m.ssz, &m.stist, &m.stadd}) c->assign(3, -1);
        m.stnam.assign(3, std::string(12, ' '));
        m.sttp.assign(3, " ");
        m.stelst.assign(3, " ");
        // One entry for the subset and one closing entry, hence two for a single subset.
        m.ssmpst.assign(2, -1);
        m.ssios.assign(1, -1);
        m.ssltsn.assign(1, 0);
        m.ssbgsn.assign(1, 0);
        pvinc6::vars().nssmp = 2;
        pvinc6::vars().ssmp.assign(2, -1);
        pvinc3::vars().mmel = 6;
        pvinc3::vars().stel.assign(6, std::string(12, ' '));
    }
    void write(const std::map<std::string, std::string>& headers) {
        std::vector<std::string> items;
        // The map hands the headers over in alphabetical order, so their order in the file is not
        // that of the list above.
        for (const auto& [name, json] : headers) items.push_back(json);
        har_test::oracle_write(scratch.str(), "old.bcv", har_test::json_list(items));
        // The file stays open on unit, where both readers expect it.
        har_test::open_har(unit, "old.bcv", false);
    }
    // Runs the first reader, which must come before mgrtb2; false is its echo1 argument, so it
    // leaves the header echo off.
    run_state::outcome first(int32_t& neltf) {
        errmes = fixed::blanks(80);
        return run_state::run([&] { mgrtb1(unit, 3, szub, false, neltf, errmes); });
    }
    std::vector<int32_t> szub = std::vector<int32_t>(3, 0);
    std::string errmes = fixed::blanks(80);
};

TEST_F(BcvFile, SetsSubsetsAndElementsComeBack) {
    write(bcv_headers());
    int32_t neltf = 0;
    // Starting from on makes the change visible: mgrtb1 with echo1 false leaves the echo off, and
    // mgrtb2 with true turns it on again.
    kvseha("on", errmes);
    ASSERT_EQ(first(neltf).status, -1);
    const auto& m = mrmgcom1::vars();
    EXPECT_EQ(szub, (std::vector<int32_t>{5, 4, 3}));
    EXPECT_EQ(m.ssz.store(), (std::vector<int32_t>{3, 2, 2}));
    EXPECT_EQ(fixed::trim(m.stnam(3)), "DRY");
    EXPECT_EQ(m.ssmpst.store(), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(pvinc6::vars().ssmp.store(), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(m.ssios(1), 0);
    EXPECT_EQ(m.ssltsn(1), 3);
    EXPECT_EQ(m.ssbgsn(1), 1);
    EXPECT_EQ(neltf, 5) << "CROP's names are not known";
    std::string eha(5, ' ');
    kveha(eha, errmes);
    EXPECT_EQ(fixed::trim(eha), "off") << "the echo follows echo1 only";

    ASSERT_EQ(run_state::run([&] { mgrtb2(unit, true, errmes); }).status, -1);
    // LAND takes positions 1 to 3 and DRY 4 to 5, while CROP, without names, gets 0. The file has
    // no ELAD header here, so the positions have to be counted.
    EXPECT_EQ(m.stadd.store(), (std::vector<int32_t>{1, 0, 4})) << "positions counted over the known sets";
    EXPECT_EQ(fixed::trim(pvinc3::vars().stel(5)), "hill");
    kveha(eha, errmes);
    EXPECT_EQ(fixed::trim(eha), "on");
}

TEST_F(BcvFile, AFileOfAnotherReleaseIsRefused) {
    // The first pass has no VRNO header at all and the second holds 5 where 6 is accepted; both
    // must give the same refusal.
    for (const bool with_version : {false, true}) {
        auto headers = bcv_headers();
        if (with_version) headers["VRNO"] = ints("VRNO", {5});
        else headers.erase("VRNO");
        write(headers);
        int32_t neltf = 0;
        const auto o = first(neltf);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, "This BCV file cannot be used. It must have been")) << o.out;
        EXPECT_TRUE(contains(o.out, "Rerun this program and create new Equations/BCV files.")) << o.out;
        EXPECT_TRUE(contains(o.out, "E-Not current BCV file")) << o.out;
        // Frees the unit, which the next write opens again.
        units::close(unit, units::close_mode::keep);
    }
}

TEST_F(BcvFile, ContentsThatDoNotFitAreRefused) {
    struct bad {
        std::string header, json, message;
        bool elements;  // found by the element reader
    };
    // Each case spoils one header of a good file: position 4 in LAND's three elements, big set 7
    // of three, CROP's size 2 over a bound of 1. With ELAD, DRY's two names would start at 5 and
    // end at 6, past the five on the file.
    const std::vector<bad> cases{
        {"SSMP", ints("SSMP", {1, 4}), "holds a position outside its big set", false},
        {"SSBS", ints("SSBS", {7}), "names a set that is not on the file", false},
        {"SSZ ", ints("SSZ ", {3, -2, 2}), "has a negative size", false},
        {"SZUB", ints("SZUB", {5, 1, 3}), "has a size (2) above its upper bound (1).", false},
        {"STEL", "", "E-RDSTE2:Elements not on BCV file", true},
        {"ELAD", ints("ELAD", {1, 0, 5}), "E-Not room for elements of set in STEL", true},
    };
    for (const bad& c : cases) {
        auto headers = bcv_headers();
        // An empty text means that the header is left out rather than replaced.
        if (c.json.empty()) headers.erase(c.header);
        else headers[c.header] = c.json;
        write(headers);
        int32_t neltf = 0;
        auto o = first(neltf);
        if (c.elements) {
            // The first reader has to accept these files, otherwise the refusal checked below
            // would not be the element reader's.
            ASSERT_EQ(o.status, -1) << o.out;
            o = run_state::run([&] { mgrtb2(unit, false, errmes); });
        }
        EXPECT_EQ(o.status, 1) << c.header;
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
        units::close(unit, units::close_mode::keep);
    }
}

}  // namespace
