// An Environment file whose model identification or variables the run cannot take (a version
// that is not a whole number, names of another length, no variables at all) ends the run as
// the user's error, naming the header and the file, instead of the internal-error banner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_environment_file_headers : public power_fixture {
protected:
    // The Environment file of the usual closure (c_u and p_x exogenous) as the program writes
    // it, with the version text of MODL and the string length of VARS given; without any
    // variables when `empty`.
    void write_environment(const std::string& file, const std::string& version, int names_length, bool empty) {
        const auto ints = [](const std::string& name, int rows, const std::string& values) {
            return R"({"name":")" + name + R"(","layout":"2I","type":"i","dims":[)" + std::to_string(rows) +
                   R"(,1],"values":[)" + values + "]}";
        };
        const int n = empty ? 0 : 4;  // the variables c_u, c_v, p_x, p_y
        const auto each = [&](const std::string& values) { return empty ? std::string() : values; };
        har_test::oracle_write(
            dir.str(), file,
            har_test::json_list({
                R"({"name":"XXWT","layout":"1C","dims":[1],"strlen":2,"values":["ha"]})",
                ints("XXVN", 1, R"("1")"),
                R"({"name":"MODL","layout":"1C","dims":[3],"strlen":60,"values":["",")" + version + R"(",""]})",
                R"({"name":"VARS","layout":"1C","dims":[)" + std::to_string(n) + R"(],"strlen":)" +
                    std::to_string(names_length) + R"(,"values":[)" + each(R"("c_u","c_v","p_x","p_y")") + "]}",
                ints("VNCP", n, each(R"("1","1","1","1")")),
                ints("OREX", n, each(R"("1","0","1","0")")),
                ints("OREL", 0, ""),
                ints("ORND", n, each(R"("0","1","0","1")")),
                ints("ORNL", 0, ""),
            }));
    }
};

TEST_F(power_environment_file_headers, headers_the_run_cannot_take_are_the_users_error) {
    struct env_case {
        std::string file, version;
        int names_length;
        bool empty;
        int status;
        std::string line, text;
    };
    const std::vector<env_case> cases = {
        {"good.en4", "1", 15, false, 0, "", ""},
        {"version.en4", "x", 15, false, 1, "Header 'MODL' of file 'version.en4' gives the model version \"x\", not a whole number.",
         "(E-Problem getting model version number)"},
        {"names.en4", "1", 12, false, 1, "Header 'VARS' of file 'names.en4' holds names of 12 characters where 15 are expected.",
         "(E-NCRead/LLVC problem)"},
        {"empty.en4", "1", 15, true, 1, "%% The list of header 'OREX' is for no variables.", "(E-NVAR is less than 1)"},
    };
    for (const env_case& c : cases) {
        SCOPED_TRACE(c.file);
        write_environment(c.file, c.version, c.names_length, c.empty);
        command_options o;
        o.closure = "use environment file " + c.file.substr(0, c.file.size() - 4) + " ;\nshock c_u = 1 ;\nshock p_x = 100 ;\n";
        const auto r = run("env", command_file("env", "euler", "1", "", o));
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        if (c.status == 0) continue;
        EXPECT_TRUE(contains(r.out, c.line)) << r.out;
        EXPECT_TRUE(contains(r.out, c.text)) << r.out;
    }
}

}  // namespace
