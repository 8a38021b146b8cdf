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

const strings wares = {"bread", "nails", "songs"};
const strings kinds = {"basic", "fancy"};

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

// The model's input file. MADE is labelled with its sets and elements; SENT holds the
// shipped rows only; KNDS names the kind of each ware.
struct database {
    strings zones = {"hill", "vale", "coast"};
    strings ship = {"bread", "nails"};
    strings haul = {"nails", "songs"};
    std::vector<float> made = {10, 20, 30, 5, 0, 15, 1, 2, 3};  // WARE x ZONE
    std::vector<float> sent = {4, 8, 1, 0, 0.5f, 1};          // SHIP x ZONE
    strings kind_of = {"basic", "fancy", "fancy"};
    strings made_zone_labels;       // element labels of ZONE on MADE (default: zones)
    std::set<std::string> omit;  // headers left out

    float made_at(std::size_t c, std::size_t r) const { return made[c + r * wares.size()]; }

    std::string json() const {
        using har_test::json_reals;
        using har_test::json_texts;
        const auto names = [](const std::string& header, const strings& values) {
            return R"({"name":")" + header + R"(","layout":"1C","dims":[)" + std::to_string(values.size()) +
                   R"(],"strlen":12,"values":)" + json_texts(values) + "}";
        };
        const strings labels = made_zone_labels.empty() ? zones : made_zone_labels;
        const std::map<std::string, std::string> headers = {
            {"ZONS", names("ZONS", zones)},
            {"SHPS", names("SHPS", ship)},
            {"HAUL", names("HAUL", haul)},
            {"MADE", R"({"name":"MADE","layout":"RE","type":"r","coefficient":"MADE","longname":"Value of the wares made",)"
                    R"("dims":[3,)" + std::to_string(zones.size()) + R"(],"sets":[)"
                    R"({"name":"WARE","status":"k","elements":)" + json_texts(wares) + "}," +
                    R"({"name":"ZONE","status":"k","elements":)" + json_texts(labels) + "}]," +
                    R"("values":)" + json_reals(made) + "}"},
            {"SENT", R"({"name":"SENT","layout":"2R","type":"r","dims":[)" + std::to_string(ship.size()) + "," +
                         std::to_string(zones.size()) + R"(],"values":)" + json_reals(sent) + "}"},
            {"KNDS", names("KNDS", kind_of)},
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
    std::vector<float> zone_made, zone_part, sent_part, kind_made, stock;
    strings pairs, kept, both, either, mixed, kind_of;

    explicit expected(const database& d) {
        const std::size_t nr = d.zones.size();
        for (std::size_t r = 0; r < nr; ++r) {
            double sum = 0.0;
            for (std::size_t c = 0; c < wares.size(); ++c) sum += d.made_at(c, r);
            zone_made.push_back(static_cast<float>(sum));
        }
        const auto quotient = [](float x, float y) { return y == 0.0f ? 0.0f : static_cast<float>(double(x) / y); };
        for (std::size_t r = 0; r < nr; ++r) {
            for (std::size_t c = 0; c < wares.size(); ++c) zone_part.push_back(quotient(d.made_at(c, r), zone_made[r]));
            for (std::size_t t = 0; t < d.ship.size(); ++t) {
                sent_part.push_back(quotient(d.sent[t + r * d.ship.size()], d.made_at(position(wares, d.ship[t]), r)));
            }
            for (const auto& a : kinds) {
                double sum = 0.0;
                for (std::size_t c = 0; c < wares.size(); ++c) {
                    if (d.kind_of[c] == a) sum += d.made_at(c, r);
                }
                kind_made.push_back(static_cast<float>(sum));
            }
            for (int t = 1; t <= 4; ++t) stock.push_back(zone_made[r] * static_cast<float>(t));
        }
        for (const auto& c : wares) {
            if (position(d.ship, c) == d.ship.size()) kept.push_back(c);
        }
        either = d.ship;
        for (const auto& t : d.ship) {
            if (position(d.haul, t) < d.haul.size()) both.push_back(t);
        }
        for (const auto& m : d.haul) {
            if (position(d.ship, m) == d.ship.size()) either.push_back(m);
        }
        pairs = product_names(wares, "WARE", d.zones, "ZONE");
        for (const auto& m : d.kind_of) kind_of.push_back(std::to_string(position(kinds, m) + 1));
        mixed = wares;
        mixed.insert(mixed.end(), d.zones.begin(), d.zones.end());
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
    for (const std::string m : {"Beginning the preliminary pass (aimed at sets and subsets).", "Set 'KEPT'",
                                "'SHIP' as a subset of 'WARE'", "Reading the values of set mapping 'KINDOF'",
                                "Beginning the reads, formulas (etc).", "Reading MADE(WARE,ZONE)",
                                "Reading SENT(SHIP,ZONE)", "Formula for 'SENTPART'", "Writing PART(\"bread\",ZONE)",
                                "Writing elements of set \"PAIR\"", "Displaying ZONEMADE(ZONE)",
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
    EXPECT_EQ(written, (strings{"BOTH", "ETHR", "FSPN", "KEPT", "KMDE", "KNDW", "MIXD", "PMDE", "PRST", "PRT", "PRTB",
                                "SPAN", "SPRT", "STCK"}));

    ASSERT_TRUE(h.contains("PRT")) << r.out;
    EXPECT_TRUE(h["PRT"].has("set WARE k bread,nails,songs")) << h["PRT"].head;
    EXPECT_TRUE(h["PRT"].has("set ZONE k hill,vale,coast"));
    EXPECT_TRUE(h["PRT"].has("coefficient PART"));
    EXPECT_TRUE(h["PRT"].has("longname Parts of the zone's value"));
    expect_reals(h["PRT"].reals(), e.zone_part, "PRT");

    // Over the subset SHIP: the shipped rows only, labelled with SHIP.
    EXPECT_TRUE(h["SPRT"].has("set SHIP k bread,nails")) << h["SPRT"].head;
    expect_reals(h["SPRT"].reals(), e.sent_part, "SPRT");

    // One element of WARE: the bread row.
    std::vector<float> bread;
    for (std::size_t r2 = 0; r2 < d.zones.size(); ++r2) bread.push_back(e.zone_part[r2 * wares.size()]);
    expect_reals(h["PRTB"].reals(), bread, "PRTB");
    EXPECT_TRUE(h["PRTB"].has("set WARE e bread#1")) << h["PRTB"].head;

    expect_reals(h["KMDE"].reals(), e.kind_made, "KMDE");
    EXPECT_TRUE(h["KMDE"].has("set KIND k basic,fancy"));
    expect_reals(h["PMDE"].reals(), d.made, "PMDE");
    EXPECT_TRUE(h["PMDE"].has("set PAIR k " + [&] {
        std::string s;
        for (const auto& n : e.pairs) s += (s.empty() ? "" : ",") + n;
        return s;
    }()));
    expect_reals(h["STCK"].reals(), e.stock, "STCK");
    EXPECT_TRUE(h["STCK"].has("set SPAN k t[0],t[1],t[2],t[3]"));

    // The mapping as the positions of the names read, and the sets as element lists.
    EXPECT_TRUE(h["KNDW"].has("longname Mapping KINDOF from WARE(3) to KIND(2)")) << h["KNDW"].head;
    EXPECT_EQ(h["KNDW"].values, e.kind_of);
    EXPECT_EQ(h["PRST"].texts(), e.pairs);
    EXPECT_EQ(h["KEPT"].texts(), e.kept);
    EXPECT_EQ(h["BOTH"].texts(), e.both);
    EXPECT_EQ(h["ETHR"].texts(), e.either);
    EXPECT_EQ(h["MIXD"].texts(), e.mixed);
    EXPECT_EQ(h["SPAN"].texts(), (strings{"t[0]", "t[1]", "t[2]", "t[3]"}));
    EXPECT_EQ(h["FSPN"].texts(), (strings{"t0", "t1", "t2", "t3"}));  // a plain copy loses the brackets

    // The DISPLAY prints the totals on the Display file.
    const std::string display = test_support::read_file(dir.file("run.dis"));
    EXPECT_TRUE(contains(display, "Display of (all of) 'ZONEMADE(ZONE)'.")) << display;
    for (std::size_t k = 0; k < d.zones.size(); ++k) {
        EXPECT_TRUE(contains(display, d.zones[k])) << display;
        EXPECT_TRUE(contains(display, std::to_string(e.zone_made[k]))) << e.zone_made[k] << "\n" << display;
    }
}

// Problems the run only warns about: values out of range without a range-test statement
// (MADE below 0, and the PART computed from it), and element names that differ from the
// model's once the Command file makes that check a warning. The run completes and writes.
TEST(test_model_warnings, let_the_run_complete) {
    struct row {
        std::string what;
        std::function<void(database&)> change;
        std::string cmf;
        strings messages;
    };
    const std::vector<row> rows = {
        {"values out of range", [](database& d) { d.made[4] = -5.0f; }, good_cmf,
         {"%% Test that initial values of MADE GE 0 fails since", "MADE(\"nails\",\"vale\")=-5.000000",
          "PART(\"nails\",\"vale\")=-0.3333333", "%%WARNING. There have been 2 range-check warnings."}},
        {"element names on file", [](database& d) { d.made_zone_labels = {"hill", "vale", "xxx"}; },
         good_cmf + "check-on-read elements = warn ;\n",
         {"(%%WARNING.  Element info mismatch reading from header 'MADE')", "(There was 1 general warning.)"}},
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
        expect_reals(headers_of(dir.str(), "output.har")["PRT"].reals(), expected(d).zone_part, "PRT");
    }
}

// The sets defined by expressions follow the sets read: difference in the order of WARE,
// intersection in the order of SHIP, union SHIP then the new elements of HAUL.
TEST(test_model_sets, expressions_follow_the_sets_read) {
    struct row {
        strings ship, haul, zones;
    };
    const strings zones = {"hill", "vale", "coast"};
    const std::vector<row> rows = {
        {{"songs", "bread"}, {"bread"}, zones},
        {{"bread", "nails", "songs"}, {"songs"}, zones},            // nothing kept at home
        {{"nails"}, {"bread", "songs"}, zones},                      // nothing both shipped and hauling
        {{"bread"}, {"nails"}, {"uplands", "lowland", "z3fens"}},  // product names with coded zones
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.ship.front() + " " + c.haul.front());
        test_support::scratch_dir dir;
        database d;
        d.ship = c.ship;
        d.haul = c.haul;
        d.zones = c.zones;
        d.sent.clear();
        for (std::size_t r = 0; r < d.zones.size(); ++r) {
            for (const auto& t : c.ship) d.sent.push_back(d.made_at(position(wares, t), r) / 2);
        }
        const auto r = run_model(dir, d);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const expected e(d);
        auto h = headers_of(dir.str(), "output.har");
        EXPECT_EQ(h["KEPT"].texts(), e.kept);
        EXPECT_EQ(h["BOTH"].texts(), e.both);
        EXPECT_EQ(h["ETHR"].texts(), e.either);
        EXPECT_EQ(h["PRST"].texts(), e.pairs);
        expect_reals(h["SPRT"].reals(), e.sent_part, "SPRT");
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
        {"missing header", [](database& d) { d.omit.insert("SENT"); }, good_cmf,
         {"There is no header \"SENT\" on the file.", "(E-HEADER NOT FOUND)"}},
        {"wrong element names", [](database& d) { d.made_zone_labels = {"hill", "vale", "xxx"}; }, good_cmf,
         {"is 'xxx' but", "expected 'coast'.", "(Element information mismatch reading from header 'MADE')",
          "(E:Check-on-read fatal error)"}},
        {"bad Command-file statement", none, good_cmf + "file INPUT input.har ;\n",
         {"%% Unexpected input 'input.har'", "(E-Error in command file input)"}},
        {"subset element not in its big set", [](database& d) { d.ship = {"bread", "cars"}; }, good_cmf,
         {"element 'cars' of set 'SHIP' is not", "(E-Subset declaration not satisfied)"}},
        {"sets of a disjoint union overlap", [](database& d) { d.zones = {"hill", "bread", "coast"}; }, good_cmf,
         {"since element \"bread\" is in both sets.", "(E-Sets not disjoint)"}},
        {"duplicate element", [](database& d) { d.zones = {"hill", "hill", "coast"}; }, good_cmf,
         {"Element numbers 1 and 2 are the same 'hill' (ignoring case).", "(E-Duplicate names)"}},
        {"mapping to an unknown element", [](database& d) { d.kind_of = {"basic", "junk", "fancy"}; }, good_cmf,
         {"%% The element 'junk' is not in the codomain of", "(E-Element not in codomain)"}},
        {"mapping not onto", [](database& d) { d.kind_of = {"fancy", "fancy", "fancy"}; }, good_cmf,
         {"maps onto element \"basic\" of set \"KIND\".", "(E-Mapping KINDOF       is not onto)"}},
        // A computed value is tested when its coefficient is freed after its last use; the
        // values read at the end of the model (vale all negative keeps its PARTs in range).
        {"range check of a computed value", [](database& d) { d.made[4] = -5.0f; }, range_yes,
         {"%% Test that initial values of PART GE 0 fails since", "PART(\"nails\",\"vale\")=-0.3333333",
          "(E-Range test failed)"}},
        {"range check of a value read", [](database& d) { d.made[3] = -5.0f, d.made[4] = -1.0f, d.made[5] = -4.0f; },
         range_yes, {"%% Test that initial values of MADE GE 0 fails since", "MADE(\"bread\",\"vale\")=-5.000000",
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
    d.sent[3] = 2.0f;  // SENT("nails","vale") over MADE("nails","vale") = 0
    const auto r = run(d);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    for (const std::string m :
         {"%% Error doing formula for coefficient \"SENTPART\",", "at line 30 in the MIR file.",
          "Division of a nonzero by zero when this is not allowed.", "nonzero numerator=2.000000",
          "index \"t\" from set \"SHIP\", value \"nails\" (element 2)",
          "index \"r\" from set \"ZONE\", value \"vale\" (element 2)",
          "(ALL,t,SHIP) (ALL,r,ZONE) SENTPART(t,r) = SENT(t,r) / MADE(t,r)", "(E-Unexpected division of nonzero by zero)",
          "(Ran with error so deleting new file output.har)", "(The program terminated with an error.)"}) {
        EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
    }
    EXPECT_EQ(line_after(r.out, "Expression for numerator is:"), "SENT(t,r)");
    EXPECT_EQ(line_after(r.out, "Expression for the denominator is:"), "MADE(t,r)");
    EXPECT_FALSE(fs::exists(dir.file("output.har")));
    auto values = headers_of(dir.str(), "run-assert-arith-fail.har");
    EXPECT_TRUE(values["0001"].has("longname Values of MADE"));
    expect_reals(values["0001"].reals(), d.made, "MADE");
    EXPECT_TRUE(values["0002"].has("longname Values of SENT"));
    // SENT is held over WARE: the row kept at home stays 0.
    std::vector<float> sent;
    for (std::size_t k = 0; k < d.zones.size(); ++k) sent.insert(sent.end(), {d.sent[2 * k], d.sent[2 * k + 1], 0.0f});
    expect_reals(values["0002"].reals(), sent, "SENT");
}

}  // namespace
