// The main model's description source (models/ormasim/ormasim.json) against the routine tables
// and the storage: every statement the sequencers run stands at its number with its kind, the
// names the tables give are the source's, and every coefficient and variable has the storage's
// shape. The tables are read here with a small reader of their own lines, not the generator's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The build has to define ORMASIM_SOURCE_DIR as a string literal naming the source tree; the
// readers below append paths that begin with a slash.
const std::string source_dir = ORMASIM_SOURCE_DIR;

// The stream check is an EXPECT because gtest's ASSERT macros need a function returning void. With
// a missing file the check fails first, and then json::parse throws on the empty input.
json load_source() {
    std::ifstream in(source_dir + "/models/ormasim/ormasim.json");
    EXPECT_TRUE(in.good());
    return json::parse(in);
}

// The source is parsed once, on first use, and lives until the program ends. References and
// pointers into it therefore stay valid throughout a test, which the list of subset pointers
// further down relies on.
const json& source() {
    static const json s = load_source();
    return s;
}

// What the tables say of one statement number.
struct expected_statement {
    std::string kind;         // set, subset, rw, membership, formula, set_formula, assertion, update, equation
    std::string coefficient;  // cNNNNN of a formula or update
    std::string name;         // equation name, set formula's set
    // 0 means that the tables give no number for the equation, so the number is then not compared.
    int eqno = 0;
    std::string where;
};

// A hash inside double quotes is kept, so a quoted text may contain one. Blanks before the comment
// remain: "set 12  # x" becomes "set 12  ", which is why the patterns for whole lines end in \s*$.
std::string strip_comment(const std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted) return line.substr(0, i);
    }
    return line;
}

// The key must start the line or follow white space, so a longer key that merely ends in the same
// letters does not match. The value runs to the next blank: "ig" in "routine s5 kind=formula
// ig=12" gives "12". A missing key gives an empty string. The key goes into the pattern unescaped,
// so it must be a plain word.
std::string key_of(const std::string& line, const std::string& key) {
    const std::regex re("(^|\\s)" + key + "=(\\S+)");
    std::smatch m;
    return std::regex_search(line, m, re) ? m[2].str() : std::string();
}

// Positive keys are statement numbers; negative keys hold equations for which the tables give no
// number. A caller that uses the key as an index must skip the negative ones.
std::map<int, expected_statement> read_tables() {
    std::map<int, expected_statement> out;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(source_dir + "/tools/ormasim/tables")) {
        if (e.path().extension() == ".txt") files.push_back(e.path());
    }
    // Directory order is unspecified. Sorting fixes which file supplies the entry kept for a
    // repeated number, and so which place the failure messages name.
    std::sort(files.begin(), files.end());
    const std::regex step(R"(^\s*(rw|set|subset|membership) (\d+)\s*$)");
    const std::regex routine(R"(^routine s\d+ kind=(\w+)\b.*)");
    const std::regex equation(R"(^\s*equation (\S+)\b.*)");
    for (const fs::path& p : files) {
        std::ifstream in(p);
        std::string raw;
        int no = 0;
        while (std::getline(in, raw)) {
            // The count runs over raw lines, before any are skipped, so that "file:line" in a
            // message points at the right place in the table.
            ++no;
            const std::string line = strip_comment(raw);
            const std::string where = p.filename().string() + ":" + std::to_string(no);
            std::smatch m;
            expected_statement e;
            e.where = where;
            int ig = 0;
            if (std::regex_match(line, m, step)) {
                e.kind = m[1].str();
                ig = std::stoi(m[2].str());
            } else if (std::regex_match(line, m, routine)) {
                const std::string kind = m[1].str();
                const std::string at = key_of(line, "ig");
                // A routine without a statement number has nothing to be compared with here.
                // Submatrix routines are parts of an equation, whose own "equation" line or
                // backsolve routine supplies the entry; table_rows and table_submatrices read them
                // instead.
                if (at.empty() || kind == "submatrix") continue;
                ig = std::stoi(at);
                // The tables name routines by what they compute, the source by its statement key:
                // a condensation is a "formula" there and a backsolve an "equation". Other kinds,
                // such as update or assertion, have the same word in both.
                e.kind = kind == "condensation" ? "formula" : kind == "backsolve" ? "equation" : kind;
                e.coefficient = key_of(line, "coefficient");
                e.name = kind == "backsolve" ? key_of(line, "equation") : key_of(line, "set");
                // std::stoi throws on an empty string, so a backsolve routine with a statement
                // number must also carry an eqno.
                if (kind == "backsolve") e.eqno = std::stoi(key_of(line, "eqno"));
            } else if (std::regex_match(line, m, equation)) {
                e.kind = "equation";
                e.name = m[1].str();
                const std::string at = key_of(line, "ig"), eqno = key_of(line, "eqno");
                if (!eqno.empty()) e.eqno = std::stoi(eqno);
                if (at.empty()) {
                    // The map never shrinks, so its size gives a fresh key each time: with 4
                    // entries the key is -5, and the next unnumbered equation gets -6 or lower.
                    // Nothing is overwritten.
                    out[-static_cast<int>(out.size()) - 1] = e;  // a statement number the source chooses
                    continue;
                }
                ig = std::stoi(at);
            } else {
                continue;
            }
            // emplace keeps the entry already there. A number may therefore occur several times,
            // as long as the kinds agree; the names and the place are those of the first
            // occurrence.
            const auto [it, fresh] = out.emplace(ig, e);
            EXPECT_TRUE(fresh || it->second.kind == e.kind) << where << ": statement " << ig << " is "
                                                             << it->second.kind << " at " << it->second.where;
        }
    }
    return out;
}

const std::map<int, expected_statement>& tables() {
    static const std::map<int, expected_statement> t = read_tables();
    return t;
}

