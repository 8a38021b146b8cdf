// The accuracy summaries of the power program run as a user runs it (Gragg 2, 4, 6 steps,
// extrapolated): each subinterval's report in the Extrapolation Accuracy file classifies c_v
// and p_y; the overall summary after two subintervals is worked out here from those
// classifications by the rules of the accuracy records (least figures over the subintervals,
// the combination table of the codes) and of the summary's layout, and compared with the XAC
// file, the log and the Solution file's ACSV, read back by the independent reader. The data
// summaries: one per subinterval after the updated data, the overall one, and ACSD. Runs of
// one subinterval keep the subinterval's summaries; runs without three calculations keep none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

using namespace power_test;
using texts = std::vector<std::string>;

constexpr int machf = 6;  // the installation's figures

std::string command_file(const std::string& name, const std::string& steps, const std::string& extra) {
    return power_test::command_file(name, "gragg", steps, extra);
}

// ---- The rules ------------------------------------------------------------------------

const std::array<std::string, 18> abbreviations = {"EMA", "ERA", "XMA", "XRA", "C0", "FC0", "CX", "FCX", "MVC",
                                                   "MN0", "MC?", "MD?", "MD!", "OVC", "ON0", "OC?", "OD?", "OD!"};

int code_of(const std::string& abbreviation) {
    const auto at = std::find(abbreviations.begin(), abbreviations.end(), abbreviation);
    EXPECT_NE(at, abbreviations.end()) << abbreviation;
    return static_cast<int>(at - abbreviations.begin()) + 1;
}

bool one_of(int c, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), c) != set.end(); }

// The combination of a component's code so far with a later subinterval's: the larger one,
// but for the pairs of the table.
int combined(int old_code, int q) {
    if (one_of(old_code, {3, 4}) && q == 5) return 7;
    if (one_of(old_code, {3, 4}) && q == 6) return 8;
    if (old_code == 5 && one_of(q, {3, 4})) return 7;
    if (old_code == 6 && one_of(q, {3, 4})) return 8;
    if (old_code >= 3 && old_code <= 8 && one_of(q, {9, 14, 15})) return 8;
    if (one_of(old_code, {9, 14, 15}) && q >= 3 && q <= 8) return 8;
    if ((old_code == 9 && q == 10) || (old_code == 10 && q == 9)) return 9;
    if ((old_code == 9 && q == 15) || (old_code == 15 && q == 9)) return 14;
    if ((old_code == 14 && q == 15) || (old_code == 15 && q == 14)) return 14;
    return std::max(old_code, q);
}

// One component's classification in one subinterval, as its XAC line shows it.
struct judged {
    int code = 0;
    int figures = -1;  // none for the zero codes
    int levels = -1;
};

// A component's accuracy record over the subintervals.
struct record {
    int code = 0, figures = 0, levels = 0;
    void add(const judged& j, bool first) {
        const int lev = j.levels >= 0 ? j.levels : (j.figures >= 0 ? j.figures : machf);
        if (first) {
            code = j.code, figures = j.figures >= 0 ? j.figures : machf, levels = lev;
            return;
        }
        if (j.figures >= 0) figures = std::min(figures, j.figures);
        levels = std::min(levels, lev);
        code = combined(code, j.code);
    }
};

struct summary_counts {
    std::array<int, 19> count{}, least{};
    std::array<int, machf + 1> figures{}, levels{};
    summary_counts() { least.fill(machf); }
    void add(const record& r) {
        ++count[static_cast<std::size_t>(r.code)];
        least[static_cast<std::size_t>(r.code)] = std::min(least[static_cast<std::size_t>(r.code)], r.figures);
        ++figures[static_cast<std::size_t>(r.figures)];
        ++levels[static_cast<std::size_t>(r.levels)];
    }
};

std::string right(int n, std::size_t width) {
    const std::string s = std::to_string(n);
    return std::string(width - std::min(width, s.size()), ' ') + s;
}

std::string figures_line(int n, int f) {
    return "  " + std::to_string(n) + " results are judged accurate to " + std::to_string(f) + " figures.";
}

