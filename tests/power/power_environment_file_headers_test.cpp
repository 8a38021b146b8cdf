// An Environment file whose write style, model identification or variables the run cannot take
// (a style other than "ha" or "4b", a version that is not a whole number, names of another
// length, counts that do not match the names, no variables at all) ends the run as the user's
// error, naming the header and the file, instead of the internal-error banner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

// What an Environment file of the usual closure (c_u and p_x exogenous) holds.
struct environment {
    std::string style = "ha";  // header XXWT
    std::string version = "1";  // the second text of header MODL
    int names_length = 15;      // the string length of header VARS
    int counts = 4;             // the counts of header VNCP, one per variable
    bool empty = false;         // no variables at all
};

class power_environment_file_headers : public power_fixture {
protected:
    // The file as the program writes it, with the departures of `e`.
    void write_environment(const std::string& file, const environment& e) {
        const auto ints = [](const std::string& name, int rows, const std::string& values) {
            return R"({"name":")" + name + R"(","layout":"2I","type":"i","dims":[)" + std::to_string(rows) +
                   R"(,1],"values":[)" + values + "]}";
        };
        std::string counts;
        for (int k = 0; k < e.counts; ++k) counts += std::string(k ? "," : "") + R"("1")";
        const int n = e.empty ? 0 : 4;  // the variables c_u, c_v, p_x, p_y
        const auto each = [&](const std::string& values) { return e.empty ? std::string() : values; };
        har_test::oracle_write(
            dir.str(), file,
            har_test::json_list({
                R"({"name":"XXWT","layout":"1C","dims":[1],"strlen":2,"values":[")" + e.style + R"("]})",
                ints("XXVN", 1, R"("1")"),
                R"({"name":"MODL","layout":"1C","dims":[3],"strlen":60,"values":["",")" + e.version + R"(",""]})",
                R"({"name":"VARS","layout":"1C","dims":[)" + std::to_string(n) + R"(],"strlen":)" +
                    std::to_string(e.names_length) + R"(,"values":[)" + each(R"("c_u","c_v","p_x","p_y")") + "]}",
                ints("VNCP", e.empty ? 0 : e.counts, each(counts)),
                ints("OREX", n, each(R"("1","0","1","0")")),
                ints("OREL", 0, ""),
                ints("ORND", n, each(R"("0","1","0","1")")),
                ints("ORNL", 0, ""),
            }));
    }
};

TEST_F(power_environment_file_headers, headers_the_run_cannot_take_are_the_users_error) {
    struct env_case {
        std::string file;
        environment e;
        int status;
        std::string line, text;
    };
    const std::vector<env_case> cases = {
        {"good.en4", {}, 0, "", ""},
        {"style.en4", {.style = "zz"}, 1,
         " %% Header 'XXWT' of file 'style.en4' says neither 'ha' nor '4b'.",
         "(E-Unexpected WriteType:zz)"},
        {"version.en4", {.version = "x"}, 1,
         "Header 'MODL' of file 'version.en4' gives the model version \"x\", not a whole number.",
         "(E-Problem getting model version number)"},
        {"names.en4", {.names_length = 12}, 1,
         "Header 'VARS' of file 'names.en4' holds names of 12 characters where 15 are expected.",
         "(E-NCRead/LLVC problem)"},
        {"counts.en4", {.counts = 3}, 1,
         "Header 'VNCP' of file 'counts.en4' holds 3 counts for the 4 names of header VARS.", "(E--TYPE: 2  POSITION: 110)"},
        {"empty.en4", {.empty = true}, 1, "%% The list of header 'OREX' is for no variables.",
         "(E-NVAR is less than 1)"},
    };
    for (const env_case& c : cases) {
        SCOPED_TRACE(c.file);
        write_environment(c.file, c.e);
        command_options o;
        o.closure = "use environment file " + c.file.substr(0, c.file.size() - 4) +
                    " ;\nshock c_u = 1 ;\nshock p_x = 100 ;\n";
        const auto r = run("env", command_file("env", "euler", "1", "", o));
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        if (c.status == 0) continue;
        EXPECT_TRUE(contains(r.out, c.line)) << r.out;
        EXPECT_TRUE(contains(r.out, c.text)) << r.out;
    }
}

}  // namespace