// The statement's kind key in the source.
std::string kind_in_source(const json& s) {
    // The first key found in this order decides the kind. A key missing from the list would make
    // its statements count as "?", and the first test requires that count to be 0.
    for (const char* k : {"set", "subset", "read", "write", "display", "formula", "set_formula", "assertion",
                          "update", "equation", "zerodivide", "membership"}) {
        if (s.contains(k)) return k;
    }
    return "?";
}

// The order of the list is the numbering: the name at index i belongs to number i + 1. Callers
// subtract one when they come from a table's number.
std::vector<std::string> names_of(const char* list) {
    std::vector<std::string> out;
    for (const json& e : source().at(list)) out.push_back(e.at("name").get<std::string>());
    return out;
}

// The position counts SET statements alone, and this is the k of "sk" in the tables and the
// storage. It differs from the statement number, which counts statements of all kinds.
std::vector<std::string> set_names() {
    std::vector<std::string> out;
    for (const json& s : source().at("statements")) {
        if (s.contains("set")) out.push_back(s.at("set").at("name").get<std::string>());
    }
    return out;
}

// Numbers start at 1, which leaves 0 free to mean that the name is not in the list. A name at
// index 2 gives 3.
int number_in(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? 0 : static_cast<int>(it - names.begin()) + 1;
}

// The storage's shapes: "c N type dims..." and "v N dims...".
struct shape {
    // Stays empty for a variable, whose line has no type word.
    std::string type;
    // The words as the storage writes them, "sk" for set k and "fn" for a fixed extent n, first
    // dimension first.
    std::vector<std::string> dims;
};

// The letter is part of the key because coefficients and variables are numbered separately: {'c',
// 5} and {'v', 5} are two different arrays.
std::map<std::pair<char, int>, shape> read_shapes() {
    std::map<std::pair<char, int>, shape> out;
    std::ifstream in(source_dir + "/tools/ormasim/shapes.txt");
    EXPECT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string what;
        int n = 0;
        // Blank lines, lines that start with another word and lines without a number after the
        // letter are passed over without a failure.
        if (!(words >> what) || (what != "c" && what != "v") || !(words >> n)) continue;
        shape s;
        // A type is read for "c" lines alone; on a "v" line this would swallow the first
        // dimension. "c 5 real s3 f2" gives the type "real" and the dimensions s3 and f2, while "v
        // 5 s3" gives s3.
        if (what == "c") words >> s.type;
        for (std::string d; words >> d;) s.dims.push_back(d);
        // An array without dimensions is still entered, with an empty list, so it is told apart
        // from one that has no storage line at all.
        out[{what[0], n}] = s;
    }
    return out;
}

// A source argument as the storage writes it: set k as "sk", a fixed extent "#n" as "fn".
std::string as_storage(const std::string& arg, const std::vector<std::string>& sets) {
    // "#3" becomes "f3"; the extent is taken as text and not checked to be a number.
    if (!arg.empty() && arg[0] == '#') return "f" + arg.substr(1);
    const int k = number_in(sets, arg);
    // An unknown name comes back with a question mark in front. It then equals no "s" or "f"
    // dimension, and the failure message shows which name was not found.
    return k == 0 ? "?" + arg : "s" + std::to_string(k);
}

// The number of elements a set has whatever the data: listed elements, a read of fixed size, or
// a union ("+") of such sets with no listed element twice. 0 when the data decide it.
std::size_t fixed_size_of(const std::string& name) {
    // Works by recursion on the operands of a union. That ends because a set is defined from sets
    // before it, which set_algebra::define checks.
    for (const json& st : source().at("statements")) {
        if (!st.contains("set") || st.at("set").at("name") != name) continue;
        const json& s = st.at("set");
        if (s.contains("elements")) return s.at("elements").size();
        // A read set has a size here if the source marks it as fixed; otherwise its "size" is no
        // exact count and the answer is 0.
        if (s.contains("read")) return s.value("fixed_size", false) ? s.at("size").get<std::size_t>() : 0;
        if (!s.contains("expression")) return 0;
        std::size_t total = 0;
        std::vector<std::string> listed;
        for (const json& t : s.at("expression")) {
            // An expression that names a single element directly is not counted, and the answer is
            // 0.
            if (t.is_object()) return 0;
            const std::string term = t.get<std::string>();
            if (term == "+") continue;
            // With these operators the size depends on how the operands overlap, so no sum of
            // sizes would be right. A plain "+" is the one operator that adds.
            if (term == "-" || term == "\\" || term == "union" || term == "intersect" || term == "(") return 0;
            const std::size_t n = fixed_size_of(term);
            // One operand of unknown size makes the whole union unknown.
            if (n == 0) return 0;
            total += n;
            // Looks up the operand's definition again for its listed elements, gathered in one
            // list across the operands. Lists {a, b} and {c} give 3; {a, b} and {b} give 0,
            // because b would be counted twice.
            for (const json& o : source().at("statements")) {
                if (o.contains("set") && o.at("set").at("name") == term && o.at("set").contains("elements")) {
                    for (const json& e : o.at("set").at("elements")) {
                        const std::string el = e.get<std::string>();
                        if (std::find(listed.begin(), listed.end(), el) != listed.end()) return 0;
                        listed.push_back(el);
                    }
                }
            }
        }
        return total;
    }
    return 0;
}

