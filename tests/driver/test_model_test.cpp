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
#include <utility>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/directory_listing.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"
#include "support/table_file_refusal.h"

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
    std::vector<float> sent = {4, 8, 1, 0, 0.5f, 1};            // SHIP x ZONE
    strings kind_of = {"basic", "fancy", "fancy"};
    strings made_zone_labels;    // element labels of ZONE on MADE (default: zones)
    std::string kinds_header;      // KNDS as this JSON item (another type of data); empty: kind_of's names
    bool made_third_argument = false;  // MADE labelled with a third set of one element
    bool made_zone_element = false;    // MADE labels its one zone as an element, not as ZONE
    std::set<std::string> omit;  // headers left out
    // The text data file that BACK (WARE x ZONE) and BACKSUM (ZONE) are read from; empty:
    // the one text_file() writes from back and backsum.
    std::string text_in;
    std::vector<float> back = {1.5f, -2, 3, 0.25f, 5, 6, 7, 8, 9};  // WARE x ZONE
    std::vector<float> backsum = {10, 20, 30};                       // ZONE

    float made_at(std::size_t c, std::size_t r) const { return made[c + r * wares.size()]; }

    // The text data file as a user writes one: a "how much data" line per array, BACK one
    // ware per line (row order), then BACKSUM; comments after "!".
    std::string text_file() const {
        if (!text_in.empty()) return text_in;
        std::ostringstream t;
        t << "! Parts read back by the model\n3 " << zones.size() << " real row_order ;\n";
        for (std::size_t c = 0; c < wares.size(); ++c) {
            for (std::size_t z = 0; z < zones.size(); ++z) t << ' ' << back[c + z * wares.size()];
            t << "  ! " << wares[c] << "\n";
        }
        t << zones.size() << " real ;\n";
        for (const float v : backsum) t << v << ' ';
        t << "\n";
        return t.str();
    }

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
            {"MADE", R"({"name":"MADE","layout":"RE","type":"r","coefficient":"MADE",)"
                     R"("longname":"Value of the wares made",)"
                     R"("dims":[3,)" + std::to_string(zones.size()) + (made_third_argument ? ",1" : "") +
                     R"(],"sets":[)"
                     R"({"name":"WARE","status":"k","elements":)" + json_texts(wares) + "}," +
                     (made_zone_element ? R"({"name":"ZONE","status":"e","element":")" + zones.front() + "\"}"
                                        : R"({"name":"ZONE","status":"k","elements":)" + json_texts(labels) + "}") +
                     (made_third_argument ? R"(,{"name":"ONE","status":"k","elements":["x"]})" : "") + "]," +
                     R"("values":)" + json_reals(made) + "}"},
            {"SENT", R"({"name":"SENT","layout":"2R","type":"r","dims":[)" + std::to_string(ship.size()) + "," +
                         std::to_string(zones.size()) + R"(],"values":)" + json_reals(sent) + "}"},
            {"KNDS", kinds_header.empty() ? names("KNDS", kind_of) : kinds_header},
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

const std::string good_cmf =
    "file INPUT = input.har ;\nfile OUTPUT = output.har ;\nfile TXTIN = in.txt ;\nfile TXTOUT = out.txt ;\n"
    "log file = run.log ;\n";

// Writes the database and the Command file into dir and runs the model there.
test_support::child_result run_model(const test_support::scratch_dir& dir, const database& d,
                                     const std::string& cmf = good_cmf, const strings& more_args = {}) {
    har_test::oracle_write(dir.str(), "input.har", d.json());
    std::ofstream(dir.file("in.txt")) << d.text_file();
    std::ofstream(dir.file("run.cmf")) << cmf;
    fs::create_directories(dir.file("tmp"));
    strings args = {"-cmf", "run.cmf"};
    args.insert(args.end(), more_args.begin(), more_args.end());
    return test_support::run_child(test_support::test_program("driver_test_model"), args, dir.str(), "",
                                   {"TEMP=" + dir.file("tmp")});
}

