// The example database of the simulation program: the writer's files, read back with the
// independent header-array reader, hold the headers the description source reads, over the
// sets it names, and pass the database's balance checks computed here in double: supply of
// every good against its sales, border values against freight, freight against carrying
// services, imports against purchases, output against costs, and world saving against net
// investment. Every value is positive where the model's formulas divide by it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

struct header {
    std::vector<std::size_t> dims;
    std::vector<double> values;                    // reals; set elements as their count only
    std::vector<std::string> elements;             // a set header's element names
    std::vector<std::string> sets;                 // the coefficient's set names
    std::vector<long> integers;                    // an integer header's values
    std::string coefficient, type;
    std::size_t at(const std::vector<std::size_t>& idx) const {
        std::size_t flat = 0, stride = 1;
        for (std::size_t k = 0; k < idx.size(); ++k) {
            flat += idx[k] * stride;
            stride *= dims[k];
        }
        return flat;
    }
};

using file_headers = std::map<std::string, header>;

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);) out.push_back(part);
    return out;
}

// The oracle's dump: "header NAME ... dims=a,b", "coefficient X", "set NAME k e1,e2", "values ...".
file_headers read_back(const std::string& path, const std::string& cwd) {
    const auto r = test_support::run_child("/usr/bin/python3", {HAR_ORACLE, "dump", path}, cwd);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    file_headers out;
    header* h = nullptr;
    std::string type;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "header") {
            std::string name;
            words >> name;
            h = &out[name];
            for (std::string w; words >> w;) {
                if (w.rfind("dims=", 0) == 0) {
                    for (const std::string& d : split(w.substr(5), ',')) h->dims.push_back(std::stoul(d));
                }
                if (w.rfind("type=", 0) == 0) type = h->type = w.substr(5);
            }
        } else if (word == "coefficient" && h) {
            words >> h->coefficient;
        } else if (word == "set" && h) {
            std::string name;
            words >> name;
            h->sets.push_back(name);
        } else if (word == "values" && h && type == "c") {
            // "name   " "name2  ": quoted, blank-filled
            const std::regex quoted("\"([^\"]*)\"");
            for (std::sregex_iterator m(line.begin(), line.end(), quoted), end; m != end; ++m) {
                std::string e = (*m)[1].str();
                e.erase(e.find_last_not_of(' ') + 1);
                h->elements.push_back(e);
            }
        } else if (word == "values" && h && type == "i") {
            for (std::string v; words >> v;) h->integers.push_back(std::stol(v));
        } else if (word == "values" && h && type == "r") {
            for (std::string v; words >> v;) {
                const uint32_t bits = static_cast<uint32_t>(std::stoul(v, nullptr, 16));
                float f;
                std::memcpy(&f, &bits, sizeof f);
                h->values.push_back(f);
            }
        }
    }
    return out;
}