TEST(description_source, every_statement_of_the_tables_stands_at_its_number_with_its_kind) {
    const json& list = source().at("statements");
    const std::vector<std::string> coefficients = names_of("coefficients");
    int checked = 0;
    for (const auto& [ig, e] : tables()) {
        // Equations without a statement number have no place to look at; the next test finds them
        // by name.
        if (ig < 0) continue;
        // An ASSERT, because a number beyond the end of the list would make the access below throw
        // instead of naming the table line.
        ASSERT_LE(ig, static_cast<int>(list.size())) << e.where;
        const json& s = list.at(static_cast<std::size_t>(ig - 1));
        const std::string kind = kind_in_source(s);
        SCOPED_TRACE("statement " + std::to_string(ig) + " (" + e.where + ")");
        // The tables have one word, rw, for three kinds of the source, so any of the three is
        // accepted here, and below they are counted as one total.
        if (e.kind == "rw") {
            EXPECT_TRUE(kind == "read" || kind == "write" || kind == "display") << kind;
        } else {
            EXPECT_EQ(kind, e.kind);
        }
        // The kind is compared once more because s.at(kind) is read as a string: after a mismatch,
        // already reported above, the value could be an object and the conversion would throw.
        if (!e.coefficient.empty() && kind == e.kind) {
            // "c00012" without its letter is read as decimal 12, the leading zeros having no
            // effect, and names the coefficient at index 11.
            const int cs = std::stoi(e.coefficient.substr(1));
            ASSERT_LE(cs, static_cast<int>(coefficients.size()));
            EXPECT_EQ(s.at(kind).get<std::string>(), coefficients[static_cast<std::size_t>(cs - 1)]);
        }
        if (e.kind == "equation" && kind == "equation") {
            EXPECT_EQ(s.at("equation").at("name").get<std::string>(), e.name);
            EXPECT_EQ(s.at("equation").at("number").get<int>(), e.eqno);
        }
        if (e.kind == "set_formula" && kind == "set_formula") {
            EXPECT_EQ(s.at("set_formula").at("set").get<std::string>(), e.name);
            // the SET statement of the formula's set follows the formula's number less one
            const json& set = list.at(static_cast<std::size_t>(ig - 2));
            // For a set formula at statement 10 the entry looked at is index 8, that is statement
            // 9. It has to be the SET statement itself, with nothing in between.
            ASSERT_TRUE(set.contains("set"));
            EXPECT_EQ(set.at("set").at("name").get<std::string>(), e.name);
        }
        ++checked;
    }
    // Kinds by count: the tables' own totals of the statement sequencers.
    std::map<std::string, int> counts;
    // These totals are taken from the source and not from the tables, so they also catch a
    // statement that the source has in excess and that no table line mentions.
    for (const json& s : list) ++counts[kind_in_source(s)];
    const std::map<std::string, int> expected = {{"set", 129}, {"subset", 251}, {"set_formula", 6},
                                                 {"assertion", 9}, {"membership", 3}, {"update", 65}};
    // counts[k] creates a zero for a kind that does not occur, so a kind missing altogether fails
    // as 0 against its total.
    for (const auto& [k, n] : expected) EXPECT_EQ(counts[k], n) << k;
    EXPECT_EQ(counts["read"] + counts["write"] + counts["display"], 157);
    EXPECT_EQ(counts["?"], 0);
    // Guards against an empty pass: if the table patterns stopped matching, the loop above would
    // check little or nothing and still succeed.
    EXPECT_GT(checked, 1600);
}

TEST(description_source, every_equation_once_in_number_order_and_the_chosen_ones_between_their_neighbours) {
    std::vector<std::pair<int, std::string>> in_source;  // (number, name) in statement order
    for (const json& s : source().at("statements")) {
        if (s.contains("equation")) {
            in_source.emplace_back(s.at("equation").at("number").get<int>(),
                                   s.at("equation").at("name").get<std::string>());
        }
    }
    ASSERT_EQ(in_source.size(), 303u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < in_source.size(); ++i) {
        // The numbers must run 1, 2, 3 and so on in statement order, so a gap, a repeat and a swap
        // all fail here. The index serves as the expected number.
        EXPECT_EQ(in_source[i].first, static_cast<int>(i) + 1) << in_source[i].second;
        EXPECT_TRUE(names.insert(in_source[i].second).second) << in_source[i].second;
    }
    // Every equation block of the tables is there, with its number where the tables give one.
    for (const auto& [ig, e] : tables()) {
        if (e.kind != "equation") continue;
        const auto it = std::find_if(in_source.begin(), in_source.end(),
                                     [&](const auto& p) { return p.second == e.name; });
        ASSERT_NE(it, in_source.end()) << e.name;
        if (e.eqno != 0) {
            EXPECT_EQ(it->first, e.eqno) << e.name;
        }
    }
}