// The model copied into dir with its table file's bytes changed by `damage`, run there on the
// database `d` and the good Command file.
test_support::child_result run_damaged_copy(const test_support::scratch_dir& dir,
                                            const std::function<void(std::string&)>& damage,
                                            const database& d = database()) {
    const fs::path built(test_support::test_program("driver_test_model"));
    for (const std::string suffix : {".axs", ".axt"}) {
        std::string bytes = test_support::read_file(built.string() + suffix);
        if (suffix == ".axt") damage(bytes);
        std::ofstream(dir.file("driver_test_model" + suffix), std::ios::binary) << bytes;
    }
    fs::copy_file(built, dir.file("driver_test_model"));
    har_test::oracle_write(dir.str(), "input.har", d.json());
    std::ofstream(dir.file("in.txt")) << d.text_file();
    std::ofstream(dir.file("run.cmf")) << good_cmf;
    return test_support::run_child(dir.file("driver_test_model"), {"-cmf", "run.cmf"}, dir.str());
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
    EXPECT_EQ(written, (strings{"BACK", "BKSM", "BOTH", "ETHR", "FSPN", "KEPT", "KMDE", "KNDW", "MIXD", "PMDE",
                                "PRST", "PRT", "PRTB", "SPAN", "SPRT", "STCK"}));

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

// A run traced with "--trace=1" ends with the timing table, before the status line, and
// writes the call graph; a run without the switch prints no table and writes no file.
TEST(test_model_trace, ends_with_the_timing_table_and_the_call_graph) {
    for (const bool traced : {false, true}) {
        SCOPED_TRACE(traced ? "--trace=1" : "no switch");
        test_support::scratch_dir dir;
        const auto r = run_model(dir, database(), good_cmf, traced ? strings{"--trace=1"} : strings{});
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::size_t table = r.out.find("TIMING INFORMATION");
        EXPECT_EQ(table != std::string::npos, traced) << r.out;
        EXPECT_EQ(fs::exists(dir.file("test.callgraph")), traced);
        if (!traced) continue;
        EXPECT_LT(table, r.out.find("(The program has completed without error.)")) << r.out;
        EXPECT_TRUE(contains(r.out, "        SUBROUTINE NAME        | # of calls | Total Time | Self Time")) << r.out;
        const std::string graph = test_support::read_file(dir.file("test.callgraph"));
        EXPECT_TRUE(graph.starts_with("events:Walltime\nsummary:")) << graph;
        EXPECT_TRUE(contains(graph, "fn=(1) MG_PROGRAM\n")) << graph;
        EXPECT_TRUE(contains(graph, "\ncfn=(")) << graph;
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
         {"(%%WARNING.  Element info mismatch reading from header 'MADE' on file 'input.har')",
          "(There was 1 general warning.)"}},
        {"zone names outside the strict style", [](database& d) { d.zones = {"hill", "1abc", "a-b"}; },
         good_cmf + "set elements read style = flexible ;\n",
         {"(Will check set elements read using flexible style syntax.)"}},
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

// The labelling of MADE against the model's: an extra argument is warned of as a set
// mismatch, and as another number of arguments under the exact check; under the exact check
// an element where the model has a set ends the run.
TEST(test_model_check_on_read, exact_mode_counts_arguments_and_tells_sets_from_elements) {
    struct row {
        std::string what;
        std::function<void(database&)> change;
        std::string cmf;
        int status;
        strings messages;
    };
    const auto one_more = [](database& d) { d.made_third_argument = true; };
    const std::string exact = good_cmf + "check-on-read exact = yes ;\n";
    const std::vector<row> rows = {
        {"an extra argument", one_more, good_cmf, 0,
         {"(%%WARNING.  Set info mismatch reading from header 'MADE' on file 'input.har')"}},
        {"an extra argument, exact", one_more, exact, 0,
         {"(%%WARNING.  Number of arguments info mismatch reading from header 'MADE' on file 'input.har')"}},
        {"an element for a set, exact",
         [](database& d) {
             d.zones = {"hill"}, d.made = {10, 20, 30}, d.sent = {4, 8}, d.made_zone_element = true;
         },
         exact, 1,
         {"%% Found element 'hill' at argument 2 on file 'input.har' but\n   expected set 'ZONE'.",
          "(Set/Element information mismatch reading from header 'MADE')", "(E:Check-on-read fatal error)"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        test_support::scratch_dir fresh;
        database d;
        c.change(d);
        const auto r = run_model(fresh, d, c.cmf);
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        for (const auto& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_EQ(fs::exists(fresh.file("output.har")), c.status == 0) << r.out;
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
        {"a mapping's name outside its codomain", [](database& d) { d.kind_of = {"basic", "fancy", "plain"}; },
         good_cmf, {"The element 'plain' is not in the codomain of", "(E-Element not in codomain)"}},
        {"a mapping's names one short", [](database& d) { d.kind_of = {"basic", "fancy"}; }, good_cmf,
         {"Error reading elements for set mapping", "Expected 3 strings at header 'KNDS' but found 2.",
          "(E-Unexpected number of strings)"}},
        {"a mapping's kinds by number where names are read",
         [](database& d) {
             d.kinds_header = R"({"name":"KNDS","layout":"2I","type":"i","dims":[3],"values":["1","2","2"]})";
         },
         good_cmf,
         {" Expected character data, found integer data", "  at header 'KNDS'.",
          "(E-Expected character data, found integer data)"}},
        // New-style headers of logicals and of 64-bit integers: a data problem naming file and header.
        {"a mapping's kinds as logicals where names are read",
         [](database& d) {
             d.kinds_header = R"({"name":"KNDS","layout":"V3","type":"l","dims":[3],"values":["1","0","1"]})";
         },
         good_cmf,
         {" Unexpected data type at header 'KNDS'.",
          " Header 'KNDS' of file 'input.har' holds logical data where the names of set mapping 'KINDOF' are read.",
          "(E-Unexpected data type: l)"}},
        {"a mapping's kinds as 64-bit integers where names are read",
         [](database& d) {
             d.kinds_header = R"({"name":"KNDS","layout":"V3","type":"q","dims":[3],"values":["1","2","2"]})";
         },
         good_cmf,
         {" Header 'KNDS' of file 'input.har' holds 64-bit integer data where the names of set mapping 'KINDOF' "
          "are read.",
          "(E-Unexpected data type: q)"}},
        {"sets of a disjoint union overlap", [](database& d) { d.zones = {"hill", "bread", "coast"}; }, good_cmf,
         {"since element \"bread\" is in both sets.", "(E-Sets not disjoint)"}},
        {"zone name outside the strict style", [](database& d) { d.zones = {"hill", "1abc", "coast"}; }, good_cmf,
         {" Element number 2 \"1abc\" does not begin with a letter.", "\"set elements read style = flexible ;\"",
          "(E-Illegal element name (MIRTA style))"}},
        {"zone name with a character outside the strict style", [](database& d) { d.zones = {"hill", "a-b", "coast"}; },
         good_cmf,
         {" Element number 2 \"a-b\" contains character \"-\".",
          "  Normally characters must be letters, digits, \"_\" or \"@\".", "(E-Illegal element name (MIRTA style))"}},
        {"a set of stated size with another number of names", none,
         good_cmf + "xset ZZ size 4 read elements from file INPUT header \"ZONS\" ;\n",
         {"At header 'ZONS' expected 4 names but found 3.", "(E-Unexpected number of names)"}},
        // Coded product names keep 5 characters: elements 1000 and 10000 of TT both give T1000.
        {"product names that coding cannot tell apart", none,
         good_cmf + "xset LL # l # (abcdefg, abcdefh) ;\nxset (intertemporal) TT # t # (tttttt[1] - tttttt[10000]) ;\n"
                    "xset PP # p # = LL x TT ;\n",
         {"Unable to assign names for elements of Set product.",
          "[Problem occurs with elements \"tttttt1000  \" (number 1000) and",
          "\"tttttt10000 \" (number 10000) of the second set.", "truncated to \"T1000\".]", "(E-Product not set up)"}},
        // A million time indices do not fit 12 characters even without the brackets.
        {"an intertemporal set too large to name", none,
         good_cmf + "xset (intertemporal) HUGE # h # (abcdef[0] - abcdef[999999]) ;\n",
         {"  Intertemporal set 'HUGE' has 1000000 elements: stem 'abcdef' and index cannot fit 12 characters.",
          "(E-ISTEM too long)"}},
        {"duplicate element", [](database& d) { d.zones = {"hill", "hill", "coast"}; }, good_cmf,
         {"Element numbers 1 and 2 are the same 'hill' (ignoring case).", "(E-Duplicate names)"}},
        // Stem and time index cut to 12 characters: elements 3 and 4 would both be period[10000.
        {"time indices cut to one name", none,
         good_cmf + "xset (intertemporal) LATE # periods # (period[99998] - period[100001]) ;\n",
         {"Element numbers 3 and 4 are the same 'period[10000' (ignoring case).", "(E-Duplicate names)"}},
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

// The CVL file is written whole in the first pass; the range test that fails after it removes
// it and says so, as it says so of the output file.
TEST_F(test_model, a_cvl_file_removed_after_the_range_test_is_named) {
    database d;
    d.made[3] = -5.0f, d.made[4] = -1.0f, d.made[5] = -4.0f;
    const auto r = run_model(dir, d, good_cmf + "range test initial values = yes ;\nCVL file = yes ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    for (const std::string m : {"(Writing the Coefficient Values (CVL) file.)", "(E-Coeff out of range)",
                                "(Ran with error so new file run.cvl is not kept.)"}) {
        EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
    }
    EXPECT_FALSE(fs::exists(dir.file("run.cvl")));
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
          "(ALL,t,SHIP) (ALL,r,ZONE) SENTPART(t,r) = SENT(t,r) / MADE(t,r)",
          "(E-Unexpected division of nonzero by zero)",
          "(Ran with error so new file output.har is not kept.)", "(The program terminated with an error.)"}) {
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

// A file of the name the run's answers file takes (the Command file's root + ".rdt") is
// left as it was, and the failure values are still named from the root; the run ends with
// the listing it had before, less the output it removed, plus the log and the values.
TEST_F(test_model, an_existing_answers_file_keeps_the_failure_values_beside_the_command_file) {
    database d;
    d.sent[3] = 2.0f;  // SENT("nails","vale") over MADE("nails","vale") = 0
    std::ofstream(dir.file("run.rdt")) << "not the run's own\n";
    const auto before = test_support::listing(dir.path());
    const auto r = run(d);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(E-Unexpected division of nonzero by zero)")) << r.out;
    auto after = test_support::listing(dir.path());
    EXPECT_EQ(after.at("run.rdt"), before.at("run.rdt"));
    ASSERT_TRUE(after.contains("run-assert-arith-fail.har")) << r.out;
    EXPECT_TRUE(headers_of(dir.str(), "run-assert-arith-fail.har")["0001"].has("longname Values of MADE"));
    for (const std::string made : {"run-assert-arith-fail.har", "run.log", "input.har", "in.txt", "run.cmf", "tmp"}) {
        after.erase(made);
    }
    auto kept = before;
    for (const std::string given : {"input.har", "in.txt", "run.cmf"}) kept.erase(given);
    EXPECT_EQ(after, kept);
}

// The text data files: the model writes PART and ZONEMADE to out.txt and reads BACK and
// BACKSUM from in.txt. A file written here by hand is read as written; the file the model
// wrote, given back to it as its input, brings back the values it wrote.
TEST(test_model_text_files, are_written_and_read_back) {
    const database d;
    test_support::scratch_dir first;
    const auto r = run_model(first, d);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    for (const std::string m : {"(Opened new text file 'out.txt'.)", "Reading BACK(WARE,ZONE)",
                                "Reading BACKSUM(ZONE)", "Writing ZONEMADE(ZONE)"}) {
        EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
    }
    auto h = headers_of(first.str(), "output.har");
    expect_reals(h["BACK"].reals(), d.back, "BACK");
    expect_reals(h["BKSM"].reals(), d.backsum, "BKSM");

    // One ware per line, the zones across, each row labelled; then the zone totals.
    const std::string written = test_support::read_file(first.file("out.txt"));
    for (const std::string line :
         {"\n 3 3  real row_order;\n", "\n! The matrix PART(%1,%2)  with %1 in WARE and %2 in ZONE.",
          "\n! %2=hill            vale            coast\n"
          " 0.16666667      0.25000000      0.16666667    ! %1=bread\n"
          " 0.33333334       0.0000000      0.33333334    ! %1=nails\n"
          " 0.50000000      0.75000000      0.50000000    ! %1=songs\n",
          "\n 3  real ;\n",
          "\n!   hill            vale            coast\n  60.000000       20.000000       6.0000000\n"}) {
        EXPECT_TRUE(contains(written, line)) << line << "\n" << written;
    }

    test_support::scratch_dir second;
    database again = d;
    again.text_in = written;
    const auto r2 = run_model(second, again);
    ASSERT_EQ(r2.exit_status, 0) << r2.out << r2.err;
    const expected e(d);
    h = headers_of(second.str(), "output.har");
    expect_reals(h["BACK"].reals(), e.zone_part, "BACK");
    expect_reals(h["BKSM"].reals(), e.zone_made, "BKSM");
}

// Run without a Command file, the model asks for its files' names; an empty answer for the
// text file TXTIN makes it the terminal, as the question offers, and its READs ask there for
// their values: BACK in row order, one ware a line, then BACKSUM. The run ended "E-AFN problem"
// as an internal error at the first READ.
TEST(test_model_text_files, a_text_file_made_the_terminal_is_read_from_the_terminal) {
    const database d;
    test_support::scratch_dir dir;
    har_test::oracle_write(dir.str(), "input.har", d.json());
    fs::create_directories(dir.file("tmp"));
    // The options (no equations), the Display file, INPUT, OUTPUT, TXTIN the terminal, TXTOUT,
    // then the values of BACK and BACKSUM.
    std::string typed = "neq\n\nrun.dis\ninput.har\noutput.har\n\nout.txt\nr\n";
    for (std::size_t c = 0; c < wares.size(); ++c) {
        for (std::size_t z = 0; z < d.zones.size(); ++z) typed += std::to_string(d.back[c + z * wares.size()]) + " ";
        typed += "\n";
    }
    for (const float v : d.backsum) typed += std::to_string(v) + " ";
    typed += "\n";
    const auto r = test_support::run_child(test_support::test_program("driver_test_model"), {}, dir.str(), typed,
                                           {"TEMP=" + dir.file("tmp")});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "  enter a carriage-return to make this the terminal.")) << r.out;
    EXPECT_FALSE(contains(r.out, "AFN")) << r.out;
    const auto h = headers_of(dir.str(), "output.har");
    expect_reals(h.at("BACK").reals(), d.back, "BACK");
    expect_reals(h.at("BKSM").reals(), d.backsum, "BKSM");
}

// A text data file that holds fewer values than the READ needs ends the run with status 1
// and removes the files the run created.
// Values of a text data file the reader cannot take: a bad value shown under its line, or as
// the word alone when the line is long; more values than the array part holds; a line longer
// than 500 characters. Read from a Command file, each ends the run.
TEST(test_model_text_files, values_the_reader_cannot_take_end_the_run) {
    const std::string head = "3 3 real row_order ;\n";
    struct row {
        std::string what, text;
        strings messages;
    };
    const std::vector<row> rows = {
        {"bad value", head + "1 2 x\n",
         {"\n   1 2 x\n       ?\n  Expecting one or more single precision real numbers.\n"}},
        {"bad value far along a long line", head + "1 2 " + std::string(100, ' ') + "3x\n",
         {"\n   3x\n    ?\n  Expecting one or more single precision real numbers.\n"}},
        {"surplus", head + "1 2 3 4\n", {"  Expecting 3 numbers but found (at least) 4.\n"}},
        {"repeat count past the part", head + "2*1 3*2\n", {"  Expecting 3 numbers but found (at least) 5.\n"}},
        {"line too long", head + "1 2 3" + std::string(500, ' ') + "9\n",
         {" (Reading real data from a text file.)", "  %% Line is too long. Line length should not exceed 500."}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        database d;
        d.text_in = c.text;
        test_support::scratch_dir dir;
        const auto r = run_model(dir, d);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Unexpected input in non-recovery mode)")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("output.har")));
    }
}

TEST(test_model_text_files, a_short_file_ends_the_run) {
    database d;
    d.text_in = "3 3 real row_order ;\n1 2 3\n4 5 6\n";
    test_support::scratch_dir dir;
    const auto r = run_model(dir, d);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    for (const std::string m : {"Reading BACK(WARE,ZONE)", "Error reading from file.",
                                "(Ran with error so new file out.txt is not kept.)",
                                "(The program terminated with an error.)"}) {
        EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
    }
    EXPECT_FALSE(fs::exists(dir.file("output.har")));
    EXPECT_FALSE(fs::exists(dir.file("out.txt")));
}

// Four zones fill a block of the default width, so the row totals get a block of their own
// with the totals-only heading; with a page per display (DPN = no) each display's page ends
// with its body filled, the dashes and the title as footer.
TEST(test_model_display, totals_alone_and_pages_closed_by_their_footers) {
    database d;
    d.zones = {"hill", "vale", "coast", "moor"};
    d.made = {10, 20, 30, 5, 0, 15, 1, 2, 3, 4, 4, 4};
    d.sent = {4, 8, 1, 0, 0.5f, 1, 2, 2};
    d.back.assign(12, 1.0f);
    d.backsum.assign(4, 1.0f);
    test_support::scratch_dir dir;
    const auto r = run_model(dir, d, good_cmf + "DPN = no ;\ndisplay width = 70 ;\nxdisplay MADE ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string dis = test_support::read_file(dir.file("run.dis"));
    const std::string totals = "\n                     ROW\n  ROW                TOTALS\n   1 bread          20.000000\n"
                               "   2 nails          26.000000\n   3 songs          52.000000\n   MATRIX\n"
                               "   TOTAL            98.000000\n";
    const std::size_t at = dis.find(totals);
    ASSERT_NE(at, std::string::npos) << dis;
    // The column totals close the block of the four zones, before the block of the row totals.
    EXPECT_NE(dis.rfind("   TOTALS           60.000000    20.000000     6.000000    12.000000\n", at), std::string::npos);
    // Blank lines to the end of the body, then the footer: the dashes and the title.
    const std::size_t body_end = at + totals.size();
    const std::size_t footer = dis.find_first_not_of('\n', body_end);
    ASSERT_NE(footer, std::string::npos) << dis;
    EXPECT_GT(footer - body_end, 2u);
    EXPECT_EQ(dis.substr(footer), std::string(66, '-') + "\nPage 1 of Display of (all of) 'MADE(WARE,ZONE)'.\n") << dis;
}

// Values shown with no decimals: whole numbers with their point, and an exact zero in the
// general form with its star after the point. Integers are shown 11 wide, with their total.
TEST(test_model_display, no_decimals_star_an_exact_zero_after_its_point) {
    test_support::scratch_dir dir;
    const auto r = run_model(dir, database(), good_cmf + "display decimals = 0 ;\nxdisplay MADE ;\nxdisplay KINDOF ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string dis = test_support::read_file(dir.file("run.dis"));
    EXPECT_TRUE(contains(dis, " No. Name           hill      vale     coast\n"
                              "   1 bread             10.        5.        1.       16.\n"
                              "   2 nails             20.    0.*           2.       22.\n"))
        << dis;
    EXPECT_TRUE(contains(dis, " No.                bread       nails       songs\n"
                              "         1                 1           2           2           5\n"))
        << dis;
}

// Column names in slots of 10 (no decimals): a name of 12 characters is shortened to its
// first 8 and "..", one of exactly 10 fills its slot unshortened.
TEST(test_model_display, a_column_name_too_long_for_its_slot_ends_in_two_dots) {
    database d;
    d.zones = {"hill", "northernvale", "southslope"};
    test_support::scratch_dir dir;
    const auto r = run_model(dir, d, good_cmf + "display decimals = 0 ;\nxdisplay MADE ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string dis = test_support::read_file(dir.file("run.dis"));
    EXPECT_TRUE(contains(dis, " No. Name           hill   northern..southslope\n"
                              "   1 bread             10.        5.        1.       16.\n"))
        << dis;
}

// The Display file of a run with pages of 30 lines, 70 characters wide and one-dimensional
// arrays shown as columns: ZONEMADE over 16 zones.
//
// Worked out from the page rules: a page body holds 30 - 2 (page heading) - 2 = 26 lines
// and at least 9 rows are kept together at a break. The run starts at line 15 of page 1, so
// the display starts a new page: a form feed, "Page 2 of this Display file" and 66 dashes.
// The first page brings the main heading (a line of "+", the title, the size line, a blank)
// and the two submatrix lines, the continuation page only the latter. Values are 12 wide
// with 6 decimals after a 17-character row label; an exact zero is shown in the general
// form with its last digit starred; row 5 repeats row 4 and is replaced by a note. After
// row 6 the page stands at line 18: the 10 rows left would leave fewer than 9 for the next
// page if the page were filled, so row 7 begins page 3. The column totals close the table.
// "NDS = yes ;" leaves the displays out of what the run does (no display is listed, made or
// written) and "NWR = yes ;" the writes; the rest of the run goes on.
TEST(test_model_actions, options_leave_out_the_displays_or_the_writes) {
    struct row {
        std::string statement, left_out, kept;
        bool writes;
    };
    const std::vector<row> rows = {
        {"NDS = yes ;\n", "Displaying ZONEMADE(ZONE)", "Writing PART(\"bread\",ZONE)", true},
        {"NWR = yes ;\n", "Writing PART(\"bread\",ZONE)", "Displaying ZONEMADE(ZONE)", false},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.statement);
        test_support::scratch_dir dir;
        const auto r = run_model(dir, database(), good_cmf + c.statement);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, c.left_out)) << r.out;
        EXPECT_TRUE(contains(r.out, c.kept)) << r.out;
        EXPECT_EQ(contains(r.out, "DISPLAYs\n"), !c.writes) << r.out;
        EXPECT_EQ(contains(r.out, "WRITEs\n"), c.writes) << r.out;
        EXPECT_EQ(fs::exists(dir.file("output.har")), c.writes);
        EXPECT_EQ(fs::exists(dir.file("run.dis")), !c.writes);
    }
}

// Statements that change what the run shows or writes, each against the run without it: the
// echo of each formula (on by default in a run that does not simulate), the processor times of
// its actions, the order of a write to the terminal, the value that the part of a coefficient
// no statement assigns keeps (SENT is read for the shipped wares only; XSNT writes it whole),
// the sparse storage of a header of zeros, a new display page for each coefficient, the width
// of the display's lines, a one-dimensional display as a row or a column, the note of a
// display's row identical to the one above it (bread and nails are made alike here) and the
// element labels of a text file.
TEST(test_model_options, statements_change_what_the_run_shows_or_writes) {
    const std::string extras = "xwrite SENT to file OUTPUT header \"XSNT\" ;\nxwrite PART to terminal ;\n"
                               "xdisplay MADE ;\n";
    struct shown {
        std::string out, display, text;
        std::map<std::string, dumped> headers;
    };
    using seen_of = std::function<std::string(shown&)>;
    struct row {
        std::string statement;
        seen_of seen;
        std::string without, with;
    };
    const auto has = [](const std::string& text, const std::string& part, const char* yes, const char* no) {
        return contains(text, part) ? yes : no;
    };
    const std::vector<row> rows = {
        {"EAA = no ;\n", [&](shown& s) { return has(s.out, "Formula for 'ZONEMADE'", "echoed", "quiet"); }, "echoed",
         "quiet"},
        {"CPU = no ;\n", [&](shown& s) { return has(s.out, "[CPU for reads, formulas etc is ", "timed", "untimed"); },
         "timed", "untimed"},
        {"TWC = yes ;\n", [&](shown& s) { return has(s.out, " real col_order;", "columns", "rows"); }, "rows", "columns"},
        {"initialise coefficients = 7 ;\n",
         [](shown& s) {
             const std::vector<float> v = s.headers["XSNT"].reals();  // songs, the kept ware, third in each zone
             return v.size() == 9 ? std::to_string(v[2]) + " " + std::to_string(v[5]) + " " + std::to_string(v[8]) : "";
         },
         "0.000000 0.000000 0.000000", "7.000000 7.000000 7.000000"},
        {"WHS = no ;\n",
         [](shown& s) {
             const std::string& head = s.headers["XSNT"].head;
             const std::size_t at = head.find("storage=");
             return at == std::string::npos ? head : head.substr(at, 12);
         },
         "storage=SPSE", "storage=FULL"},
        {"D1C = yes ;\n", [&](shown& s) { return has(s.display, "\n No.                 hill         vale         coast\n", "row", "column"); }, "row", "column"},
        {"DOI = yes ;\n", [&](shown& s) { return has(s.display, "NEXT 1 ROWS ARE IDENTICAL WITH ROW 1.", "noted", "quiet"); }, "noted", "quiet"},
        {"DPN = no ;\n",  // a form feed before each of the two displays
         [](shown& s) { return std::to_string(std::count(s.display.begin(), s.display.end(), '\f')); }, "0", "2"},
        {"display width = 70 ;\n",
         [&](shown& s) {
             const std::size_t at = s.display.find("\n+");
             return at == std::string::npos ? "" : std::to_string(s.display.find('\n', at + 1) - at - 1);
         },
         "131", "69"},
        {"NEL = yes ;\n", [&](shown& s) { return has(s.text, "    ! %1=nails\n", "labelled", "bare"); }, "labelled", "bare"},
    };
    database d;
    d.made = {10, 10, 30, 5, 5, 15, 1, 1, 3};
    for (const row& c : rows) {
        SCOPED_TRACE(c.statement);
        for (const bool given : {false, true}) {
            test_support::scratch_dir dir;
            const auto r = run_model(dir, d, good_cmf + (given ? c.statement : "") + extras);
            ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
            shown s{r.out, test_support::read_file(dir.file("run.dis")), test_support::read_file(dir.file("out.txt")),
                    har_test::headers_of(dir.str(), "output.har")};
            EXPECT_EQ(c.seen(s), given ? c.with : c.without) << s.display << s.text;
        }
    }
}

TEST(test_model_display, pages_follow_the_display_settings) {
    database d;
    d.zones.clear();
    d.made.clear();
    for (int z = 1; z <= 16; ++z) {
        d.zones.push_back((z < 10 ? "z0" : "z") + std::to_string(z));
        for (int c = 1; c <= 3; ++c) d.made.push_back(z == 12 ? 0.0f : static_cast<float>(10 * (z == 5 ? 4 : z) + c));
    }
    d.sent.clear();
    for (std::size_t z = 0; z < 16; ++z) d.sent.insert(d.sent.end(), {d.made_at(0, z) / 2, d.made_at(1, z) / 2});
    d.back.assign(48, 1.0f);
    d.backsum.assign(16, 1.0f);
    test_support::scratch_dir dir;
    const auto r = run_model(dir, d, good_cmf + "display length = 30 ;\ndisplay width = 70 ;\nD1C = yes ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;

    const std::string dashes(66, '-');
    const strings want = {
        "\f",
        "Page 2 of this Display file",
        dashes,
        "",
        std::string(69, '+'),
        "Display of (all of) 'ZONEMADE(ZONE)'.",
        " This coefficient is of size 16. real (single) data.",
        "",
        " Next submatrix contains numbers from ZONEMADE(ZONE) part, which are",
        "  positions (1-16) of ZONEMADE(ZONE).",
        "",
        "  COLUMN                1",
        "  ROW",
        "   1 z01            36.000000",
        "   2 z02            66.000000",
        "   3 z03            96.000000",
        "   4 z04           126.000000",
        "                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 4.",
        "   6 z06           186.000000",
        "\f",
        "Page 3 of this Display file",
        dashes,
        "",
        " Next submatrix contains numbers from ZONEMADE(ZONE) part, which are",
        "  positions (1-16) of ZONEMADE(ZONE).",
        "",
        "  COLUMN                1",
        "  ROW",
        "   7 z07           216.000000",
        "   8 z08           246.000000",
        "   9 z09           276.000000",
        "  10 z10           306.000000",
        "  11 z11           336.000000",
        "  12 z12          0.0000*",
        "  13 z13           396.000000",
        "  14 z14           426.000000",
        "  15 z15           456.000000",
        "  16 z16           486.000000",
        "   COLUMN",
        "   TOTALS         3780.000000",
    };
    // Everything from the first form feed on; the lines before it are the file's preamble.
    strings got = test_support::lines_of(test_support::read_file(dir.file("run.dis")));
    got.erase(got.begin(), std::find(got.begin(), got.end(), "\f"));
    for (auto& line : got) line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(got, want);
}

// ZONEMADE over 26 zones as a column, pages of 30 lines: rows 6 to 9 repeat row 5 and rows
// 25 and 26 repeat row 24. Page 2 stands at line 17 after row 5 (as in the run above), and
// each held row leaves fewer rows for the pages after it: at row 9 the 17 rows left would
// leave 8 (fewer than 9) for the next page, so row 9 opens page 3. The rows held before the
// break are noted at the top of the new page, and row 9, though it repeats row 8, is
// printed there; the repeats at the end are noted after the last row. With "DOI = yes ;"
// no row is held and every row is printed.
TEST(test_model_display, rows_held_at_a_page_break_are_noted_on_the_new_page) {
    database d;
    d.zones.clear();
    d.made.clear();
    for (int z = 1; z <= 26; ++z) {
        d.zones.push_back((z < 10 ? "z0" : "z") + std::to_string(z));
        const int key = z >= 6 && z <= 9 ? 5 : z >= 25 ? 24 : z;
        for (int c = 1; c <= 3; ++c) d.made.push_back(static_cast<float>(10 * key + c));
    }
    d.sent.clear();
    for (std::size_t z = 0; z < 26; ++z) d.sent.insert(d.sent.end(), {d.made_at(0, z) / 2, d.made_at(1, z) / 2});
    d.back.assign(78, 1.0f);
    d.backsum.assign(26, 1.0f);
    const auto row_line = [](int row) {
        const int key = row >= 6 && row <= 9 ? 5 : row >= 25 ? 24 : row;
        std::string label = (row < 10 ? "   " : "  ") + std::to_string(row) + (row < 10 ? " z0" : " z") +
                            std::to_string(row);
        std::string value = std::to_string(30 * key + 6) + ".000000";
        return label + std::string(17 - label.size() + 12 - value.size(), ' ') + value;
    };
    for (const bool omit : {false, true}) {
        SCOPED_TRACE(omit ? "DOI = yes" : "notes");
        test_support::scratch_dir dir;
        const auto r = run_model(dir, d,
                                 good_cmf + "display length = 30 ;\ndisplay width = 70 ;\nD1C = yes ;\n" +
                                     (omit ? "DOI = yes ;\n" : ""));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        strings got = test_support::lines_of(test_support::read_file(dir.file("run.dis")));
        got.erase(got.begin(), std::find(got.begin(), got.end(), "\f"));
        for (auto& line : got) line.erase(line.find_last_not_of(' ') + 1);
        const auto at = [&](const std::string& line) {
            return static_cast<std::size_t>(std::find(got.begin(), got.end(), line) - got.begin());
        };
        const std::size_t page3 = at("Page 3 of this Display file");
        ASSERT_LT(page3, got.size()) << test_support::read_file(dir.file("run.dis"));
        // Page 3's heading block ends with the column heading.
        const std::size_t heading = static_cast<std::size_t>(std::find(got.begin() + page3, got.end(), "  ROW") - got.begin());
        ASSERT_LT(heading + 2, got.size());
        if (omit) {
            for (int row = 1; row <= 26; ++row) EXPECT_LT(at(row_line(row)), got.size()) << row;
            EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& l) { return l.find("NEXT ") != l.npos; }), 0);
            continue;
        }
        EXPECT_EQ(got[page3 - 2], row_line(5));  // the last line of page 2, before the form feed
        EXPECT_EQ(got[heading + 1], "                      NEXT 3 ROWS ARE IDENTICAL WITH ROW 5.");
        EXPECT_EQ(got[heading + 2], row_line(9));
        for (int row : {6, 7, 8, 25, 26}) EXPECT_EQ(at(row_line(row)), got.size()) << row;
        const std::size_t end_note = at("                      NEXT 2 ROWS ARE IDENTICAL WITH ROW 24.");
        ASSERT_LT(end_note, got.size());
        EXPECT_EQ(got[end_note - 1], row_line(24));
        EXPECT_EQ(got[end_note + 1], "   COLUMN");
    }
}

// Text data files whose "how much data" line or values the READ cannot take, as a user
// writes them: each run names what it expected and ends with status 1, keeping no new file.
// A control character in the line is only warned of: the run reads on and ends well.
TEST(test_model_text_files, lines_the_read_cannot_take_end_the_run_and_say_why) {
    struct text_case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
        bool no_zones = false;  // ZONE empty: BACK is 3x0
    };
    const std::string rest = "1 2 3\n4 5 6\n7 8 9\n3 real ;\n1 2 3\n";
    const std::vector<text_case> cases = {
        {"integers where reals are read", "3 3 integer row_order ;\n" + rest,
         {"Expected real data but found integer data on the file.", "Line: 3 3 integer row_order ;",
          "(E-Unexpected input in non-recovery mode)"}},
        {"another size", "4 3 real row_order ;\n1 2 3\n4 5 6\n7 8 9\n1 1 1\n3 real ;\n1 2 3\n",
         {"Reading BACK(WARE,ZONE)\n \n  Expecting data of size 3x3 but found\n      data of size 4x3 on the file.\n",
          "(E-Error from RWRI[C]TXSS)"}},
        // An empty dimension is no size of 1 that the comparison may pass over.
        {"a zero among the sizes", "3 0 3 real row_order ;\n" + rest,
         {"Reading BACK(WARE,ZONE)\n \n  Expecting data of size 3x3 but found\n      data of size 3x0x3 on the file.\n",
          "(E-Error from RWRI[C]TXSS)"}},
        {"three values for a 3x0 array", "3 real row_order ;\n1 2 3\n0 real ;\n",
         {"Reading BACK(WARE,ZONE)\n \n  Expecting data of size 3x0 but found\n      data of size 3 on the file.\n",
          "(E-Error from RWRI[C]TXSS)"},
         true},
        {"an order of no meaning", "3 3 real diagonal ;\n" + rest,
         {"When reading \"amount of data\" information from a text file,\n   encountered unexpected word 'diagonal'."}},
        {"no semicolon", "3 3 real row_order\n" + rest,
         {"found an integer after one of order, type etc was specified.", "Line: 1 2 3"}},
        // Sizes of one beyond the first two still count: more than ten cannot be read.
        {"eleven sizes by rows", "3 3 1 1 1 1 1 1 1 1 1 real row_order ;\n" + rest,
         {"The \"how much data\" line on the text file gives 11 sizes; at most 10 can be read.",
          "(E-Not implemented for RDDIM>10 [2])"}},
        {"eleven sizes by columns", "3 3 1 1 1 1 1 1 1 1 1 real col_order ;\n" + rest,
         {"The \"how much data\" line on the text file gives 11 sizes; at most 10 can be read.",
          "(E-Not implemented for RDDIM>10 [1])"}},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        database d;
        d.text_in = c.text;
        if (c.no_zones) {
            d.zones.clear();
            d.made.clear();
            d.sent.clear();
        }
        test_support::scratch_dir dir;
        const auto r = run_model(dir, d);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "Reading BACK(WARE,ZONE)")) << r.out;
        for (const std::string& m : c.lines) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.file("out.txt")));
        EXPECT_FALSE(fs::exists(dir.file("output.har")));
    }
    database d;
    d.text_in = "3 3 real row_order ; \x01\n" + rest;
    test_support::scratch_dir dir;
    const auto r = run_model(dir, d);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "?? The \"how much data\" line contains 1 control characters.\n  %%WARNING. Is this "
                                "really a text file (or perhaps a binary file)?"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(There was 1 general warning.)")) << r.out;
}

