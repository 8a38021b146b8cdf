// The driver's test model (programs/driver_test_model.cpp, description source
// models/test_sets) run end to end as a user runs it: a Command file, a header-array
// database written here by the independent writer, the description files beside the
// binary. What the model writes is read back by the independent reader and compared with
// values worked out here from the inputs and the model's formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;

const strings com = {"food", "mfg", "svces"};
const strings agg = {"prim", "other"};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The first non-blank line after the first line that ends with `line`, without its
// leading blanks.
std::string line_after(const std::string& text, const std::string& line) {
    const strings lines = test_support::lines_of(text);
    auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.ends_with(line); });
    if (at == lines.end()) return "";
    at = std::find_if(at + 1, lines.end(), [](const std::string& l) { return l.find_first_not_of(' ') != l.npos; });
    return at == lines.end() ? "" : at->substr(at->find_first_not_of(' '));
}

std::size_t position(const strings& list, const std::string& name) {
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), name) - list.begin());
}

// The model's input file. VOM is labelled with its sets and elements; EXPO holds the
// traded rows only; MAP names the aggregate of each commodity.
struct database {
    strings reg = {"usa", "eu", "row"};
    strings trad = {"food", "mfg"};
    strings marg = {"mfg", "svces"};
    std::vector<float> vom = {10, 20, 30, 5, 0, 15, 1, 2, 3};  // COM x REG
    std::vector<float> expo = {4, 8, 1, 0, 0.5f, 1};          // TRAD x REG
    strings map = {"prim", "other", "other"};
    strings vom_reg_labels;       // element labels of REG on VOM (default: reg)
    std::set<std::string> omit;  // headers left out

    float vom_at(std::size_t c, std::size_t r) const { return vom[c + r * com.size()]; }

    std::string json() const {
        using har_test::json_reals;
        using har_test::json_texts;
        const auto names = [](const std::string& header, const strings& values) {
            return R"({"name":")" + header + R"(","layout":"1C","dims":[)" + std::to_string(values.size()) +
                   R"(],"strlen":12,"values":)" + json_texts(values) + "}";
        };
        const strings labels = vom_reg_labels.empty() ? reg : vom_reg_labels;
        const std::map<std::string, std::string> headers = {
            {"H1", names("H1", reg)},
            {"H2", names("H2", trad)},
            {"H3", names("H3", marg)},
            {"VOM", R"({"name":"VOM","layout":"RE","type":"r","coefficient":"VOM","longname":"Value of output",)"
                    R"("dims":[3,)" + std::to_string(reg.size()) + R"(],"sets":[)"
                    R"({"name":"COM","status":"k","elements":)" + json_texts(com) + "}," +
                    R"({"name":"REG","status":"k","elements":)" + json_texts(labels) + "}]," +
                    R"("values":)" + json_reals(vom) + "}"},
            {"EXPO", R"({"name":"EXPO","layout":"2R","type":"r","dims":[)" + std::to_string(trad.size()) + "," +
                         std::to_string(reg.size()) + R"(],"values":)" + json_reals(expo) + "}"},
            {"MAP", names("MAP", map)},
        };
        strings items;
        for (const auto& [name, item] : headers) {
            if (!omit.contains(name)) items.push_back(item);
        }
        return har_test::json_list(items);
    }
};

using har_test::dumped;
using har_test::headers_of;

// Names of the product of sets named n1 and n2 (first factor fastest): the two names joined
// by "_" when they fit 12 characters, else a factor set's names coded as its initial and
// the element number (leaving out a name's own copy of that code), cut to its share.
strings product_names(const strings& s1, const std::string& n1, const strings& s2, const std::string& n2) {
    const auto longest = [](const strings& s) {
        std::size_t n = 0;
        for (const auto& e : s) n = std::max(n, e.size());
        return n;
    };
    const std::size_t len1 = longest(s1), len2 = longest(s2);
    std::size_t ch1 = len1, ch2 = len2;
    bool code1 = false, code2 = false;
    if (len1 + len2 > 11) {
        if (len1 <= 5) {
            code2 = true, ch2 = 11 - len1;
        } else if (len2 <= 5) {
            code1 = true, ch1 = 11 - len2;
        } else {
            code1 = code2 = true, ch1 = 6, ch2 = 5;
        }
    }
    const auto part = [](const std::string& name, std::size_t k, const std::string& set, bool coded,
                         std::size_t width) {
        std::string p = name;
        if (coded) {
            const std::string c = std::string(1, set[0]) + std::to_string(k + 1);
            std::string head = name.substr(0, c.size());
            std::transform(head.begin(), head.end(), head.begin(), ::toupper);
            p = (head == c ? c + name.substr(c.size()) : c + name).substr(0, 12);
        }
        return p.substr(0, width);
    };
    strings out;
    for (std::size_t j = 0; j < s2.size(); ++j) {
        for (std::size_t k = 0; k < s1.size(); ++k) {
            out.push_back(part(s1[k], k, n1, code1, ch1) + "_" + part(s2[j], j, n2, code2, ch2));
        }
    }
    return out;
}