// Row sets of the equations as the tables show them: the loops around `row` in a compiled
// submatrix body (outermost first), and a backsolve routine's `loops=`; both reversed give the
// equation's arguments, first index first.
std::map<std::string, std::set<std::vector<int>>> table_rows() {
    // A set of row lists for each equation: submatrices that agree collapse into one entry, and a
    // second entry shows a disagreement. An equation without loops around its row gets an empty
    // list.
    std::map<std::string, std::set<std::vector<int>>> out;
    const std::regex submatrix(R"(^routine s\d+ kind=submatrix equation=(\S+).*)");
    const std::regex backsolve(R"(^routine s\d+ kind=backsolve .*equation=(\S+) .*loops=(\S+).*)");
    const std::regex loop(R"(^(\s*)loop \w+ over s(\d+)\s*$)");
    const std::regex row(R"(^\s*row\s*$)");
    // The files need no sorting, since the results are collected under equation names in sets and
    // do not depend on the order of reading.
    for (const auto& e : fs::directory_iterator(source_dir + "/tools/ormasim/tables")) {
        std::ifstream in(e.path());
        std::string equation;
        std::vector<std::pair<std::size_t, int>> open;  // (indent, set) of the loops around the line
        for (std::string raw; std::getline(in, raw);) {
            const std::string line = strip_comment(raw);
            // Blank lines and lines that held a comment alone must not take part in the
            // indentation, or they could close loops that are still open.
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            // A line closes the loops that are indented as far as itself or further. With loops at
            // indents 2 and 4, a line at 4 closes the inner loop and keeps the outer, so the stack
            // holds just the loops around the current line.
            const std::size_t indent = line.find_first_not_of(' ');
            while (!open.empty() && open.back().first >= indent) open.pop_back();
            std::smatch m;
            if (std::regex_match(line, m, backsolve)) {
                std::vector<int> sets;
                for (const std::string& s : [&] {
                         std::vector<std::string> parts;
                         std::stringstream list(m[2].str());
                         for (std::string p; std::getline(list, p, ',');) parts.push_back(p);
                         return parts;
                     }()) {
                    // Inserting at the front reverses the list: "loops=s4,s7" gives {7, 4}, the
                    // same order that the submatrix branch builds from its stack.
                    sets.insert(sets.begin(), std::stoi(s.substr(1)));
                }
                out[m[1].str()].insert(sets);
                // Forgetting the equation makes the loop and row lines in the backsolve's own body
                // pass unread, since its loops= value has already given the row set.
                equation.clear();
            } else if (std::regex_match(line, m, submatrix)) {
                equation = m[1].str();
                // Loops left over from the routine before must not be counted around this one's
                // rows.
                open.clear();
            } else if (line.rfind("routine ", 0) == 0) {
                equation.clear();
            } else if (!equation.empty() && std::regex_match(line, m, loop)) {
                open.emplace_back(indent, std::stoi(m[2].str()));
            } else if (!equation.empty() && std::regex_match(line, row)) {
                std::vector<int> sets;
                // The stack has the outermost loop first, so it is read from its end: a loop over
                // s4 with one over s7 inside it gives {7, 4}.
                for (auto it = open.rbegin(); it != open.rend(); ++it) sets.push_back(it->second);
                out[equation].insert(sets);
            }
        }
    }
    return out;
}

TEST(description_source, equations_have_the_row_sets_of_their_compiled_terms_and_backsolves) {
    const std::vector<std::string> sets = set_names();
    const auto rows = table_rows();
    std::size_t checked = 0;
    for (const json& s : source().at("statements")) {
        if (!s.contains("equation")) continue;
        const json& e = s.at("equation");
        const std::string name = e.at("name").get<std::string>();
        const auto it = rows.find(name);
        if (it == rows.end()) {
            // Library-only equations: their row sets come with their terms.
            if (e.value("status", "c") == "c") {
                // With no table rows to compare against, what is left to check is that an equation
                // with status "c", the default, has arguments and as many index names as
                // arguments.
                EXPECT_TRUE(e.contains("args")) << name;
                EXPECT_EQ(e.value("indices", json::array()).size(), e.value("args", json::array()).size()) << name;
            }
            continue;
        }
        // Must hold before the first entry is used as the one row set of the equation.
        ASSERT_EQ(it->second.size(), 1u) << name << ": its submatrices disagree on the rows";
        ASSERT_TRUE(e.contains("args")) << name;
        std::vector<int> in_source;
        // An unknown set name gives 0, which no table loop over a numbered set from 1 up matches,
        // so it shows up as a difference below.
        for (const json& a : e.at("args")) in_source.push_back(number_in(sets, a.get<std::string>()));
        EXPECT_EQ(in_source, *it->second.begin()) << name;
        ++checked;
    }
    EXPECT_EQ(checked, 256u);  // 159 equations with compiled terms and 97 backsolved ones
}

// Each equation block of the tables as the sequencers walk it: the variable numbers of its
// compiled submatrices in order, 0 where a library-written one lies.
std::map<std::string, std::vector<int>> table_submatrices() {
    // A call may be read before the header of the routine it calls, perhaps from another file.
    // Routine numbers are therefore collected first and turned into variable numbers after all
    // files are read.
    std::map<int, int> vcno_of;  // compiled routine number -> variable number
    const std::regex header(R"(^routine s(\d+) kind=submatrix .*vcno=(\d+).*)");
    const std::regex equation(R"(^\s*equation (\S+)(\s.*)?$)");
    const std::regex call(R"(^\s*call s(\d+).*)");
    const std::regex library(R"(^\s*library s\d+\s*$)");
    const std::regex end(R"(^\s*end\s*$)");
    std::vector<std::pair<std::string, std::vector<int>>> blocks;  // routine numbers, -1 library
    for (const auto& e : fs::directory_iterator(source_dir + "/tools/ormasim/tables")) {
        std::ifstream in(e.path());
        // Starts afresh with each file, so calls before the first equation line of a file are not
        // added to the last block of the file before.
        bool in_block = false;
        for (std::string raw; std::getline(in, raw);) {
            const std::string line = strip_comment(raw);
            std::smatch m;
            if (std::regex_match(line, m, header)) {
                vcno_of[std::stoi(m[1].str())] = std::stoi(m[2].str());
            } else if (std::regex_match(line, m, equation)) {
                blocks.push_back({m[1].str(), {}});
                in_block = true;
            } else if (std::regex_match(line, end)) {
                in_block = false;
            } else if (in_block && std::regex_match(line, m, call)) {
                blocks.back().second.push_back(std::stoi(m[1].str()));
            } else if (in_block && std::regex_match(line, library)) {
                // -1 marks a library routine, since routine numbers in the tables have no sign. It
                // becomes 0 in the result, where 0 is free because variables are numbered from 1.
                blocks.back().second.push_back(-1);
            }
        }
    }
    std::map<std::string, std::vector<int>> out;
    for (const auto& [name, routines] : blocks) {
        // Blocks that carry the same equation name are joined in the order read. An equation whose
        // block has no calls still gets an entry, with an empty list.
        std::vector<int>& v = out[name];
        // at() throws if a block calls a routine for which no submatrix header was found, so such
        // a call cannot pass as a variable number.
        for (const int r : routines) v.push_back(r < 0 ? 0 : vcno_of.at(r));
    }
    return out;
}