class example_database : public ::testing::Test {
protected:
    static void SetUpTestSuite() { write({}); }
    static void write(const std::vector<std::string>& options) {
        scratch_ = new test_support::scratch_dir();
        std::vector<std::string> args = {"sets.har", "data.har"};
        args.insert(args.end(), options.begin(), options.end());
        const auto r = test_support::run_child(ORMASIM_EXAMPLE_DATABASE, args, scratch_->str());
        ASSERT_EQ(r.exit_status, 0) << r.err;
        sets_ = read_back("sets.har", scratch_->str());
        data_ = read_back("data.har", scratch_->str());
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    static const header& d(const char* name) {
        const auto it = data_.find(name);
        EXPECT_NE(it, data_.end()) << name;
        static const header none;
        return it == data_.end() ? none : it->second;
    }
    static std::size_t size(const char* set_header) { return sets_.at(set_header).elements.size(); }
    static double v(const char* name, std::vector<std::size_t> idx) {
        const header& h = d(name);
        return h.values.at(h.at(idx));
    }
    static test_support::scratch_dir* scratch_;
    static file_headers sets_, data_;
};

test_support::scratch_dir* example_database::scratch_ = nullptr;
file_headers example_database::sets_, example_database::data_;

// The writer's larger build: 5 lands and 9 goods, the added goods plain non-energy goods.
class scaled_example_database : public example_database {
protected:
    static void SetUpTestSuite() { write({"--lands", "5", "--goods", "9"}); }
};

// A check run on the example database and on the scaled one.
#define ON_BOTH_DATABASES(name)                                          \
    struct name##_check : example_database {                             \
        static void run();                                               \
    };                                                                   \
    TEST_F(example_database, name) { name##_check::run(); }              \
    TEST_F(scaled_example_database, name) { name##_check::run(); }       \
    void name##_check::run()

// |a - b| as a percentage of the reference, the way the model's checks report it.
double percent(double a, double b, double reference) { return 100.0 * (a - b) / reference; }

ON_BOTH_DATABASES(has_the_sizes_the_model_needs) {
    struct size_case {
        const char* header;
        std::size_t at_least, exactly;
    };
    for (const size_case& c : {size_case{"LNDS", 3, 0}, size_case{"GOOD", 5, 0}, size_case{"FACT", 3, 0},
                               size_case{"FKND", 3, 3}, size_case{"CARR", 1, 0}, size_case{"MADE", 5, 0},
                               size_case{"FKIN", 4, 0}, size_case{"S077", 3, 0}}) {
        ASSERT_TRUE(sets_.count(c.header)) << c.header;
        EXPECT_GE(size(c.header), c.at_least) << c.header;
        if (c.exactly) {
            EXPECT_EQ(size(c.header), c.exactly) << c.header;
        }
    }
    // The one good that carries trade is a good; the emitting goods are goods.
    const std::vector<std::string>& goods = sets_.at("GOOD").elements;
    for (const char* sub : {"CARR", "S077"}) {
        for (const std::string& e : sets_.at(sub).elements) {
            EXPECT_NE(std::find(goods.begin(), goods.end(), e), goods.end()) << sub << " " << e;
        }
    }
}

// The source's sets evaluated on the example sets file: read sets from their headers, listed
// ones as listed, unions and differences left to right, the set formulas from the mapping of
// fuel kinds to goods and from the parameter program's mobility (every factor mobile: its
// ENDOWFLAG is 1 in the first column only).
std::map<std::string, std::vector<std::string>> evaluated_sets(const nlohmann::json& source, const file_headers& sets,
                                                              const file_headers& data) {
    std::map<std::string, std::vector<std::string>> out;
    const auto add = [](std::vector<std::string>& to, const std::vector<std::string>& from) {
        for (const std::string& e : from) {
            if (std::find(to.begin(), to.end(), e) == to.end()) to.push_back(e);
        }
    };
    const auto mapped_from = [&](const std::vector<std::string>& kinds) {
        std::vector<std::string> goods;
        const std::vector<std::string>& all = out.at("FUELKINDS");
        const std::vector<long>& map = data.at("D003").integers;
        for (const std::string& k : kinds) {
            const auto at = static_cast<std::size_t>(std::find(all.begin(), all.end(), k) - all.begin());
            EXPECT_LT(at, map.size()) << k;
            if (at < map.size()) add(goods, {out.at("GOODS").at(static_cast<std::size_t>(map[at] - 1))});
        }
        // in GOODS order, as the set formula flags them
        std::vector<std::string> ordered;
        for (const std::string& g : out.at("GOODS")) {
            if (std::find(goods.begin(), goods.end(), g) != goods.end()) ordered.push_back(g);
        }
        return ordered;
    };
    for (const auto& st : source.at("statements")) {
        if (!st.contains("set")) continue;
        const auto& s = st.at("set");
        const std::string name = s.at("name").get<std::string>();
        std::vector<std::string>& v = out[name];
        if (s.contains("read")) {
            const std::string h = s.at("read").at("header").get<std::string>();
            EXPECT_TRUE(sets.count(h)) << name << " reads " << h;
            if (sets.count(h)) v = sets.at(h).elements;
        } else if (s.contains("elements")) {
            v = s.at("elements").get<std::vector<std::string>>();
        } else if (s.contains("expression")) {
            std::string op = "+";
            for (const auto& t : s.at("expression")) {
                if (t.is_object()) {
                    add(v, {t.at("element").get<std::string>()});
                    continue;
                }
                const std::string term = t.get<std::string>();
                if (term == "+" || term == "union" || term == "-" || term == "\\" || term == "intersect") {
                    op = term;
                    continue;
                }
                const std::vector<std::string>& other = out.at(term);
                if (op == "+" || op == "union") {
                    add(v, other);
                } else {
                    std::vector<std::string> kept;
                    for (const std::string& e : v) {
                        const bool in = std::find(other.begin(), other.end(), e) != other.end();
                        if (in == (op == "intersect")) kept.push_back(e);
                    }
                    v = kept;
                }
            }
        } else if (name == "ENDWM") {
            v = out.at("FACTORS");
        } else if (name == "COALCOMM") {
            v = mapped_from(out.at("COALKIND"));
        } else if (name == "GASCOMM") {
            std::vector<std::string> kinds = out.at("GASKIND1");
            add(kinds, out.at("GASKIND2"));
            v = mapped_from(kinds);
        } else if (name == "OILPCOMM") {
            std::vector<std::string> kinds = out.at("OILKIND1");
            add(kinds, out.at("OILKIND2"));
            v = mapped_from(kinds);
        } else if (name == "ELYCOMM") {
            v = mapped_from(out.at("ELYKINDS"));
        }  // ENDWS: empty
        if (s.value("fixed_size", false)) {
            EXPECT_EQ(v.size(), s.at("size").get<std::size_t>()) << name;
        }
        if (s.contains("size")) {
            EXPECT_LE(v.size(), s.at("size").get<std::size_t>()) << name;
        }
    }
    return out;
}

nlohmann::json model_source() {
    std::ifstream in(std::string(ORMASIM_SOURCE_DIR) + "/models/ormasim/ormasim.json");
    return nlohmann::json::parse(in);
}

ON_BOTH_DATABASES(holds_what_the_description_reads_over_its_sets) {
    const nlohmann::json source = model_source();
    const auto sets = evaluated_sets(source, sets_, data_);
    std::map<std::string, std::vector<std::string>> args;
    for (const auto& c : source.at("coefficients")) {
        args[c.at("name").get<std::string>()] = c.at("args").get<std::vector<std::string>>();
    }
    int found = 0, missing = 0;
    for (const auto& s : source.at("statements")) {
        if (!s.contains("read") || s.at("file") != "ORMADATA") continue;
        const std::string header = s.at("header").get<std::string>();
        const std::string name = s.at("read").get<std::string>();
        if (!data_.count(header)) {
            ADD_FAILURE() << "the database has no " << header << " (" << name << ")";
            ++missing;
            continue;
        }
        ++found;
        const struct header& h = data_.at(header);
        std::vector<std::size_t> dims = h.dims;
        if (h.type == "i") {
            // an integer header holds no labels and is stored with two dimensions
            while (dims.size() > args.at(name).size() && dims.back() == 1) dims.pop_back();
        } else {
            EXPECT_EQ(h.coefficient, name) << header;
        }
        const std::vector<std::string>& over = args.at(name);
        ASSERT_EQ(dims.size(), over.size()) << header;
        for (std::size_t k = 0; k < over.size(); ++k) {
            ASSERT_TRUE(sets.count(over[k])) << header << " over " << over[k];
            EXPECT_EQ(dims[k], sets.at(over[k]).size()) << header << " " << over[k];
            if (h.type != "i" && k < h.sets.size()) {
                EXPECT_EQ(h.sets[k], over[k]) << header;
            }
        }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(found, static_cast<int>(data_.size()) - 1);  // every data header but the program's
}

ON_BOTH_DATABASES(bears_out_every_subset_and_fills_every_nest) {
    const nlohmann::json source = model_source();
    const auto sets = evaluated_sets(source, sets_, data_);
    std::size_t checked = 0;
    for (const auto& st : source.at("statements")) {
        if (!st.contains("subset")) continue;
        const std::vector<std::string>& small = sets.at(st.at("subset").at("small").get<std::string>());
        const std::vector<std::string>& big = sets.at(st.at("subset").at("big").get<std::string>());
        for (const std::string& e : small) {
            EXPECT_NE(std::find(big.begin(), big.end(), e), big.end()) << st << ": " << e;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 251u);
    // every set the formulas sum or loop over that holds goods or composites is not empty, and
    // each good sits in exactly one nest of each buyer
    for (const auto& [name, elements] : sets) {
        if (name != "ENDWS" && name != "STUCKFACT") {
            EXPECT_FALSE(elements.empty()) << name;
        }
    }
    struct tree {
        const char* buyer;
        std::vector<const char*> nests;
    };
    for (const tree& t : {tree{"firms", {"COALCOMM", "OILPCOMM", "GASCOMM", "FELYMEMB", "FBASEMEMB", "FPEAKMEMB", "FTOPMEMB"}},
                          tree{"households", {"NONFUELS", "PENYMEMB", "PELYMEMB", "PBASEMEMB", "PPEAKMEMB"}},
                          tree{"state", {"GNONENERGY", "GENYMEMB", "GELYMEMB", "GBASEMEMB", "GPEAKMEMB"}},
                          tree{"investors", {"INONENERGY", "IENYMEMB", "IELYMEMB", "IBASEMEMB", "IPEAKMEMB"}}}) {
        for (const std::string& g : sets.at("GOODS")) {
            int in = 0;
            for (const char* n : t.nests) in += static_cast<int>(std::count(sets.at(n).begin(), sets.at(n).end(), g));
            EXPECT_EQ(in, 1) << t.buyer << " " << g;
        }
    }
    // the parameter program's own sets from the same file: its MADEGOODS (goods and capital
    // goods) is this model's activities, its blocs at least as many as the lands
    std::vector<std::string> made = sets_.at("GOOD").elements;
    for (const std::string& c : sets_.at("CAPG").elements) {
        if (std::find(made.begin(), made.end(), c) == made.end()) made.push_back(c);
    }
    EXPECT_EQ(made, sets.at("MADEGOODS"));
    EXPECT_GE(sets_.at("BLOC").elements.size(), sets.at("LANDS").size());
    for (const char* h : {"SLOW", "FUEL"}) EXPECT_TRUE(sets_.count(h)) << h;
}

ON_BOTH_DATABASES(passes_the_balance_checks) {
    const std::size_t NR = size("LNDS"), NI = size("GOOD"), NA = size("MADE"), NF = size("FACT");
    const std::vector<std::string>& goods = sets_.at("GOOD").elements;
    const std::vector<std::string>& carriers = sets_.at("CARR").elements;
    const double tolerance = 1e-3;  // percent: the data are single precision
    double worst[6] = {0, 0, 0, 0, 0, 0};
    for (std::size_t r = 0; r < NR; ++r) {
        for (std::size_t i = 0; i < NI; ++i) {
            // supply at basic prices against sales at basic prices
            double made = 0.0, sold = v("D027", {i, r}) + v("D021", {i, r}) + v("D033", {i, r});
            for (std::size_t a = 0; a < NA; ++a) {
                made += v("D020", {i, a, r});
                sold += v("D010", {i, a, r});
            }
            for (std::size_t d = 0; d < NR; ++d) sold += v("D041", {i, r, d});
            for (std::size_t m = 0; m < carriers.size(); ++m) {
                if (carriers[m] == goods[i]) sold += v("D045", {m, r});
            }
            ASSERT_GT(sold, 0.0);
            worst[0] = std::max(worst[0], std::abs(percent(sold, made, sold)));
            // imports by source against imports by buyer
            double by_source = 0.0, by_buyer = v("D028", {i, r}) + v("D022", {i, r}) + v("D034", {i, r});
            for (std::size_t s = 0; s < NR; ++s) by_source += v("D044", {i, s, r});
            for (std::size_t a = 0; a < NA; ++a) by_buyer += v("D011", {i, a, r});
            ASSERT_GT(by_source, 0.0);
            worst[1] = std::max(worst[1], std::abs(percent(by_source, by_buyer, by_source)));
            // border values: at the importer's border = at the exporter's border + freight
            for (std::size_t d = 0; d < NR; ++d) {
                double freight = 0.0;
                for (std::size_t m = 0; m < carriers.size(); ++m) freight += v("D235", {m, i, r, d});
                const double cif = v("D043", {i, r, d});
                ASSERT_GT(cif, 0.0);
                worst[2] = std::max(worst[2], std::abs(percent(cif, freight + v("D042", {i, r, d}), cif)));
            }
        }
        // output at supply prices pays the inputs and the factors at the activity's prices
        for (std::size_t a = 0; a < NA; ++a) {
            double output = 0.0, costs = 0.0;
            for (std::size_t i = 0; i < NI; ++i) {
                output += v("D019", {i, a, r});
                costs += v("D012", {i, a, r}) + v("D013", {i, a, r});
                EXPECT_GE(v("D020", {i, a, r}), v("D019", {i, a, r}));  // the output tax is not negative
            }
            for (std::size_t f = 0; f < NF; ++f) costs += v("D018", {f, a, r});
            ASSERT_GT(output, 0.0);
            worst[3] = std::max(worst[3], std::abs(percent(output, costs, output)));
        }
    }
    // freight carried against carrying services supplied
    for (std::size_t m = 0; m < carriers.size(); ++m) {
        double used = 0.0, supplied = 0.0;
        for (std::size_t i = 0; i < NI; ++i) {
            for (std::size_t s = 0; s < NR; ++s) {
                for (std::size_t d = 0; d < NR; ++d) used += v("D235", {m, i, s, d});
            }
        }
        for (std::size_t r = 0; r < NR; ++r) supplied += v("D045", {m, r});
        ASSERT_GT(used, 0.0);
        worst[4] = std::abs(percent(used, supplied, used));
    }
    // world saving against world net investment
    double saved = 0.0, invested = 0.0;
    for (std::size_t r = 0; r < NR; ++r) {
        EXPECT_GT(v("D039", {r}), 0.0);
        saved += v("D039", {r});
        for (std::size_t i = 0; i < NI; ++i) invested += v("D035", {i, r}) + v("D036", {i, r});
        invested -= v("D040", {r});
    }
    worst[5] = std::abs(percent(saved, invested, saved));
    const char* what[6] = {"supply against sales", "imports by source against buyers", "border values and freight",
                           "output against costs", "freight against carrying services", "saving against investment"};
    for (int k = 0; k < 6; ++k) EXPECT_LT(worst[k], tolerance) << what[k];
}

// Every activity makes some of every good in every land, at basic and at supply prices: where
// an activity made none of a good, the price of that pair would have no flow to follow and the
// model's equation for the pair would fix its quantity at zero whatever happens to prices.
// Each activity still makes most of its own good, the one it is named as.
ON_BOTH_DATABASES(every_activity_makes_every_good) {
    const std::size_t NR = size("LNDS"), NI = size("GOOD"), NA = size("MADE");
    ASSERT_EQ(d("D019").dims, (std::vector<std::size_t>{NI, NA, NR}));
    ASSERT_EQ(d("D020").dims, (std::vector<std::size_t>{NI, NA, NR}));
    const std::vector<std::string>& goods = sets_.at("GOOD").elements;
    const std::vector<std::string>& made = sets_.at("MADE").elements;
    std::size_t pairs = 0;
    for (std::size_t r = 0; r < NR; ++r) {
        for (std::size_t a = 0; a < NA; ++a) {
            const std::size_t own = static_cast<std::size_t>(std::find(goods.begin(), goods.end(), made[a]) - goods.begin());
            ASSERT_LT(own, NI) << made[a];
            for (std::size_t i = 0; i < NI; ++i) {
                for (const char* make : {"D019", "D020"}) {
                    EXPECT_GT(v(make, {i, a, r}), 0.0) << make << " " << goods[i] << " " << made[a] << " " << r;
                    if (i != own) {
                        EXPECT_GT(v(make, {own, a, r}), v(make, {i, a, r})) << make << " " << made[a] << " " << r;
                    }
                }
                ++pairs;
            }
        }
    }
    EXPECT_EQ(pairs, NR * NI * NA);
}

ON_BOTH_DATABASES(every_value_is_finite_and_not_negative) {
    for (const auto& [name, h] : data_) {
        for (double x : h.values) {
            ASSERT_TRUE(std::isfinite(x)) << name;
            EXPECT_GE(x, 0.0) << name;
        }
    }
    // the rates the formulas form are taken of positive bases
    const std::size_t NR = size("LNDS"), NI = size("GOOD");
    for (std::size_t r = 0; r < NR; ++r) {
        for (std::size_t i = 0; i < NI; ++i) {
            for (const char* base : {"D021", "D022", "D027", "D028", "D033", "D034"}) EXPECT_GT(v(base, {i, r}), 0.0) << base;
            EXPECT_GT(v("D020", {i, i, r}), 0.0);
        }
        EXPECT_GT(v("D267", {r}), v("D040", {r}));
    }
}

#ifdef ORMAPAR_PROGRAM
// The parameter program run on the example sets file writes every parameter the source reads
// from ORMAPARM, over the sets the source gives the coefficient, of the sizes they have here.
ON_BOTH_DATABASES(the_parameter_program_on_its_sets_writes_what_the_source_reads) {
    {
        std::ofstream cmf(scratch_->str() + "/par.cmf");
        cmf << "file SETDATA = sets.har ;\nfile PAROUT = par.har ;\n";
    }
    const auto run = test_support::run_child(ORMAPAR_PROGRAM, {"-cmf", "par.cmf"}, scratch_->str());
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    const file_headers par = read_back("par.har", scratch_->str());
    const nlohmann::json source = model_source();
    const auto sets = evaluated_sets(source, sets_, data_);
    std::map<std::string, std::vector<std::string>> args;
    for (const auto& c : source.at("coefficients")) {
        args[c.at("name").get<std::string>()] = c.at("args").get<std::vector<std::string>>();
    }
    int reads = 0;
    for (const auto& s : source.at("statements")) {
        if (!s.contains("read") || s.at("file") != "ORMAPARM") continue;
        ++reads;
        const std::string header = s.at("header").get<std::string>(), name = s.at("read").get<std::string>();
        ASSERT_TRUE(par.count(header)) << header << " (" << name << ")";
        const struct header& h = par.at(header);
        const std::vector<std::string>& over = args.at(name);
        std::vector<std::size_t> dims = h.dims;
        while (dims.size() > over.size() && dims.back() == 1) dims.pop_back();
        ASSERT_EQ(dims.size(), over.size()) << header;
        for (std::size_t k = 0; k < over.size(); ++k) {
            EXPECT_EQ(dims[k], sets.at(over[k]).size()) << header << " " << over[k];
            if (k < h.sets.size()) {
                EXPECT_EQ(h.sets[k], over[k]) << header;
            }
        }
    }
    EXPECT_EQ(reads, 18);
}
#endif

#if defined(ORMAPAR_PROGRAM) && defined(DESCRIBE_PROGRAM) && defined(ORMASIM_PROGRAM)
// The source written by the description writer (the equations' entries still being authored set
// aside: their open marks are dropped, they carry no library-written terms yet) and the program
// run on the example database without a simulation: every statement of the reads-and-formulas
// phase runs, the subsets, assertions and range tests hold, and the model's own balance checks
// come out zero to single precision.
ON_BOTH_DATABASES(the_program_reads_it_and_its_own_balance_checks_are_zero) {
    namespace fs = std::filesystem;
    const std::string dir = scratch_->str() + "/run";
    fs::create_directories(dir);
    for (const char* f : {"sets.har", "data.har"}) fs::copy_file(scratch_->str() + "/" + f, dir + "/" + f);
    fs::copy_file(ORMASIM_PROGRAM, dir + "/ormasim");
    nlohmann::json source = model_source();
    for (auto& s : source.at("statements")) {
        if (s.contains("equation")) s.erase("open");
    }
    std::ofstream(dir + "/source.json") << source.dump();
    const auto described = test_support::run_child(DESCRIBE_PROGRAM, {"source.json", "ormasim"}, dir);
    ASSERT_EQ(described.exit_status, 0) << described.err;
    std::ofstream(dir + "/par.cmf") << "file SETDATA = sets.har ;\nfile PAROUT = par.har ;\n";
    ASSERT_EQ(test_support::run_child(ORMAPAR_PROGRAM, {"-cmf", "par.cmf"}, dir).exit_status, 0);
    std::ofstream(dir + "/run.cmf") << "file ORMASETS = sets.har ;\nfile ORMADATA = data.har ;\n"
                                       "file ORMAPARM = par.har ;\nfile ORMAOUT = out.har ;\n"
                                       "updated file ORMADATA = upd.har ;\nlog file = run.log ;\n"
                                       "simulation = no ;\n";
    const auto run = test_support::run_child(dir + "/ormasim", {"-cmf", "run.cmf"}, dir);
    ASSERT_EQ(run.exit_status, 0) << run.out;
    // the one warning: without a simulation the post-simulation statements are left out
    EXPECT_NE(run.out.find("The program has completed without error."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" (There was 1 general warning.)\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("There were"), std::string::npos) << run.out;  // no other warning
    const file_headers out = read_back("out.har", dir);
    // the checks as differences of value flows (O...) and, the second time, as percentages of
    // the flow checked (Q...); VOSCHK's percentage is over every make entry, since every
    // activity makes every good (a zero entry would give the zero-by-zero default instead)
    const double flows = 1.0;  // the example's flows are of order 1 to 100: an absolute bound
    for (const char* h : {"O411", "Q411", "O412", "Q412", "O413", "Q413", "O414", "Q414", "O415", "Q415"}) {
        ASSERT_TRUE(out.count(h)) << h;
        for (double x : out.at(h).values) EXPECT_LT(std::abs(x), 1e-4 * flows) << h << " " << out.at(h).coefficient;
    }
    const header& percent = out.at("Q415");
    const std::size_t NI = size("GOOD"), NA = size("MADE"), NR = size("LNDS");
    ASSERT_EQ(percent.values.size(), NI * NA * NR);
    for (std::size_t r = 0; r < NR; ++r) {
        for (std::size_t i = 0; i < NI; ++i) EXPECT_LT(std::abs(percent.values.at(percent.at({i, i, r}))), 1e-4) << i;
    }
}
#endif

#if defined(ORMAPAR_PROGRAM) && defined(DESCRIBE_PROGRAM) && defined(ORMASIM_PROGRAM)
// Description files the writer accepts but that are not the program's: the formula of C00416
// left out of the source, so that the statements after it are numbered one lower than the
// program's and a formula meets a coefficient the files hold otherwise. The run ends as the
// user's error naming the coefficient and what is wrong with the files.
TEST_F(example_database, description_files_that_are_not_the_programs_are_the_users_error) {
    namespace fs = std::filesystem;
    const std::string dir = scratch_->str() + "/other";
    fs::create_directories(dir);
    for (const char* f : {"sets.har", "data.har"}) fs::copy_file(scratch_->str() + "/" + f, dir + "/" + f);
    fs::copy_file(ORMASIM_PROGRAM, dir + "/ormasim");
    nlohmann::json source = model_source();
    auto& statements = source.at("statements");
    for (auto& st : statements) {
        if (st.contains("equation")) st.erase("open");
    }
    const auto formula = std::find_if(statements.begin(), statements.end(),
                                      [](const nlohmann::json& st) { return st.value("formula", "") == "C00416"; });
    ASSERT_NE(formula, statements.end());
    statements.erase(formula);
    std::ofstream(dir + "/source.json") << source.dump();
    const auto described = test_support::run_child(DESCRIBE_PROGRAM, {"source.json", "ormasim"}, dir);
    ASSERT_EQ(described.exit_status, 0) << described.err;
    std::ofstream(dir + "/par.cmf") << "file SETDATA = sets.har ;\nfile PAROUT = par.har ;\n";
    ASSERT_EQ(test_support::run_child(ORMAPAR_PROGRAM, {"-cmf", "par.cmf"}, dir).exit_status, 0);
    std::ofstream(dir + "/run.cmf") << "file ORMASETS = sets.har ;\nfile ORMADATA = data.har ;\n"
                                       "file ORMAPARM = par.har ;\nfile ORMAOUT = out.har ;\n"
                                       "updated file ORMADATA = upd.har ;\nlog file = run.log ;\n"
                                       "simulation = no ;\n";
    const auto run = test_support::run_child(dir + "/ormasim", {"-cmf", "run.cmf"}, dir);
    EXPECT_EQ(run.exit_status, 1) << run.out;
    EXPECT_NE(run.out.find(" %% The program uses an element of coefficient 'C00062' outside the storage the "
                           "description files beside it give: they are not the files the program was made with, "
                           "or are damaged."),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("(E-Element outside its array)"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("internal program error"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir + "/out.har"));
}
#endif

// The larger build keeps the example's lands, goods and nests in front and adds its own: a land
// and a bloc per added land, a good per added good with an activity of its own and its labels,
// in the firms' top nest before the composite. Sizes out of range are refused.
TEST_F(scaled_example_database, adds_lands_and_plain_goods_after_the_examples) {
    using names = std::vector<std::string>;
    struct set_case {
        const char* header;
        names elements;
    };
    const names goods = {"peat",  "naphtha", "marshgas", "gridpower", "steadypower",
                         "peakpower", "haulage", "ware08", "ware09"};
    for (const set_case& c :
         {set_case{"LNDS", {"amber", "basalt", "cedar", "land04", "land05"}},
          set_case{"BLOC", {"north", "middle", "south", "bloc04", "bloc05"}}, set_case{"GOOD", goods},
          set_case{"MADE", goods}, set_case{"FTOP", {"haulage", "ware08", "ware09", "nest_vaen"}},
          set_case{"UACT", {"a_peat", "a_naphtha", "a_marshgas", "a_grid", "a_steady", "a_peak", "a_haulage",
                            "a_ware08", "a_ware09"}},
          set_case{"CARR", {"haulage"}}, set_case{"FUEL", {"peat", "naphtha", "marshgas", "gridpower",
                                                           "steadypower", "peakpower"}}}) {
        EXPECT_EQ(sets_.at(c.header).elements, c.elements) << c.header;
    }
    // households' top level: the plain goods and the energy composite
    EXPECT_EQ(d("D115").dims, (std::vector<std::size_t>{4, 5}));
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--lands", "2"}, {"--goods", "6"}, {"--goods", "9x"}, {"--size", "4"}, {"--lands"}}) {
        std::vector<std::string> args = {"s.har", "d.har"};
        args.insert(args.end(), bad.begin(), bad.end());
        const auto r = test_support::run_child(ORMASIM_EXAMPLE_DATABASE, args, scratch_->str());
        EXPECT_EQ(r.exit_status, 2) << bad.front();
        EXPECT_FALSE(std::filesystem::exists(scratch_->str() + "/s.har")) << bad.front();
    }
}

}  // namespace