// What the model computes, worked out from the database.
struct expected {
    std::vector<float> total, share, xshr, aggvom, kap;
    strings cr, ntrad, tm, tum, alls, map;

    explicit expected(const database& d) {
        const std::size_t nr = d.reg.size();
        for (std::size_t r = 0; r < nr; ++r) {
            double sum = 0.0;
            for (std::size_t c = 0; c < com.size(); ++c) sum += d.vom_at(c, r);
            total.push_back(static_cast<float>(sum));
        }
        const auto quotient = [](float x, float y) { return y == 0.0f ? 0.0f : static_cast<float>(double(x) / y); };
        for (std::size_t r = 0; r < nr; ++r) {
            for (std::size_t c = 0; c < com.size(); ++c) share.push_back(quotient(d.vom_at(c, r), total[r]));
            for (std::size_t t = 0; t < d.trad.size(); ++t) {
                xshr.push_back(quotient(d.expo[t + r * d.trad.size()], d.vom_at(position(com, d.trad[t]), r)));
            }
            for (const auto& a : agg) {
                double sum = 0.0;
                for (std::size_t c = 0; c < com.size(); ++c) {
                    if (d.map[c] == a) sum += d.vom_at(c, r);
                }
                aggvom.push_back(static_cast<float>(sum));
            }
            for (int t = 1; t <= 4; ++t) kap.push_back(total[r] * static_cast<float>(t));
        }
        for (const auto& c : com) {
            if (position(d.trad, c) == d.trad.size()) ntrad.push_back(c);
        }
        tum = d.trad;
        for (const auto& t : d.trad) {
            if (position(d.marg, t) < d.marg.size()) tm.push_back(t);
        }
        for (const auto& m : d.marg) {
            if (position(d.trad, m) == d.trad.size()) tum.push_back(m);
        }
        cr = product_names(com, "COM", d.reg, "REG");
        for (const auto& m : d.map) map.push_back(std::to_string(position(agg, m) + 1));
        alls = com;
        alls.insert(alls.end(), d.reg.begin(), d.reg.end());
    }
};

const std::string good_cmf = "file INPUT = input.har ;\nfile OUTPUT = output.har ;\nlog file = run.log ;\n";

// Writes the database and the Command file into dir and runs the model there.
test_support::child_result run_model(const test_support::scratch_dir& dir, const database& d,
                                     const std::string& cmf = good_cmf) {
    har_test::oracle_write(dir.str(), "input.har", d.json());
    std::ofstream(dir.file("run.cmf")) << cmf;
    fs::create_directories(dir.file("tmp"));
    return test_support::run_child(test_support::test_program("driver_test_model"), {"-cmf", "run.cmf"}, dir.str(),
                                   "", {"TEMP=" + dir.file("tmp")});
}

class test_model : public ::testing::Test {
protected:
    test_support::scratch_dir dir;
    test_support::child_result run(const database& d) { return run_model(dir, d); }
    std::map<std::string, dumped> output() { return headers_of(dir.str(), "output.har"); }
};

void expect_reals(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_FLOAT_EQ(got[k], want[k]) << what << " value " << k + 1;
}