// The library-written terms fill the tables' library slots one for one, and with the compiled
// submatrices their variables rise strictly through each equation (the order in which the
// program meets them); every variable of the condensed system has a submatrix somewhere.
TEST(description_source, library_terms_fill_the_slots_between_their_compiled_neighbours) {
    std::map<std::string, int> number_of;
    std::set<int> solved;
    int k = 0;
    for (const json& v : source().at("variables")) {
        ++k;
        number_of[v.at("name").get<std::string>()] = k;
        // Collects the variables that have arguments and whose status is "c", which is also the
        // status when none is stated.
        if (v.value("status", "c") == "c" && v.contains("args")) solved.insert(k);
    }
    const auto blocks = table_submatrices();
    std::set<int> used;
    std::size_t slots = 0;
    for (const json& s : source().at("statements")) {
        if (!s.contains("equation")) continue;
        const json& e = s.at("equation");
        const std::string name = e.at("name").get<std::string>();
        const json terms = e.value("terms", json::array());
        const auto it = blocks.find(name);
        if (it == blocks.end()) {
            // Without a block in the tables there are no slots to fill, so the source must not
            // list any terms for the equation.
            EXPECT_TRUE(terms.empty()) << name;
            continue;
        }
        std::vector<int> order;
        std::size_t next = 0;
        // Merges the two origins into one order. Slots {3, 0, 9} and a single term in variable 5
        // give {3, 5, 9}, which rises; a term in variable 2 would give {3, 2, 9} and fail.
        for (const int vcno : it->second) {
            if (vcno != 0) {
                order.push_back(vcno);
                continue;
            }
            ++slots;
            ASSERT_LT(next, terms.size()) << name << ": fewer terms than library slots";
            const std::string variable = terms.at(next++).at("variable").get<std::string>();
            ASSERT_TRUE(number_of.count(variable)) << name << ": " << variable;
            order.push_back(number_of.at(variable));
        }
        // Terms left over after the last slot would otherwise go unnoticed, because the loop runs
        // over the slots.
        EXPECT_EQ(next, terms.size()) << name << ": more terms than library slots";
        // The comparison is strict, so a variable that appears twice in one equation fails as well
        // as one out of order.
        for (std::size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1], order[i]) << name << " at " << i;
        for (const int v : order) {
            EXPECT_TRUE(solved.count(v)) << name << ": variable " << v << " is not in the condensed system";
            used.insert(v);
        }
    }
    EXPECT_EQ(slots, 501u);
    // The other direction of the check above: a variable in the condensed system that no equation
    // uses is reported by number.
    for (const int v : solved) EXPECT_TRUE(used.count(v)) << "variable " << v << " has no submatrix";
}

TEST(description_source, coefficients_and_variables_have_the_storage_shapes) {
    const auto shapes = read_shapes();
    const std::vector<std::string> sets = set_names();
    // The "sk" names depend on the position of each SET statement, so with a set missing or added
    // the later comparisons would mean nothing.
    ASSERT_EQ(sets.size(), 129u);
    struct list_case {
        const char* list;
        char letter;
        std::size_t count;
        std::size_t with_storage;
    };
    for (const list_case& c : {list_case{"coefficients", 'c', 753, 753}, list_case{"variables", 'v', 291, 280}}) {
        SCOPED_TRACE(c.list);
        const json& list = source().at(c.list);
        ASSERT_EQ(list.size(), c.count);
        std::size_t stored = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            const json& e = list[i];
            const auto it = shapes.find({c.letter, n});
            if (it == shapes.end()) {
                // An entry without a storage line is accepted if its status is "o"; a missing
                // status counts as "c" and fails.
                EXPECT_EQ(e.value("status", std::string("c")), "o") << n << " has no storage";
                continue;
            }
            ++stored;
            // a fixed extent of the storage is a set with exactly that many elements
            std::vector<std::string> dims;
            const json& args = e.at("args");
            for (std::size_t k = 0; k < args.size(); ++k) {
                const std::string a = args[k].get<std::string>();
                // If the source has more arguments than the storage has dimensions, the argument
                // stands in for the missing dimension and nothing is read past the end. The
                // comparison of the whole lists then reports the difference in length.
                const std::string& stored_as = k < it->second.dims.size() ? it->second.dims[k] : a;
                if (stored_as[0] == 'f') {
                    // For a storage dimension "f3" the source names a set, and that set must have
                    // exactly 3 elements whatever the data. A set whose size the data decide gives
                    // "f0" and fails.
                    EXPECT_EQ("f" + std::to_string(fixed_size_of(a)), stored_as) << c.list << " " << n << " " << a;
                    // The storage's own word is entered, so a wrong size is reported once above
                    // and not a second time by the comparison of the lists.
                    dims.push_back(stored_as);
                } else {
                    dims.push_back(as_storage(a, sets));
                }
            }
            EXPECT_EQ(dims, it->second.dims) << c.list << " " << n << " " << e.at("name");
            if (c.letter == 'c') {
                // The source may leave the type out, which stands for "real".
                EXPECT_EQ(e.value("type", std::string("real")), it->second.type) << n;
            }
        }
        EXPECT_EQ(stored, c.with_storage);
    }
}