// The model's table file damaged in the layout of its new text file TXTOUT (file 4): the run
// is refused as the file is read, naming the file and the header, before any WRITE to the
// text file stops on a layout it cannot write.
TEST(test_model_text_files, a_table_file_without_the_new_text_file_s_layout_is_refused) {
    test_support::scratch_dir dir;
    const auto r = run_damaged_copy(dir, [](std::string& bytes) {
        // Strings follow 16 bytes of a data record; FLTO holds 3 characters a file.
        bytes.replace(test_support::body_after_record(bytes, "FLTO", 2) + 16 + 9, 3, "rwo");
    });
    test_support::expect_table_file_refused(r, "FLTO", dir.file("driver_test_model.axt"),
                                            "entry 4 is \"rwo\", not a layout of a new text file (\"row\", \"col\", "
                                            "\"sse\" or \"sso\")");
    EXPECT_FALSE(fs::exists(dir.file("out.txt")));
}

// The model's table file damaged in the kind of its WRITE of PART to the text file TXTOUT
// (write 15 made "S", all sets, its coefficient number made 0): the program cannot write the
// sets to a text file, and the run ends as the user's error naming the description files, not
// as an internal error.
TEST(test_model_text_files, a_table_file_writing_all_sets_to_a_text_file_is_the_users_error) {
    test_support::scratch_dir dir;
    const auto r = run_damaged_copy(dir, [](std::string& bytes) {
        // Strings follow 16 bytes of a data record, integers 32; WRTP holds 1 character a WRITE.
        bytes.replace(test_support::body_after_record(bytes, "WRTP", 2) + 16 + 14, 1, "S");
        test_support::set_word(bytes, test_support::body_after_record(bytes, "WRCN", 2) + 32 + 14 * 4, 0);
    });
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    for (const std::string& line :
         {" %% Statement 40 of the description files '" + dir.file("driver_test_model") +
              "' writes every set to file \"TXTOUT\", which is not a Header Array file: the files are damaged.",
          std::string("(E-Expect write of all sets to go to HA file)")}) {
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    }
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
}