TEST_F(test_model, runs_to_the_end_and_writes_what_the_formulas_give) {
    const database d;
    const auto r = run(d);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    // The statements as they run: sets in the preliminary pass, then reads, formulas, writes.
    for (const std::string m : {"Beginning the preliminary pass (aimed at sets and subsets).", "Set 'NTRAD'",
                                "'TRAD' as a subset of 'COM'", "Reading the values of set mapping 'MAP'",
                                "Beginning the reads, formulas (etc).", "Reading VOM(COM,REG)",
                                "Reading EXPO(TRAD,REG)", "Formula for 'XSHR'", "Writing SHARE(\"food\",REG)",
                                "Writing elements of set \"CR\"", "Displaying TOTAL(REG)",
                                "(The program has completed without error.)"}) {
        EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
    }
    EXPECT_EQ(r.err, "");
    const expected e(d);
    auto h = output();
    strings written;
    for (const auto& [name, header] : h) {
        if (!name.starts_with("XX")) written.push_back(name);  // creation information aside
    }
    EXPECT_EQ(written, (strings{"AGGV", "ALLS", "CRST", "CRV", "KAP", "MAPW", "NTRD", "SHR", "SHRF", "TIME", "TM",
                                "TUM", "XSHR", "YRS"}));

    ASSERT_TRUE(h.contains("SHR")) << r.out;
    EXPECT_TRUE(h["SHR"].has("set COM k food,mfg,svces")) << h["SHR"].head;
    EXPECT_TRUE(h["SHR"].has("set REG k usa,eu,row"));
    EXPECT_TRUE(h["SHR"].has("coefficient SHARE"));
    EXPECT_TRUE(h["SHR"].has("longname Shares of output"));
    expect_reals(h["SHR"].reals(), e.share, "SHR");

    // Over the subset TRAD: the traded rows only, labelled with TRAD.
    EXPECT_TRUE(h["XSHR"].has("set TRAD k food,mfg")) << h["XSHR"].head;
    expect_reals(h["XSHR"].reals(), e.xshr, "XSHR");

    // One element of COM: the food row.
    std::vector<float> food;
    for (std::size_t r2 = 0; r2 < d.reg.size(); ++r2) food.push_back(e.share[r2 * com.size()]);
    expect_reals(h["SHRF"].reals(), food, "SHRF");
    EXPECT_TRUE(h["SHRF"].has("set COM e food#1")) << h["SHRF"].head;

    expect_reals(h["AGGV"].reals(), e.aggvom, "AGGV");
    EXPECT_TRUE(h["AGGV"].has("set AGG k prim,other"));
    expect_reals(h["CRV"].reals(), d.vom, "CRV");
    EXPECT_TRUE(h["CRV"].has("set CR k " + [&] {
        std::string s;
        for (const auto& n : e.cr) s += (s.empty() ? "" : ",") + n;
        return s;
    }()));
    expect_reals(h["KAP"].reals(), e.kap, "KAP");
    EXPECT_TRUE(h["KAP"].has("set TIME k t[0],t[1],t[2],t[3]"));

    // The mapping as the positions of the names read, and the sets as element lists.
    EXPECT_TRUE(h["MAPW"].has("longname Mapping MAP from COM(3) to AGG(2)")) << h["MAPW"].head;
    EXPECT_EQ(h["MAPW"].values, e.map);
    EXPECT_EQ(h["CRST"].texts(), e.cr);
    EXPECT_EQ(h["NTRD"].texts(), e.ntrad);
    EXPECT_EQ(h["TM"].texts(), e.tm);
    EXPECT_EQ(h["TUM"].texts(), e.tum);
    EXPECT_EQ(h["ALLS"].texts(), e.alls);
    EXPECT_EQ(h["TIME"].texts(), (strings{"t[0]", "t[1]", "t[2]", "t[3]"}));
    EXPECT_EQ(h["YRS"].texts(), (strings{"t0", "t1", "t2", "t3"}));  // a plain copy loses the brackets

    // The DISPLAY prints the totals on the Display file.
    const std::string display = test_support::read_file(dir.file("run.dis"));
    EXPECT_TRUE(contains(display, "Display of (all of) 'TOTAL(REG)'.")) << display;
    for (std::size_t k = 0; k < d.reg.size(); ++k) {
        EXPECT_TRUE(contains(display, d.reg[k])) << display;
        EXPECT_TRUE(contains(display, std::to_string(e.total[k]))) << e.total[k] << "\n" << display;
    }
}