TEST(description_source, names_are_unique_and_the_tables_names_are_kept) {
    struct name_case {
        std::vector<std::string> names;
        const char* what;
        std::size_t width;  // the description files' field
    };
    for (const name_case& c : {name_case{names_of("coefficients"), "coefficient", 12},
                               name_case{names_of("variables"), "variable", 15}, name_case{set_names(), "set", 12}}) {
        std::set<std::string> seen;
        for (const std::string& n : c.names) {
            // Names are compared in capitals, so two that differ in case alone count as the same
            // name. The message still shows the name as written.
            std::string upper = n;
            // The cast to unsigned char is needed because toupper is undefined for the negative
            // values a plain char may have.
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_TRUE(seen.insert(upper).second) << c.what << " " << n << " twice";
            EXPECT_LE(n.size(), c.width) << c.what << " " << n;
        }
    }
    // Variable names of the submatrix, backsolve and library lines of the tables.
    const std::vector<std::string> variables = names_of("variables");
    const std::regex named(R"(\bvariable=(\w+) vcno=(\d+))");
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(source_dir + "/tools/ormasim/tables")) files.push_back(e.path());
    int seen = 0;
    for (const fs::path& p : files) {
        std::ifstream in(p);
        for (std::string line; std::getline(in, line);) {
            // The line is changed before the iterator is made. The matches refer to the characters
            // of the line, which must stay unchanged while they are in use.
            line = strip_comment(line);
            for (std::sregex_iterator m(line.begin(), line.end(), named), end; m != end; ++m) {
                const int vc = std::stoi((*m)[2].str());
                ASSERT_LE(vc, static_cast<int>(variables.size()));
                EXPECT_EQ(variables[static_cast<std::size_t>(vc - 1)], (*m)[1].str()) << p.filename();
                ++seen;
            }
        }
    }
    // A floor on the matches, so that the test cannot succeed because the pattern no longer finds
    // anything.
    EXPECT_GT(seen, 600);
}

TEST(description_source, subsets_agree_with_the_set_formulas_and_name_known_sets) {
    const std::vector<std::string> sets = set_names();
    std::vector<const json*> subsets;
    for (const json& s : source().at("statements")) {
        // The position in this list is the subset's number: map(7, i) refers to index 6. The
        // pointers lead into the parsed source and copy nothing.
        if (s.contains("subset")) subsets.push_back(&s.at("subset"));
    }
    ASSERT_EQ(subsets.size(), 251u);
    for (const json* s : subsets) {
        for (const char* k : {"small", "big"}) {
            // Either side may be null here and is then left unchecked; a name that is given must
            // be a known set.
            if (!s->at(k).is_null()) {
                EXPECT_NE(number_in(sets, s->at(k).get<std::string>()), 0) << *s;
            }
        }
    }
    // Every map(N, i) of the bodies: i runs over subset N's small set, and where it indexes a
    // coefficient's or solution's dimension, that dimension is over subset N's big set.
    const auto shapes = read_shapes();
    const std::regex loop(R"(\bloop (\w+) over s(\d+))"), bound(R"(\b(\w+) in s(\d+))");
    // The pattern for map is anchored and fits an argument that is a map and nothing else. any_map
    // finds a map anywhere in a line, also inside a larger expression.
    const std::regex array(R"(\b([cuv])(\d{5})\()"), map(R"(^\s*map\((\d+), *(\w+)\)\s*$)");
    const std::regex any_map(R"(\bmap\((\d+), *(\w+)\))");
    int smalls = 0, bigs = 0;
    for (const auto& e : fs::directory_iterator(source_dir + "/tools/ormasim/tables")) {
        std::ifstream in(e.path());
        std::map<std::string, int> over;  // index name -> set of the loop or sum that binds it
        for (std::string raw; std::getline(in, raw);) {
            const std::string line = strip_comment(raw);
            // Index names belong to one routine. Without the reset, a name bound in the routine
            // before could be taken for an index of this one.
            if (line.rfind("routine ", 0) == 0) over.clear();
            // The bindings of a line are recorded before its maps are looked at, because a sum may
            // bind an index and use it on the same line. Binding a name again replaces its set.
            for (const std::regex* re : {&loop, &bound}) {
                for (std::sregex_iterator m(line.begin(), line.end(), *re), end; m != end; ++m) {
                    over[(*m)[1].str()] = std::stoi((*m)[2].str());
                }
            }
            for (std::sregex_iterator m(line.begin(), line.end(), any_map), end; m != end; ++m) {
                // The at() call throws for a subset number beyond the source's list.
                const json& sub = *subsets.at(static_cast<std::size_t>(std::stoi((*m)[1].str()) - 1));
                const auto it = over.find((*m)[2].str());
                // An index with no known binding, or a subset without a small set, leaves nothing
                // to compare and is not counted.
                if (it == over.end() || sub.at("small").is_null()) continue;
                EXPECT_EQ(number_in(sets, sub.at("small").get<std::string>()), it->second) << line;
                ++smalls;
            }
            for (std::sregex_iterator m(line.begin(), line.end(), array), end; m != end; ++m) {
                // References with the letter u are looked up under the coefficient's shape of the
                // same number, and v under the variable's.
                const char letter = (*m)[1].str() == "v" ? 'v' : 'c';
                const auto shape = shapes.find({letter, std::stoi((*m)[2].str())});
                if (shape == shapes.end()) continue;
                // the top-level arguments of the reference
                std::vector<std::string> args(1);
                int depth = 0;
                // Starts just after the opening parenthesis that the pattern took. Commas inside
                // inner parentheses do not split: for c00012(map(7, i), j) the pieces are "map(7,
                // i)" and " j". The closing parenthesis at depth 0 ends the list, as does the end
                // of the line.
                for (std::size_t k = static_cast<std::size_t>(m->position(0) + m->length(0)); k < line.size(); ++k) {
                    const char ch = line[k];
                    if (ch == ')' && depth == 0) break;
                    if (ch == '(') ++depth;
                    if (ch == ')') --depth;
                    if (ch == ',' && depth == 0) {
                        args.emplace_back();
                    } else {
                        args.back() += ch;
                    }
                }
                for (std::size_t p = 0; p < args.size() && p < shape->second.dims.size(); ++p) {
                    std::smatch mm;
                    const std::string& dim = shape->second.dims[p];
                    // A dimension of fixed extent has no set number to compare with, and an
                    // argument that is not a bare map says nothing about a subset.
                    if (!std::regex_match(args[p], mm, map) || dim[0] != 's') continue;
                    const json& sub = *subsets.at(static_cast<std::size_t>(std::stoi(mm[1].str()) - 1));
                    ASSERT_FALSE(sub.at("big").is_null()) << "subset " << mm[1] << " indexes " << line;
                    EXPECT_EQ("s" + std::to_string(number_in(sets, sub.at("big").get<std::string>())), dim) << line;
                    ++bigs;
                }
            }
        }
    }
    EXPECT_GT(smalls, 100);
    EXPECT_GT(bigs, 100);
    for (const json& s : source().at("statements")) {
        if (!s.contains("set_formula")) continue;
        const json& f = s.at("set_formula");
        // A set formula gives its subset by number, counted from 1 like the number in map(N, i).
        const json& sub = *subsets.at(static_cast<std::size_t>(f.at("subset").get<int>() - 1));
        EXPECT_EQ(sub.at("small"), f.at("set")) << f;
        EXPECT_EQ(sub.at("big"), f.at("big")) << f;
    }
}

}  // namespace