// The model's table file damaged in the table letter of its first WRITE (WRTB made "S"): a
// table WRITE without columns (WRTN 0) is refused as the file is read, naming the file and the
// header, where the WRITE ended the run as an uncaught exception.
TEST(test_model_tables, a_table_write_without_columns_is_refused) {
    test_support::scratch_dir dir;
    const auto r = run_damaged_copy(dir, [](std::string& bytes) {
        // Strings follow 16 bytes of a data record; WRTB holds 1 character a WRITE.
        bytes.replace(test_support::body_after_record(bytes, "WRTB", 2) + 16, 1, "S");
    });
    test_support::expect_table_file_refused(
        r, "WRTN", dir.file("driver_test_model.axt"),
        "entry 1 is 0, where header 'WRTB' makes the WRITE a table, which has one column or more");
}

// The model's table file damaged to make BACK (coefficient 10, read from the text file) a
// string coefficient (CSTP "s"), read from a text file of three strings of length 5. Strings of
// no length (CSCL -5) are refused as the file is read, naming the file and the header, where
// the read ended as an internal error ("E-Bad string length integers" with ZONE read with no
// elements, "E-Part outside the array" with its three); with a length and ZONE of no elements,
// the three strings on the file have no place in BACK, which is the text file's fault, where
// the read ended as the internal error "E-Not room to read strings".
TEST(test_model_tables, strings_the_table_file_or_the_text_file_cannot_give_are_refused) {
    struct row {
        std::string what;
        bool empty_zone;
        int32_t length;
        std::vector<std::string> lines;  // none: the table file's reader refuses the length
    };
    const std::vector<row> rows = {
        {"no length, ZONE read with no elements", true, -5, {}},
        {"no length, ZONE of three elements", false, -5, {}},
        {"a length, ZONE read with no elements", true, 5,
         {" Expecting data of size 3x0 but found\n      data of size 3 on the file.", "(E-Error from RWRI[C]TXSS)"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        test_support::scratch_dir dir;
        database d;
        if (c.empty_zone) d.zones = {};
        d.text_in = "3 strings length 5 ;\n\"abcde\"\n\"fghij\"\n\"klmno\"\n";
        const auto r = run_damaged_copy(
            dir,
            [&](std::string& bytes) {
                // Strings follow 16 bytes of a data record, integers 32.
                bytes.replace(test_support::body_after_record(bytes, "CSTP", 2) + 16 + 9, 1, "s");
                test_support::set_word(bytes, test_support::body_after_record(bytes, "CSCL", 2) + 32 + 4 * 9, c.length);
            },
            d);
        if (c.lines.empty()) {
            test_support::expect_table_file_refused(r, "CSCL", dir.file("driver_test_model.axt"),
                                                    "entry 10 is -5, the length of the strings of coefficient 'BACK' (a "
                                                    "string coefficient, header CSTP), which is 1 or more");
            continue;
        }
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}

// The model's table file damaged in its first WRITE (statement 20): it writes BACK (WRCN, and
// CSRI lists it), which only statement 42 reads. In the data job's low memory BACK is not yet
// allocated there; only such a file gives that, and the run ends as the user's error naming
// the statement, the coefficient and the header, not as an internal error.
TEST(test_model_low_memory, a_write_before_its_coefficient_has_values_is_the_users_error) {
    test_support::scratch_dir dir;
    const auto r = run_damaged_copy(dir, [](std::string& bytes) {
        // Integers follow 32 bytes of a data record; statement 27's one entry is the 22nd.
        const std::size_t entry = test_support::body_after_record(bytes, "CSRI", 2) + 32 + 8 * 4;
        const std::size_t write = test_support::body_after_record(bytes, "WRCN", 2) + 32;
        int32_t was = 0;
        std::memcpy(&was, bytes.data() + entry, 4);
        ASSERT_EQ(was, 5);
        test_support::set_word(bytes, entry, 10);
        test_support::set_word(bytes, write, 10);
    });
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    for (const std::string& line :
         {std::string(" %% Statement 20 writes or displays coefficient \"BACK\" before any statement gives it values "
                      "(the coefficients of the statements, header CSRI of the auxiliary table file). The description "
                      "files are damaged: make them anew."),
          std::string("(E-Expect this to have been done (brought forward))")}) {
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    }
    EXPECT_FALSE(fs::exists(dir.file("output.har")));
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
}

// The model run on the database in `dir` with description files that the description writer
// makes from the model's source with each text `replaced` by its new one.
test_support::child_result run_described(const test_support::scratch_dir& dir,
                                         const std::vector<std::pair<std::string, std::string>>& replaced,
                                         const std::string& cmf) {
    std::string source = test_support::read_file(TEST_SETS_SOURCE);
    for (const auto& [from, to] : replaced) {
        EXPECT_NE(source.find(from), std::string::npos) << from;
        if (source.find(from) != std::string::npos) source.replace(source.find(from), from.size(), to);
    }
    const auto written = test_support::described_program(DESCRIBE_PROGRAM, dir.str(), "driver_test_model", source,
                                                          "driver_test_model");
    EXPECT_EQ(written.exit_status, 0) << written.out << written.err;
    database d;
    har_test::oracle_write(dir.str(), "input.har", d.json());
    std::ofstream(dir.file("in.txt")) << d.text_file();
    std::ofstream(dir.file("run.cmf")) << cmf;
    return test_support::run_child(dir.file("driver_test_model"), {"-cmf", "run.cmf"}, dir.str());
}

// Description files the description writer makes from the model's source with one statement
// changed so that, in the data job's low memory, a coefficient is used where no statement before
// gives it values: statement 40 a table WRITE whose second column is BACK (read only at
// statement 42; the table's columns come from an extra WRITE after the model's last
// statement, made no table by its letter, which the program never carries out), statement 40 a write of BACK to a new GAMS
// file, statement 14 a write to the terminal of the set mapping KINDOF before its READ, and
// statement 16, the READ of KINDOF that the program's check of the mapping follows, another
// READ. Each ends as the user's error: a WRITE naming the statement, the coefficient and the
// headers that list it, the check naming the coefficient and the description files; each
// ended as the internal error "E-Coeff not allocated".
TEST(test_model_low_memory, a_coefficient_used_before_any_statement_gives_it_values_is_the_users_error) {
    const std::string tprt = R"({"line": 49, "write": "PART", "file": "TXTOUT", "header": "TPRT"})";
    const std::string made = R"({"line": 23, "read": "MADE", "file": "INPUT", "header": "MADE", )"
                             R"("long_name": "Value of the wares made"})";
    const std::string kindof = R"({"line": 25, "read": "KINDOF", "file": "INPUT", "header": "KNDS", )"
                               R"("mapping_names": true})";
    const std::string last = R"({"line": 54, "write": "BACKSUM", "file": "OUTPUT", "header": "BKSM"})";
    const std::string files = R"({"name": "TXTOUT", "kind": "new", "format": "t"})";
    const auto write_line = [](const std::string& statement, const std::string& coefficient,
                               const std::string& lists) {
        return " %% Statement " + statement + " writes or displays coefficient \"" + coefficient +
               "\" before any statement gives it values (" + lists +
               " of the auxiliary table file). The description files are damaged: make them anew.";
    };
    const std::string brought_forward = "(E-Expect this to have been done (brought forward))";
    const std::string statement_lists = "the coefficients of the statements, header CSRI";
    struct change {
        const char* what;
        std::vector<std::pair<std::string, std::string>> replaced;
        std::string cmf;
        std::vector<std::string> lines;
    };
    const std::vector<change> cases = {
        {"a table", {{tprt, R"({"line": 49, "write": "PART", "file": "TXTOUT", "header": "TPRT", )"
                            R"("columns": {"WRTB": "S", "WRTN": 2}})"},
                     {last, last + R"(, {"line": 90, "write": {"table": ["PART", "BACK"]}, "file": "TXTOUT", )"
                                   R"("header": "TTBL", "columns": {"WRTB": "n", "WRVL": "c", "WRTN": 0, "WRAG": [1, 2, 0, 0, 0, 0, 0]}})"}},
         "", {write_line("40", "BACK", "the columns of the table, headers WRTN and WRCV"), brought_forward}},
        {"a GAMS file", {{tprt, R"({"line": 49, "write": "BACK", "file": "GOUT", "header": "TPRT"})"},
                         {files, files + R"(, {"name": "GOUT", "kind": "new", "format": "g"})"}},
         "file GOUT = gout.gms ;\n", {write_line("40", "BACK", statement_lists), brought_forward}},
        {"a set mapping", {{made, R"({"line": 23, "write": "KINDOF", "file": "terminal"})"}}, "",
         {write_line("14", "KINDOF", statement_lists), brought_forward}},
        {"the check of a set mapping",
         {{kindof, R"({"line": 25, "read": "SENT", "file": "INPUT", "header": "SENT", "select": ["SHIP", "ZONE"]})"}},
         "",
         {"  %% Coeff number 3 \"KINDOF\" is not allocated yet are about to use it.\n",
          " %% The coefficients the statements list (header CSRI of the auxiliary table file) do not hold it there, "
          "or no statement before gives it values: the description files beside the program are not the files it "
          "was made with, or are damaged.",
          "(ERROR RETURN FROM ROUTINE:MGCTP)\n (E-Coeff not allocated)"}},
    };
    for (const change& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::scratch_dir dir;
        const auto r = run_described(dir, c.replaced, good_cmf + c.cmf);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("output.har")));
    }
}

// Debug option 234 in a data job (low memory): the writes do not keep their coefficients
// allocated, and a WRITE of a coefficient released before it is passed over with a counted
// warning in place of its echo. A table write and a write to a GAMS file are passed over as
// the others are, rather than ending the run as an internal error on their coefficient.
TEST(test_model_low_memory, debug_234_passes_over_a_table_of_released_coefficients) {
    const std::string table = "file XTAB = table.txt ;\nxfile (new, text, sse) XTAB ;\n"
                              "xwrite (table) ZONEMADE : BACKSUM to file XTAB ;\n"
                              "file XGMS = table.gms ;\nxfile (new, gams) XGMS ;\nxwrite ZONEMADE to file XGMS ;\n";
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        test_support::scratch_dir dir;
        const auto r = run_model(dir, database(), good_cmf + table + (debug ? "debug options = 234 ;\n" : ""));
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "(E-Coeff not allocated)")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_EQ(contains(r.out, " %%W-Not writing ZONEMADE(ZONE): the values of \"ZONEMADE\" are not in memory"),
                  debug)
            << r.out;
        EXPECT_EQ(contains(r.out, "Writing ZONEMADE("), !debug) << r.out;
        for (const char* file : {"table.txt", "table.gms"}) {
            const std::string written = test_support::read_file(dir.file(file));
            EXPECT_EQ(contains(written, "ZONEMADE"), !debug) << file << "\n" << written;
        }
    }
}


