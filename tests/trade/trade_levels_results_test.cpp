// The levels results a simulation of the trade program leaves on its Solution file: the
// levels variables wfac, pprod and c_gap flagged with their pointers, their pre-simulation
// levels as the database has them, their post-simulation levels against the levels solution
// of the oracle; the same values in both styles of the file, and none when they are not
// wanted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/framed_records.h"
#include "trade/trade_levels_oracle.h"

namespace {

using namespace trade_test;

const std::vector<std::string> levels_headers = {"LV61", "LVOK", "PLEV", "LEVB", "LEVA"};
const std::set<std::string> levels_variables = {"wfac", "pprod", "c_gap"};

// The reals of the block-record run that follows the tag record `tag`: records led by four
// blanks, each holding the run's total, the last-record flag and its own count.
std::vector<float> run_after(const std::vector<std::string>& records, const std::string& tag) {
    std::vector<float> values;
    const auto at = std::find(records.begin(), records.end(), tag);
    for (auto r = at == records.end() ? at : at + 1; r != records.end(); ++r) {
        if (r->size() < 16 || r->substr(0, 4) != "    ") break;
        const int32_t count = test_support::int_at(*r, 12);
        if (r->size() != 16 + 4 * static_cast<std::size_t>(count)) break;
        for (int32_t i = 0; i < count; ++i) {
            float v = 0.0f;
            std::memcpy(&v, r->data() + 16 + 4 * i, 4);
            values.push_back(v);
        }
        if (test_support::int_at(*r, 4) == 1) break;
    }
    return values;
}

class trade_levels_results : public trade_levels {
protected:
    // Gragg 2, 4, 6 of the 20 % rise of toil in dale; the Solution file's headers, or with
    // block records (-deb=184) its records.
    std::map<std::string, har_test::dumped> gragg(const std::string& name, const std::string& extra = "",
                                                  const std::vector<std::string>& words = {}) {
        const auto r = run(name, command_file(name, "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n", extra),
                           words);
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        if (r.exit_status != 0) return {};
        return headers(name + ".sl4");
    }

    std::vector<std::string> gragg_blocks(const std::string& name, const std::string& extra = "") {
        const auto r = run(name, command_file(name, "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n", extra),
                           {"-deb=184"});
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        return test_support::framed_records(dir.file(name + ".sl4"));
    }

    // The levels headers of the Solution file h against the levels solution z1 and the
    // updated data.
    void expect_levels(const std::map<std::string, har_test::dumped>& h, const std::vector<double>& z1,
                       const std::map<std::string, har_test::dumped>& updated) {
        for (const std::string& name : levels_headers) ASSERT_TRUE(h.contains(name)) << name;
        EXPECT_TRUE(h.at("LV61").has("longname No data here. Just a marker on the file."));
        EXPECT_TRUE(h.at("LEVB").has("longname Pre-sim levels results for all levels variables (cond+backs, inc exog)"));

        const std::vector<std::string> names = h.at("VARS").texts();
        const std::vector<std::string>& sizes = h.at("VNCP").values;
        const std::vector<std::string> flags = h.at("LVOK").texts();
        const std::vector<std::string>& pointers = h.at("PLEV").values;
        ASSERT_EQ(flags.size(), names.size());
        ASSERT_EQ(pointers.size(), names.size());
        int next = 1;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const bool levels = levels_variables.contains(names[k]);
            EXPECT_EQ(flags[k], levels ? "y" : "n") << names[k];
            EXPECT_EQ(std::stoi(pointers[k]), levels ? next : 0) << names[k];
            if (levels) next += std::stoi(sizes[k]);
        }
        EXPECT_EQ(next - 1, nW + nY + 1);

        const auto database = headers("trade.har");
        std::vector<float> before = database.at("WLEV").reals();
        for (const float v : database.at("PLEV").reals()) before.push_back(v);
        before.push_back(database.at("GAPL").reals().at(0));
        EXPECT_EQ(h.at("LEVB").reals(), before);

        const std::vector<float> after = h.at("LEVA").reals();
        ASSERT_EQ(after.size(), before.size());
        std::vector<double> want(z1.begin() + oW, z1.begin() + oW + nW);
        want.insert(want.end(), z1.begin() + oPY, z1.begin() + oPY + nY);
        want.push_back(z1[oGAP]);
        for (std::size_t k = 0; k < want.size(); ++k) {
            EXPECT_NEAR(after[k], want[k], 5e-5 * std::max(std::fabs(want[k]), 1.0)) << "LEVA " << k + 1;
        }
        // The prices moved: the levels after are not the levels before.
        EXPECT_GT(std::fabs(after[nW + 1] - before[nW + 1]), 0.05f);
        // The updated levels coefficients are the same levels.
        for (int k = 0; k < nW; ++k) EXPECT_NEAR(after[k], updated.at("WLEV").reals()[k], 1e-6f) << k;
        for (int k = 0; k < nY; ++k) EXPECT_NEAR(after[nW + k], updated.at("PLEV").reals()[k], 1e-6f) << k;
    }
};