namespace {

// What the set definitions prove: a union holds its operands, a difference or intersection lies
// in its (first) operands, and a stated subset holds from then on; listed elements are in a set
// when it lists them or is a union of sets that do.
class set_algebra {
public:
    // Must be called in statement order. An operand that has not been defined yet is reported, and
    // the recursive methods count on finding the operands' definitions.
    void define(const json& s) {
        const std::string name = s.at("name").get<std::string>();
        defs_[name] = s;
        // A set that is read or lists its elements says nothing yet about lying in another set, so
        // its definition alone is kept.
        if (!s.contains("expression")) return;
        std::vector<std::string> operands, operators;
        for (const json& t : s.at("expression")) {
            // A single element in the expression is neither operand nor operator; holds looks at
            // it later in the stored definition.
            if (t.is_object()) continue;
            const std::string term = t.get<std::string>();
            const bool op = term == "+" || term == "union" || term == "-" || term == "\\" || term == "intersect";
            (op ? operators : operands).push_back(term);
            if (!op) {
                EXPECT_TRUE(defs_.count(term)) << name << " uses " << term << " before it is defined";
            }
        }
        // True also when there are no operators: a set defined as just one other set is treated as
        // a union, so that other set lies in it.
        const bool unions = std::all_of(operators.begin(), operators.end(),
                                        [](const std::string& o) { return o == "+" || o == "union"; });
        // The test for an empty list keeps a lone operand out of this case, which all_of alone
        // would let in.
        const bool meets = !operators.empty() && std::all_of(operators.begin(), operators.end(),
                                                             [](const std::string& o) { return o == "intersect"; });
        if (unions) {
            // From C = A + B follow A in C and B in C, so the new name is entered under each
            // operand.
            for (const std::string& o : operands) supersets_[o].push_back(name);
        } else if (meets) {
            // From C = A intersect B follow C in A and C in B, so here the operands are entered
            // under the new name.
            supersets_[name] = operands;
        } else if (!operands.empty()) {
            supersets_[name].push_back(operands[0]);  // a difference lies in its first operand
        }
    }
    // The statement is taken as true without proof, so later proofs may build on it. A caller that
    // wants to know whether it follows must ask proves first.
    void state(const std::string& small, const std::string& big) { supersets_[small].push_back(big); }
    // Tries three ways: the set is a union whose parts lie in big, a chain of known supersets
    // leads to big, or its listed elements are all found in big. False means not proved, not that
    // the relation is wrong. The small set must have been defined, or at() throws.
    bool proves(const std::string& small, const std::string& big) const {
        if (union_in(small, big)) return true;
        // Walks upward from the small set: with A in B and B in C known, A leads to B and then to
        // C. The list of visited sets stops the walk from going round for ever when two sets are
        // stated to lie in each other.
        std::vector<std::string> todo{small}, seen;
        while (!todo.empty()) {
            const std::string s = todo.back();
            todo.pop_back();
            if (s == big) return true;
            if (std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
            seen.push_back(s);
            const auto it = supersets_.find(s);
            if (it != supersets_.end()) todo.insert(todo.end(), it->second.begin(), it->second.end());
        }
        const json& d = defs_.at(small);
        // Without a list of elements there is nothing left to compare.
        if (!d.contains("elements")) return false;
        for (const json& e : d.at("elements")) {
            if (!holds(big, e.get<std::string>())) return false;
        }
        return true;
    }
    // the data decide: a set read, or flagged by a formula
    bool from_data(const std::string& name) const {
        const json& d = defs_.at(name);
        return d.contains("read") || d.value("formula", false);
    }

private:
    // a union of sets that each lie in big lies in big
    bool union_in(const std::string& set, const std::string& big) const {
        const json& d = defs_.at(set);
        if (!d.contains("expression")) return false;
        bool any = false;
        for (const json& t : d.at("expression")) {
            // A single listed element is not a set that proves could follow, so this way gives up
            // and leaves the question to the others.
            if (t.is_object()) return false;
            const std::string term = t.get<std::string>();
            if (term == "+" || term == "union") continue;
            if (term == "-" || term == "\\" || term == "intersect") return false;
            if (!proves(term, big)) return false;
            any = true;
        }
        // Without any operand the loop has shown nothing, so an empty expression does not count as
        // proof.
        return any;
    }
    bool holds(const std::string& set, const std::string& element) const {
        const json& d = defs_.at(set);
        if (d.contains("elements")) {
            for (const json& e : d.at("elements")) {
                if (e.get<std::string>() == element) return true;
            }
            return false;
        }
        // A set with neither listed elements nor an expression, such as one that is read, cannot
        // be shown to hold an element.
        if (!d.contains("expression")) return false;
        for (const json& t : d.at("expression")) {
            if (t.is_object()) {
                if (t.at("element") == element) return true;
                continue;
            }
            const std::string term = t.get<std::string>();
            if (term == "-" || term == "\\" || term == "intersect") return false;  // unions only
            if (term != "+" && term != "union" && holds(term, element)) return true;
        }
        return false;
    }
    // Definitions by set name, copied from the source; defining a name again replaces the earlier
    // one.
    std::map<std::string, json> defs_;
    // For each set, the sets directly known to contain it, from definitions and from stated
    // subsets. Longer chains are found by the walk in proves.
    std::map<std::string, std::vector<std::string>> supersets_;
};

}  // namespace

TEST(description_source, every_subset_follows_from_the_definitions_or_is_a_claim_on_read_data) {
    set_algebra algebra;
    std::size_t proved = 0, claims = 0;
    // One pass in statement order, so a proof can use nothing but the definitions and subsets that
    // come before the statement it is for.
    for (const json& st : source().at("statements")) {
        if (st.contains("set")) {
            const json& s = st.at("set");
            EXPECT_FALSE(s.contains("open")) << s;
            algebra.define(s);
        }
        if (!st.contains("subset")) continue;
        const json& sub = st.at("subset");
        ASSERT_FALSE(sub.at("small").is_null()) << st;
        const std::string small = sub.at("small").get<std::string>(), big = sub.at("big").get<std::string>();
        if (algebra.proves(small, big)) {
            ++proved;
        } else {
            // a claim the data must bear out (the program checks it when it reads the sets)
            EXPECT_TRUE(algebra.from_data(small) || algebra.from_data(big)) << small << " in " << big;
            ++claims;
        }
        // Entered after the attempt to prove it; the other way round every subset would prove
        // itself.
        algebra.state(small, big);
    }
    EXPECT_EQ(proved + claims, 251u);
    // Keeps the proofs from quietly turning into claims, which the check above would accept
    // wherever read data are involved.
    EXPECT_GT(proved, 150u);
}

// The update sequencers range-test the new values of exactly the updated coefficients that
// carry a range restriction; the others are tested on their initial values only.
TEST(description_source, updated_coefficients_with_a_range_are_those_the_updates_test) {
    std::set<int> tested, updated;
    const std::regex check(R"(range_check c(\d+))"), update(R"(^routine s\d+ kind=update coefficient=c(\d+))");
    for (const auto& e : fs::directory_iterator(source_dir + "/tools/ormasim/tables")) {
        std::ifstream in(e.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            // A line is searched for both patterns independently; the sets drop repeats, so a
            // coefficient tested in several places counts once.
            if (std::regex_search(line, m, check)) tested.insert(std::stoi(m[1].str()));
            if (std::regex_search(line, m, update)) updated.insert(std::stoi(m[1].str()));
        }
    }
    ASSERT_EQ(updated.size(), 65u);
    std::set<int> ranged_and_updated;
    const json& list = source().at("coefficients");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        // A range on a coefficient that no update routine changes is left out, because the updates
        // have no new value of it to test.
        if (list[i].contains("range") && updated.count(n)) ranged_and_updated.insert(n);
    }
    // Comparing whole sets catches both directions: a range the updates do not test, and a test of
    // a coefficient without a range in the source.
    EXPECT_EQ(ranged_and_updated, tested);
    EXPECT_EQ(tested.size(), 44u);
}