// The summary's lines, without their trailing blanks: code lines by code, the figures lines,
// and the levels part. meanings: the 47-character text of each code.
texts summary_lines(const std::array<int, 19>& count, const std::array<int, 19>& least,
                    const std::array<int, machf + 1>& figures, const std::array<int, machf + 1>* levels,
                    const std::map<int, std::string>& meanings) {
    texts out{"       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree",
              "       ------------------------------                  ------   --------------"};
    for (int c = 1; c <= 18; ++c) {
        if (count[static_cast<std::size_t>(c)] == 0) continue;
        EXPECT_TRUE(meanings.contains(c)) << c;
        std::string line = "  " + (abbreviations[static_cast<std::size_t>(c - 1)] + "   ").substr(0, 3) + "  " +
                           (meanings.contains(c) ? meanings.at(c) : std::string(47, '?')) +
                           right(count[static_cast<std::size_t>(c)], 7);
        if (c != 5 && c != 6) line += std::string(7, ' ') + right(least[static_cast<std::size_t>(c)], 3);
        out.push_back(line);
    }
    out.emplace_back("");
    for (int f = 0; f <= machf; ++f) {
        if (figures[static_cast<std::size_t>(f)] > 0) out.push_back(figures_line(figures[static_cast<std::size_t>(f)], f));
    }
    out.emplace_back("");
    if (levels != nullptr) {
        out.emplace_back(" Above is for linearised variables.");
        out.emplace_back(" Below are for levels values of percent-change and change results.");
        out.emplace_back("");
        for (int f = 0; f <= machf; ++f) {
            if ((*levels)[static_cast<std::size_t>(f)] > 0) {
                out.push_back(figures_line((*levels)[static_cast<std::size_t>(f)], f));
            }
        }
    }
    return out;
}

// The face number out of 10: ten times the mean figures, rounded, in bands.
int face(const std::array<int, machf + 1>& histogram) {
    int n = 0, total = 0;
    for (int f = 0; f <= machf; ++f) n += histogram[static_cast<std::size_t>(f)], total += f * histogram[static_cast<std::size_t>(f)];
    const long score = std::lround(10.0 * total / n);
    const std::array<int, 11> tops = {8, 16, 24, 32, 39, 45, 50, 54, 57, 59, 60};
    for (std::size_t k = 0; k < tops.size(); ++k) {
        if (score <= tops[k]) return static_cast<int>(k);
    }
    return -1;
}

std::string rtrim(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

texts lines_of(const std::string& text) {
    texts out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// ---- What the XAC file shows -------------------------------------------------------------

struct xac_report {
    std::map<int, std::string> meanings;                 // the table of code meanings
    std::vector<std::map<std::string, judged>> intervals;  // per subinterval, by component
    texts lines;
};

xac_report read_xac(const std::string& path) {
    xac_report x;
    x.lines = lines_of(test_support::read_file(path));
    for (std::size_t i = 0; i < x.lines.size(); ++i) {
        const std::string& line = x.lines[i];
        // "   ABB      meaning"
        if (line.size() == 12 + 47 && line.substr(0, 3) == "   " && line.substr(6, 6) == "      ") {
            const std::string abbreviation = rtrim(line.substr(3, 3));
            if (std::find(abbreviations.begin(), abbreviations.end(), abbreviation) != abbreviations.end()) {
                x.meanings[code_of(abbreviation)] = line.substr(12);
            }
        }
        if (line.rfind("  ---> EXTRAPOLATION RESULTS", 0) == 0) x.intervals.emplace_back();
        std::istringstream in(line);
        texts words;
        for (std::string w; in >> w;) words.push_back(w);
        if (x.intervals.empty() || words.size() < 6 || (words[0] != "c_v" && words[0] != "p_y")) continue;
        judged j;
        j.code = code_of(words[5]);
        if (words.size() > 6) j.figures = std::stoi(words[6]);
        const std::string next = i + 1 < x.lines.size() ? rtrim(x.lines[i + 1]) : "";
        const std::size_t at = next.find(" L");
        if (at != std::string::npos) j.levels = std::stoi(next.substr(at + 2));
        x.intervals.back()[words[0]] = j;
    }
    return x;
}

// The lines of dir/file from the one that equals `first` on, as many as `count`.
texts block(const texts& lines, const std::string& first, std::size_t count, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i] != first) continue;
        texts out;
        for (std::size_t k = i; k < lines.size() && out.size() < count; ++k) out.push_back(rtrim(lines[k]));
        return out;
    }
    ADD_FAILURE() << "no line \"" << first << "\"";
    return {};
}

// The log's lines, taken from their second column (the log writes one column in).
texts log_lines(const std::string& text) {
    texts out;
    for (const std::string& line : lines_of(text)) out.push_back(line.empty() ? line : rtrim(line.substr(1)));
    return out;
}

