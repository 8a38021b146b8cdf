// The power program run as a user runs it: the data file POWDATA (U, V, X and Y at 1)
// written by the independent header-array writer, a Command file, the description files
// beside the binary; the files it writes read back by the independent reader.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/text_search.h"

namespace power_test {

namespace fs = std::filesystem;

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using test_support::count_of;

struct scalar_header {
    std::string name;
    float value;
};

const std::vector<scalar_header> start_values = {{"UVAL", 1.0f}, {"VVAL", 1.0f}, {"XVAL", 1.0f}, {"YVAL", 1.0f}};

// The items of scalar real headers, for a data file with more headers besides.
inline std::vector<std::string> scalar_items(const std::vector<scalar_header>& headers = start_values) {
    std::vector<std::string> items;
    for (const scalar_header& h : headers) {
        items.push_back(R"({"name":")" + h.name + R"(","layout":"RE","type":"r","dims":[1],"values":)" +
                        har_test::json_reals({h.value}) + "}");
    }
    return items;
}

inline std::string database_json(const std::vector<scalar_header>& headers = start_values) {
    return har_test::json_list(scalar_items(headers));
}

// U and X driven from 1 to 2: the usual closure with its shocks.
const std::string usual_closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = 100 ;\n";

// What a Command file may change besides its name, method, steps and last statements.
struct command_options {
    std::string closure = usual_closure;  // the closure, the shocks and anything else before the description
    std::string description = "";         // empty: the run's name
    std::string start = "file POWDATA = power.har ;\n";  // the files the run starts from
    bool gap_file = true;                                 // a new file POWGAP named after the run
};

// A Command file whose files are named after the run; `extra` ends it.
inline std::string command_file(const std::string& name, const std::string& method, const std::string& steps,
                                const std::string& extra = "", const command_options& o = {}) {
    return o.start + "updated file POWDATA = " + name + "-upd.har ;\n" +
           (o.gap_file ? "file POWGAP = " + name + "-gap.har ;\n" : "") + "solution file = " + name +
           " ;\nlog file = " + name + ".log ;\nmethod = " + method + " ;\nsteps = " + steps + " ;\n" + o.closure +
           "verbal description = " + (o.description.empty() ? name : o.description) + " ;\n" + extra;
}

// A scratch directory holding POWDATA and the runs' files.
// The results of subtotals 1 and 2 one after the other: c_v and p_y of 001S, then of 002S.
inline std::vector<float> two_subtotals(const std::map<std::string, har_test::dumped>& h) {
    std::vector<float> s = h.at("001S").reals();
    const std::vector<float> second = h.at("002S").reals();
    s.insert(s.end(), second.begin(), second.end());
    return s;
}

class power_fixture : public ::testing::Test {
protected:
    test_support::scratch_dir dir;
    std::string database = database_json();  // written as power.har before each run

    // `input` is what the user types at the terminal during the run; `env` adds to its environment.
    test_support::child_result run(const std::string& name, const std::string& cmf,
                                   const std::vector<std::string>& words = {},
                                   const std::string& program = POWER_PROGRAM, const std::string& input = "",
                                   const std::vector<std::string>& env = {}) {
        har_test::oracle_write(dir.str(), "power.har", database);
        std::ofstream(dir.file(name + ".cmf")) << cmf;
        fs::create_directories(dir.file("tmp"));
        std::vector<std::string> args{"-cmf", name + ".cmf"};
        args.insert(args.end(), words.begin(), words.end());
        std::vector<std::string> environment{"TEMP=" + dir.file("tmp")};
        environment.insert(environment.end(), env.begin(), env.end());
        return test_support::run_child(program, args, dir.str(), input, environment);
    }

    std::map<std::string, har_test::dumped> headers(const std::string& file) {
        return har_test::headers_of(dir.str(), file);
    }

    // The header names of a file in the order written.
    std::vector<std::string> order(const std::string& file) {
        std::vector<std::string> out;
        for (const std::string& line : har_test::oracle_dump_lines(dir.str(), file)) {
            if (line.rfind("header ", 0) == 0) out.push_back(line.substr(7, line.find(' ', 7) - 7));
        }
        return out;
    }

    std::string log(const std::string& name) { return test_support::read_file(dir.file(name + ".log")); }
};

}  // namespace power_test