// Problems the run only warns about: values out of range without a range-test statement
// (VOM below 0, and the SHARE computed from it), and element names that differ from the
// model's once the Command file makes that check a warning. The run completes and writes.
TEST(test_model_warnings, let_the_run_complete) {
    struct row {
        std::string what;
        std::function<void(database&)> change;
        std::string cmf;
        strings messages;
    };
    const std::vector<row> rows = {
        {"values out of range", [](database& d) { d.vom[4] = -5.0f; }, good_cmf,
         {"%% Test that initial values of VOM GE 0 fails since", "VOM(\"mfg\",\"eu\")=-5.000000",
          "SHARE(\"mfg\",\"eu\")=-0.3333333", "%%WARNING. There have been 2 range-check warnings."}},
        {"element names on file", [](database& d) { d.vom_reg_labels = {"usa", "eu", "xxx"}; },
         good_cmf + "check-on-read elements = warn ;\n",
         {"(%%WARNING.  Element info mismatch reading from header 'VOM')", "(There was 1 general warning.)"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        test_support::scratch_dir dir;
        database d;
        c.change(d);
        const auto r = run_model(dir, d, c.cmf);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        for (const auto& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, "(The program has completed without error.)"));
        expect_reals(headers_of(dir.str(), "output.har")["SHR"].reals(), expected(d).share, "SHR");
    }
}

// The sets defined by expressions follow the sets read: difference in the order of COM,
// intersection in the order of TRAD, union TRAD then the new elements of MARG.
TEST(test_model_sets, expressions_follow_the_sets_read) {
    struct row {
        strings trad, marg, reg;
    };
    const strings reg = {"usa", "eu", "row"};
    const std::vector<row> rows = {
        {{"svces", "food"}, {"food"}, reg},
        {{"food", "mfg", "svces"}, {"svces"}, reg},            // nothing left untraded
        {{"mfg"}, {"food", "svces"}, reg},                      // no traded margins
        {{"food"}, {"mfg"}, {"europe", "oceania", "r3asia"}},  // product names with coded regions
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.trad.front() + " " + c.marg.front());
        test_support::scratch_dir dir;
        database d;
        d.trad = c.trad;
        d.marg = c.marg;
        d.reg = c.reg;
        d.expo.clear();
        for (std::size_t r = 0; r < d.reg.size(); ++r) {
            for (const auto& t : c.trad) d.expo.push_back(d.vom_at(position(com, t), r) / 2);
        }
        const auto r = run_model(dir, d);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const expected e(d);
        auto h = headers_of(dir.str(), "output.har");
        EXPECT_EQ(h["NTRD"].texts(), e.ntrad);
        EXPECT_EQ(h["TM"].texts(), e.tm);
        EXPECT_EQ(h["TUM"].texts(), e.tum);
        EXPECT_EQ(h["CRST"].texts(), e.cr);
        expect_reals(h["XSHR"].reals(), e.xshr, "XSHR");
    }
}

