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
    std::string coefficient;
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
                if (w.rfind("type=", 0) == 0) type = w.substr(5);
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
    static void SetUpTestSuite() {
        scratch_ = new test_support::scratch_dir();
        const auto r = test_support::run_child(ORMASIM_EXAMPLE_DATABASE, {"sets.har", "data.har"}, scratch_->str());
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

// |a - b| as a percentage of the reference, the way the model's checks report it.
double percent(double a, double b, double reference) { return 100.0 * (a - b) / reference; }

TEST_F(example_database, has_the_sizes_the_model_needs) {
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

TEST_F(example_database, holds_what_the_description_reads_over_its_sets) {
    std::ifstream in(std::string(ORMASIM_SOURCE_DIR) + "/models/ormasim/ormasim.json");
    const nlohmann::json source = nlohmann::json::parse(in);
    std::map<std::string, std::vector<std::string>> args;
    for (const auto& c : source.at("coefficients")) {
        args[c.at("name").get<std::string>()] = c.at("args").get<std::vector<std::string>>();
    }
    std::map<std::string, std::string> set_header;  // set name -> its header in the sets file
    for (const auto& s : source.at("statements")) {
        if (s.contains("set") && s.at("set").contains("read")) {
            set_header[s.at("set").at("name").get<std::string>()] = s.at("set").at("read").at("header").get<std::string>();
        }
    }
    int found = 0;
    for (const auto& s : source.at("statements")) {
        if (!s.contains("read") || s.at("file") != "ORMADATA") continue;
        const std::string header = s.at("header").get<std::string>();
        const std::string name = s.at("read").get<std::string>();
        if (!data_.count(header)) continue;  // not written yet: the description's open reads
        ++found;
        const struct header& h = data_.at(header);
        EXPECT_EQ(h.coefficient, name) << header;
        const std::vector<std::string>& sets = args.at(name);
        ASSERT_EQ(h.dims.size(), sets.size()) << header;
        for (std::size_t k = 0; k < sets.size(); ++k) {
            ASSERT_TRUE(set_header.count(sets[k])) << header << " over " << sets[k];
            EXPECT_EQ(h.dims[k], size(set_header.at(sets[k]).c_str())) << header << " " << sets[k];
        }
    }
    EXPECT_EQ(found, static_cast<int>(data_.size()) - 1);  // every data header but the program's
}

TEST_F(example_database, passes_the_balance_checks) {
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

TEST_F(example_database, every_value_is_finite_and_not_negative) {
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

}  // namespace