// The flags and pointers of the VARS variables; before the simulation the database's prices
// and excess supply (the start of the first subinterval, not of a later one); after it the
// levels solution's prices W and PY and an excess supply of 0, to 5 figures: the shipped
// Gragg 2, 4, 6 of a 20 % rise of toil in dale, and a 40 % rise over two subintervals with
// automatic accuracy.
TEST_F(trade_levels_results, gragg_writes_the_levels_before_and_after) {
    const levels_model m(read_database(headers("trade.har")));
    const struct {
        std::string name;
        double percent;
        std::string cmf;
    } cases[] = {
        {"gragg", 20.0, test_support::read_file(std::string(TRADE_EXAMPLE_DIR) + "/gragg.cmf")},
        {"twosub", 40.0,
         command_file("twosub", "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 40 ;\n",
                      "subintervals = 2 ;\nautomatic accuracy = yes ;\naccuracy figures = 5 ;\n"
                      "accuracy percent = 100 ;\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> e;
        const std::vector<double> z1 = more_toil(m, c.percent, e);
        ASSERT_FALSE(z1.empty());
        const auto r = run(c.name, c.cmf);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        expect_levels(headers(c.name + ".sl4"), z1, headers(c.name + "-upd.har"));
    }
}

// Block records (debug switch 184) carry the levels bit for bit as the header-array style
// does, with the accumulated linear solution LINS; the header-array file gets that solution
// as LINA with debug switch 116: every component of the result variables, the endogenous ones
// as CUMS has them and the shocked one at its shock.
TEST_F(trade_levels_results, both_styles_carry_the_same_levels) {
    const auto ha = gragg("levha", "", {"-deb=116"});
    ASSERT_TRUE(ha.contains("LINA") && ha.contains("LEVB") && ha.contains("LEVA") && ha.contains("CUMS"));
    EXPECT_TRUE(ha.at("LINA").has("longname Linear solution accumulated (including shocked components)"));
    const std::vector<std::string> records = gragg_blocks("lev4b");
    for (const char* tag : {"LV61", "LVOK", "LINS", "LEVB", "LEVA", "STLV"}) {
        EXPECT_NE(std::find(records.begin(), records.end(), tag), records.end()) << tag;
    }
    EXPECT_EQ(std::find(records.begin(), records.end(), "PLEV"), records.end());
    EXPECT_EQ(run_after(records, "LEVB"), ha.at("LEVB").reals());
    EXPECT_EQ(run_after(records, "LEVA"), ha.at("LEVA").reals());
    const std::vector<float> lina = ha.at("LINA").reals();
    EXPECT_EQ(run_after(records, "LINS"), lina);

    // LINA against CUMS and the shock, variable by variable.
    const std::vector<std::string> names = ha.at("VARS").texts();
    const std::vector<std::string>& sizes = ha.at("VNCP").values;
    const std::vector<std::string>& retained = ha.at("ORND").values;
    const std::vector<float> cumulative = ha.at("CUMS").reals();
    std::size_t at = 0, c = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::size_t n = std::stoul(sizes[k]);
        ASSERT_LE(at + n, lina.size());
        for (std::size_t j = 0; j < n; ++j) {
            if (std::stoul(retained[k]) == n) {
                ASSERT_LT(c, cumulative.size());
                EXPECT_EQ(lina[at + j], cumulative[c++]) << names[k] << " " << j + 1;
            } else if (names[k] == "supf") {
                EXPECT_EQ(lina[at + j], j == static_cast<std::size_t>(at_fs(0, 0)) ? 20.0f : 0.0f) << j + 1;
            }
        }
        at += n;
    }
    EXPECT_EQ(at, lina.size());
    EXPECT_EQ(c, cumulative.size());
    // Without the switch there is no LINA.
    EXPECT_FALSE(gragg("nolina").contains("LINA"));
}

// "levels results = no ;": the run ends as well, without a levels header.
TEST_F(trade_levels_results, levels_results_off_writes_none) {
    const auto off = gragg("levoff", "levels results = no ;\n");
    ASSERT_TRUE(off.contains("CUMS"));
    for (const std::string& name : levels_headers) EXPECT_FALSE(off.contains(name)) << name;
    EXPECT_FALSE(off.contains("LINA"));
    const std::vector<std::string> records = gragg_blocks("levoff4b", "levels results = no ;\n");
    ASSERT_NE(std::find(records.begin(), records.end(), "CUMS"), records.end());
    for (const char* tag : {"LV61", "LVOK", "LINS", "LEVB", "LEVA", "STLV"}) {
        EXPECT_EQ(std::find(records.begin(), records.end(), tag), records.end()) << tag;
    }
}

}  // namespace