// The same model on inputs it must refuse: the run ends with status 1 and its messages,
// and leaves no output file behind.
TEST(test_model_refusals, end_with_status_1_and_no_output) {
    struct row {
        std::string what;
        std::function<void(database&)> change;
        std::string cmf;
        strings messages;
    };
    const auto none = [](database&) {};
    const std::string range_yes = good_cmf + "range test initial values = yes ;\n";
    const std::vector<row> rows = {
        {"missing data file", none, "file INPUT = absent.har ;\nfile OUTPUT = output.har ;\n",
         {"%% UNABLE TO OPEN FILE 'absent.har'.", "(E-File not opened)"}},
        {"missing header", [](database& d) { d.omit.insert("EXPO"); }, good_cmf,
         {"There is no header \"EXPO\" on the file.", "(E-HEADER NOT FOUND)"}},
        {"wrong element names", [](database& d) { d.vom_reg_labels = {"usa", "eu", "xxx"}; }, good_cmf,
         {"is 'xxx' but", "expected 'row'.", "(Element information mismatch reading from header 'VOM')",
          "(E:Check-on-read fatal error)"}},
        {"bad Command-file statement", none, good_cmf + "file INPUT input.har ;\n",
         {"%% Unexpected input 'input.har'", "(E-Error in command file input)"}},
        {"subset element not in its big set", [](database& d) { d.trad = {"food", "cars"}; }, good_cmf,
         {"element 'cars' of set 'TRAD' is not", "(E-Subset declaration not satisfied)"}},
        {"sets of a disjoint union overlap", [](database& d) { d.reg = {"usa", "food", "row"}; }, good_cmf,
         {"since element \"food\" is in both sets.", "(E-Sets not disjoint)"}},
        {"duplicate element", [](database& d) { d.reg = {"usa", "usa", "row"}; }, good_cmf,
         {"Element numbers 1 and 2 are the same 'usa' (ignoring case).", "(E-Duplicate names)"}},
        {"mapping to an unknown element", [](database& d) { d.map = {"prim", "junk", "other"}; }, good_cmf,
         {"%% The element 'junk' is not in the codomain of", "(E-Element not in codomain)"}},
        {"mapping not onto", [](database& d) { d.map = {"other", "other", "other"}; }, good_cmf,
         {"maps onto element \"prim\" of set \"AGG\".", "(E-Mapping MAP          is not onto)"}},
        // A computed value is tested when its coefficient is freed after its last use; the
        // values read at the end of the model (eu all negative keeps its SHAREs in range).
        {"range check of a computed value", [](database& d) { d.vom[4] = -5.0f; }, range_yes,
         {"%% Test that initial values of SHARE GE 0 fails since", "SHARE(\"mfg\",\"eu\")=-0.3333333",
          "(E-Range test failed)"}},
        {"range check of a value read", [](database& d) { d.vom[3] = -5.0f, d.vom[4] = -1.0f, d.vom[5] = -4.0f; },
         range_yes, {"%% Test that initial values of VOM GE 0 fails since", "VOM(\"food\",\"eu\")=-5.000000",
                     "(E-Coeff out of range)"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        test_support::scratch_dir fresh;
        database d;
        c.change(d);
        const auto r = run_model(fresh, d, c.cmf);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "(The program terminated with an error.)")) << r.out << r.err;
        for (const auto& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_FALSE(fs::exists(fresh.file("output.har"))) << r.out;
        EXPECT_FALSE(fs::exists(fresh.file("run-assert-arith-fail.har"))) << r.out;
    }
}

// A nonzero divided by zero where no ZERODIVIDE allows it: the formula's loops finish, the
// arithmetic-error report names the statement, the element, both operands' expressions and
// the whole statement, the values of the coefficients it uses go to the Assert Fail file,
// and the output file that the first WRITE had opened is removed.
TEST_F(test_model, division_by_zero_is_reported_and_ends_the_run) {
    database d;
    d.expo[3] = 2.0f;  // EXPO("mfg","eu") over VOM("mfg","eu") = 0
    const auto r = run(d);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    for (const std::string m :
         {"%% Error doing formula for coefficient \"XSHR\",", "at line 30 in the MIR file.",
          "Division of a nonzero by zero when this is not allowed.", "nonzero numerator=2.000000",
          "index \"t\" from set \"TRAD\", value \"mfg\" (element 2)",
          "index \"r\" from set \"REG\", value \"eu\" (element 2)",
          "(ALL,t,TRAD) (ALL,r,REG) XSHR(t,r) = EXPO(t,r) / VOM(t,r)", "(E-Unexpected division of nonzero by zero)",
          "(Ran with error so deleting new file output.har)", "(The program terminated with an error.)"}) {
        EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
    }
    EXPECT_EQ(line_after(r.out, "Expression for numerator is:"), "EXPO(t,r)");
    EXPECT_EQ(line_after(r.out, "Expression for the denominator is:"), "VOM(t,r)");
    EXPECT_FALSE(fs::exists(dir.file("output.har")));
    auto values = headers_of(dir.str(), "run-assert-arith-fail.har");
    EXPECT_TRUE(values["0001"].has("longname Values of VOM"));
    expect_reals(values["0001"].reals(), d.vom, "VOM");
    EXPECT_TRUE(values["0002"].has("longname Values of EXPO"));
    // EXPO is held over COM: the untraded row stays 0.
    std::vector<float> expo;
    for (std::size_t k = 0; k < d.reg.size(); ++k) expo.insert(expo.end(), {d.expo[2 * k], d.expo[2 * k + 1], 0.0f});
    expect_reals(values["0002"].reals(), expo, "EXPO");
}

}  // namespace