// Description files made from a source in which the set mapping KINDOF, its sets and its
// READ agreeing among themselves, is over ZONE, where the program stores it over WARE (and its
// formula steps through WARE): the run is refused at its start naming the table file and
// header CSTN, where it stopped in the formula on a domain position outside the mapping, as
// an internal error.
TEST(test_model_described, a_coefficient_over_another_set_than_the_program_stores_is_refused_at_start) {
    const std::string kindof = R"({"name": "KINDOF", "args": ["WARE"], "type": "integer", "label": "Kind of each ware",
     "mapping": {"from": "WARE", "to": "KIND", "kind": "op"}})";
    const std::string over_zone = R"({"name": "KINDOF", "args": ["ZONE"], "type": "integer", "label": "Kind of each ware",
     "mapping": {"from": "ZONE", "to": "KIND", "kind": "op"}})";
    test_support::scratch_dir dir;
    const auto r = run_described(dir, {{kindof, over_zone}}, good_cmf);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    for (const std::string& line :
         {" %% Header 'CSTN' of auxiliary table file '" + dir.file("driver_test_model.axt") +
              "': argument 1 of coefficient 'KINDOF' is over set 'ZONE', where the program stores it over set 'WARE'.",
          std::string("(E-Bad auxiliary table file)")}) {
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    }
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("output.har")));
}

}  // namespace