class power_accuracy_files : public power_fixture {
protected:
    texts strings(const std::string& file, const std::string& header) {
        return har_test::quoted_strings(dir.str(), file, header);
    }
};

const std::string dashes_open = "-----------------------------------------------------";
const std::string dashes_close = "------------------------------------------------------";

TEST_F(power_accuracy_files, overall_summaries_of_two_subintervals) {
    const auto r = run("two", command_file("two", "2 4 6", "subintervals = 2 ;\nextrapolation accuracy file = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const xac_report x = read_xac(dir.file("two.xac"));
    ASSERT_EQ(x.intervals.size(), 2u);
    // The records over the two subintervals and the overall counts.
    summary_counts v;
    for (const std::string component : {"c_v", "p_y"}) {
        SCOPED_TRACE(component);
        record rec;
        for (std::size_t k = 0; k < 2; ++k) {
            ASSERT_TRUE(x.intervals[k].contains(component));
            rec.add(x.intervals[k].at(component), k == 0);
        }
        v.add(rec);
    }
    const texts variables = summary_lines(v.count, v.least, v.figures, &v.levels, x.meanings);

    // The XAC file: the overall results after the second subinterval's report.
    texts expected{"", dashes_open, " ACCURACY SUMMARY FOR OVERALL RESULTS", ""};
    expected.insert(expected.end(), variables.begin(), variables.end());
    for (const char* line : {"", " (The summary above covers the XAC-retained variables.)", "",
                             " END OF ACCURACY SUMMARY FOR OVERALL RESULTS"}) {
        expected.emplace_back(line);
    }
    expected.push_back(dashes_close);
    EXPECT_EQ(block(x.lines, " ACCURACY SUMMARY FOR OVERALL RESULTS", expected.size() - 2),
              texts(expected.begin() + 2, expected.end()));

    // The log: the same lines one column in, and the face number of the levels results.
    const texts logged = log_lines(log("two"));
    // (up to the closing note: the face number follows it there)
    EXPECT_EQ(block(logged, " ACCURACY SUMMARY FOR OVERALL RESULTS", expected.size() - 4),
              texts(expected.begin() + 2, expected.end() - 2));
    const std::string face_line =
        " Variable accuracy \"face\" number is " + std::to_string(face(v.levels)) + " (out of 10).";
    const std::size_t overall = log("two").find("ACCURACY SUMMARY FOR OVERALL RESULTS");
    ASSERT_NE(overall, std::string::npos);
    const std::size_t face_at = log("two").find(face_line, overall);
    EXPECT_NE(face_at, std::string::npos) << face_line;
    EXPECT_LT(face_at, log("two").find("END OF ACCURACY SUMMARY FOR OVERALL RESULTS"));

    // ACSV holds the overall summary, without the lines around it.
    const auto h = headers("two.sl4");
    ASSERT_TRUE(h.contains("ACSV"));
    EXPECT_TRUE(h.at("ACSV").has("longname Overall Variable Accuracy Summary")) << h.at("ACSV").head;
    EXPECT_EQ(strings("two.sl4", "ACSV"), variables);

    // The data: a summary of all four updated values after each subinterval's updated data,
    // then the overall one (its face number from its own figures) and ACSD with its lines.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), " NEXT SUMMARY IS FOR ALL UPDATED DATA"), 2);
    const texts data = block(x.lines, " ACCURACY SUMMARY FOR OVERALL DATA", 60);
    ASSERT_GE(data.size(), 4u);
    texts data_summary;
    int values = 0;
    std::array<int, machf + 1> data_figures{};
    for (std::size_t i = 2; i < data.size() && data[i] != " END OF ACCURACY SUMMARY FOR OVERALL DATA"; ++i) {
        data_summary.push_back(data[i]);
        const std::string& line = data[i];
        const bool code_line = line.size() >= 61 && std::find(abbreviations.begin(), abbreviations.end(),
                                                              rtrim(line.substr(2, 3))) != abbreviations.end();
        if (code_line) values += std::stoi(line.substr(54, 7));
        const std::string judged_text = " results are judged accurate to ";
        const std::size_t judged_at = line.find(judged_text);
        if (judged_at != std::string::npos) {
            const int f = std::stoi(line.substr(judged_at + judged_text.size()));
            data_figures[static_cast<std::size_t>(f)] += std::stoi(line.substr(0, judged_at));
        }
    }
    EXPECT_EQ(values, 4) << testing::PrintToString(data);
    while (!data_summary.empty() && data_summary.back().empty()) data_summary.pop_back();
    ASSERT_TRUE(h.contains("ACSD"));
    EXPECT_TRUE(h.at("ACSD").has("longname Overall Updated Data Accuracy Summary")) << h.at("ACSD").head;
    texts acsd = strings("two.sl4", "ACSD");
    while (!acsd.empty() && acsd.back().empty()) acsd.pop_back();
    EXPECT_EQ(acsd, data_summary);
    const std::string data_face = " Data accuracy \"face\" number is " + std::to_string(face(data_figures)) + " (out of 10).";
    EXPECT_NE(log("two").find(data_face, log("two").find("ACCURACY SUMMARY FOR OVERALL DATA")), std::string::npos)
        << data_face;
}

TEST_F(power_accuracy_files, one_subinterval_keeps_its_own_summaries) {
    const auto r = run("one", command_file("one", "2 4 6", "extrapolation accuracy file = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const xac_report x = read_xac(dir.file("one.xac"));
    ASSERT_EQ(x.intervals.size(), 1u);
    summary_counts v;
    for (const auto& [component, j] : x.intervals[0]) {
        record rec;
        rec.add(j, true);
        v.add(rec);
    }
    EXPECT_EQ(x.intervals[0].size(), 2u);
    const texts variables = summary_lines(v.count, v.least, v.figures, &v.levels, x.meanings);
    EXPECT_EQ(block(x.lines, variables[0], variables.size()), variables);
    const auto h = headers("one.sl4");
    ASSERT_TRUE(h.contains("ACSV"));
    EXPECT_TRUE(h.at("ACSV").has("longname Variable Accuracy Summary")) << h.at("ACSV").head;
    EXPECT_EQ(strings("one.sl4", "ACSV"), variables);
    // The updated data's summary of the first subinterval is kept as the overall one.
    ASSERT_TRUE(h.contains("ACSD"));
    EXPECT_TRUE(h.at("ACSD").has("longname Overall Updated Data Accuracy Summary")) << h.at("ACSD").head;
    const texts logged = log_lines(log("one"));
    const auto next = std::find(logged.begin(), logged.end(), " NEXT SUMMARY IS FOR ALL UPDATED DATA");
    ASSERT_NE(next, logged.end());
    texts acsd = strings("one.sl4", "ACSD");
    ASSERT_GE(acsd.size(), 3u);
    // After the notice: an empty line, then the summary's lines as kept.
    const texts shown = block(logged, acsd[0], acsd.size(), static_cast<std::size_t>(next - logged.begin()));
    EXPECT_EQ(shown, acsd);
    EXPECT_FALSE(contains(log("one"), "ACCURACY SUMMARY FOR OVERALL")) << "one subinterval has no overall summary";
}

TEST_F(power_accuracy_files, no_summaries_without_three_calculations) {
    struct few_case {
        const char* name;
        const char* steps;
        const char* extra;
    };
    for (const few_case& c : {few_case{"single", "2", ""}, few_case{"pair", "2 4", "subintervals = 2 ;\n"}}) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const auto r = run(name, command_file(name, c.steps, c.extra));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const auto h = headers(name + ".sl4");
        EXPECT_TRUE(h.contains("CUMS"));
        EXPECT_FALSE(h.contains("ACSV"));
        EXPECT_FALSE(h.contains("ACSD"));
        EXPECT_FALSE(contains(log(name), "ACCURACY SUMMARY FOR OVERALL")) << log(name);
    }
}

TEST_F(power_accuracy_files, without_the_xac_file_the_summary_is_of_all_endogenous_variables) {
    const auto r = run("plain", command_file("plain", "2 4 6", "subintervals = 2 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("plain.xac")));
    const std::string text = log("plain");
    const std::size_t overall = text.find("ACCURACY SUMMARY FOR OVERALL RESULTS");
    ASSERT_NE(overall, std::string::npos) << text;
    EXPECT_NE(text.find("(The summary above covers all endogenous variables.)", overall), std::string::npos);
    EXPECT_NE(text.find("ACCURACY SUMMARY FOR OVERALL DATA", overall), std::string::npos);
    const auto h = headers("plain.sl4");
    ASSERT_TRUE(h.contains("ACSV"));
    EXPECT_TRUE(h.at("ACSV").has("longname Overall Variable Accuracy Summary"));
    ASSERT_TRUE(h.contains("ACSD"));
    EXPECT_TRUE(h.at("ACSD").has("longname Overall Updated Data Accuracy Summary"));
}

}  // namespace