// A post-simulation coefficient is allocated as soon as the SET statements of all its sets have
// run: the allocation steps of the sequencers follow the last of them.
TEST(description_source, post_simulation_allocations_follow_the_sets_of_their_coefficients) {
    // This holds numbers among all statements, as the set and IG numbers of the tables do, and not
    // the position among the sets that set_names gives.
    std::map<std::string, int> set_statement;  // set name -> its statement number
    const json& list = source().at("statements");
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].contains("set")) set_statement[list[i].at("set").at("name").get<std::string>()] = static_cast<int>(i) + 1;
    }
    // The statement number of a call stands in its trailing comment, so the lines of this test are
    // read as they are; strip_comment would remove it.
    const std::regex set_line(R"(^\s*set (\d+))"), call_line(R"(^\s*call s\d+\s+# IG (\d+))"),
        alloc_line(R"(^\s*postsim_alloc c(\d+))");
    const json& coefficients = source().at("coefficients");
    int allocations = 0;
    for (const auto& e : fs::directory_iterator(source_dir + "/tools/ormasim/tables")) {
        std::ifstream in(e.path());
        // Both start at 0 for each file, so an allocation is judged by the steps that come before
        // it in the same file.
        int last = 0, last_set = 0;  // the statement the sequencer ran last, the last SET statement
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, set_line)) {
                // A SET step moves both marks, while a call moves just the first.
                last = last_set = std::stoi(m[1].str());
            } else if (std::regex_search(line, m, call_line)) {
                last = std::stoi(m[1].str());
            } else if (std::regex_search(line, m, alloc_line)) {
                ++allocations;
                const json& c = coefficients.at(static_cast<std::size_t>(std::stoi(m[1].str()) - 1));
                int latest = 0;
                for (const json& a : c.at("args")) latest = std::max(latest, set_statement.at(a.get<std::string>()));
                // With sets at statements 12 and 30 the latest is 30: the sequencer must have
                // reached at least 30, and the last SET step before the allocation must be 30
                // itself. Calls after statement 30 may come in between, but no further SET step.
                EXPECT_LE(latest, last) << c;
                // and no later: it follows the SET statement of the last of its sets
                if (latest > 0) {
                    EXPECT_EQ(latest, last_set) << c;
                }
                EXPECT_TRUE(list.at(static_cast<std::size_t>(latest - 1)).contains("set")) << c;
            }
        }
    }
    // The exact count makes sure that the pattern still finds the allocation steps, without which
    // the checks in the loop would not run.
    EXPECT_EQ(allocations, 41);
}
