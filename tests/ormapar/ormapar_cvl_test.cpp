// The CVL (Coefficient Values) file of the parameter program, a run without simulation:
// "CVL file = ... ;" in the Command file. The file is read back by the independent reader:
// every coefficient of the model with the values the run wrote to its parameter file, the
// bookkeeping headers in front, the lines of the log; a file that cannot be made, or a run
// that fails after making it, leaves none behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;
using har_test::dumped;
using har_test::headers_of;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The coefficients of the model, in their order.
const strings coefficients = {"ESUBD",  "ESUBM",   "ESUBVA",  "ETRAE",   "RORFLEX", "RORDELTA", "ESUBC",
                              "ESUBT",  "ESUBI",   "ESUBS",   "ESUBG",   "ETRAQ",   "ESUBQ",    "SUBPAR",
                              "INCPAR", "SUBPAR1", "INCPAR1", "ELGENY",  "ELGNENY", "ELGUG",    "ELPENY",
                              "ELFENY", "ELFKEN",  "ELFNCOAL", "ELFNELY", "ELFVAEN", "ENDOWFLAG", "MAPB"};

std::string four_digits(std::size_t n) {
    std::string d = std::to_string(n);
    return std::string(4 - d.size(), '0') + d;
}

const std::string files = "file SETDATA = sets.har ;\nfile PAROUT = par.har ;\n";

class ormapar_cvl : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    void SetUp() override { fs::copy_file(fs::path(ORMAPAR_EXAMPLE_DIR) / "sets.har", dir.file("sets.har")); }
    test_support::child_result run(const std::string& cmf, const std::vector<std::string>& words = {}) {
        std::ofstream(dir.file("run.cmf")) << cmf;
        fs::create_directories(dir.file("tmp"));
        std::vector<std::string> args{"-cmf", "run.cmf"};
        args.insert(args.end(), words.begin(), words.end());
        return test_support::run_child(ORMAPAR_PROGRAM, args, dir.str(), "", {"TEMP=" + dir.file("tmp")});
    }
    std::vector<std::string> cvl_files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir.str())) {
            if (e.path().extension() == ".cvl") out.push_back(e.path().filename().string());
        }
        return out;
    }
};

TEST_F(ormapar_cvl, holds_every_coefficient_with_the_values_of_the_run) {
    const auto r = run(files + "CVL file = yes ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(cvl_files(), strings{"run.cvl"});
    auto cvl = headers_of(dir.str(), "run.cvl");
    auto par = headers_of(dir.str(), "par.har");

    // One value header per coefficient, numbered as in the model, labelled with its name
    // and its description.
    std::set<std::string> values_written;
    for (const auto& [name, h] : cvl) {
        if (name.find_first_not_of("0123456789") == std::string::npos) values_written.insert(name);
    }
    std::set<std::string> wanted;
    for (std::size_t k = 1; k <= coefficients.size(); ++k) wanted.insert(four_digits(k));
    EXPECT_EQ(values_written, wanted);
    EXPECT_EQ(cvl["CSNM"].texts(), coefficients);
    EXPECT_EQ(cvl["LCNH"].values, strings{std::to_string(coefficients.size())});
    for (std::size_t k = 1; k <= coefficients.size(); ++k) {
        const dumped& h = cvl[four_digits(k)];
        bool labelled = false;
        for (const auto& d : h.details) labelled = labelled || d.rfind("longname " + coefficients[k - 1] + " ", 0) == 0;
        EXPECT_TRUE(labelled) << h.head;
    }

    // Each parameter written by the run has the same values, sets and elements in the CVL
    // file, under its coefficient's number.
    std::size_t compared = 0;
    for (const auto& [pname, p] : par) {
        if (pname.rfind("XX", 0) == 0 || pname == "NFUL") continue;
        std::string coefficient;
        for (const auto& d : p.details) {
            if (d.rfind("coefficient ", 0) == 0) coefficient = d.substr(12);
        }
        // Integer headers carry no coefficient: RORDELTA is P06 and MAPB is P28.
        if (coefficient.empty()) coefficient = pname == "P06" ? "RORDELTA" : "MAPB";
        SCOPED_TRACE(pname + " " + coefficient);
        const auto at = std::find(coefficients.begin(), coefficients.end(), coefficient);
        ASSERT_NE(at, coefficients.end());
        const dumped& c = cvl[four_digits(static_cast<std::size_t>(at - coefficients.begin()) + 1)];
        EXPECT_EQ(c.values, p.values) << c.head;
        for (const auto& d : p.details) {
            if (d.rfind("set ", 0) == 0 || d.rfind("coefficient ", 0) == 0) {
                EXPECT_TRUE(c.has(d)) << d << "\n" << c.head;
            }
        }
        ++compared;
    }
    EXPECT_EQ(compared, 28u);

    // The bookkeeping of a coefficient-value file, and the tables that label the values.
    for (const char* name : {"XXCR", "XXCD", "XXCP", "XXHS", "XXTD", "XXWT", "XXNB", "XXTT", "TSFN", "CMDF", "CMFN",
                             "VRNO", "STNM", "STEL", "CSNM", "CSLB", "CSCL"}) {
        EXPECT_TRUE(cvl.contains(name)) << name;
    }
    // What only a Solution file holds.
    for (const char* name : {"STFL", "XXPG", "XXPR", "XXVN", "PGNM", "WDIR", "CMDL"}) {
        EXPECT_FALSE(cvl.contains(name)) << name;
    }
    EXPECT_TRUE(cvl["XXTD"].has("longname when CVL file created"));
    EXPECT_TRUE(cvl["XXTT"].has("longname when MIRTA created MIN,AXT/PVT files"));
    EXPECT_EQ(cvl["XXWT"].texts(), strings{"ha"});
    EXPECT_EQ(cvl["XXNB"].values, strings{"4"});
    EXPECT_EQ(cvl["CMFN"].texts(), strings{"run.cmf"});
    EXPECT_EQ(cvl["VRNO"].values, strings{"6"});
    const strings history = har_test::quoted_strings(dir.str(), "run.cvl", "XXHS");
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history[0], "This SLC file was created");
    bool statement_kept = false;
    for (const auto& line : har_test::quoted_strings(dir.str(), "run.cvl", "CMDF")) statement_kept = statement_kept || contains(line, "CVL file = yes ;");
    EXPECT_TRUE(statement_kept);

    // The log: the request, the file and its writing, in this order.
    const auto will = r.out.find("(Will write CVL file).");
    const auto is = r.out.find("CVL (Coefficient Values) file [for Exegor] is 'run.cvl'");
    const auto writing = r.out.find("(Writing the Coefficient Values (CVL) file.)");
    ASSERT_NE(will, std::string::npos) << r.out;
    ASSERT_NE(is, std::string::npos) << r.out;
    ASSERT_NE(writing, std::string::npos) << r.out;
    EXPECT_LT(will, is);
    EXPECT_LT(is, writing);
    EXPECT_FALSE(contains(r.out, "not available in this program yet")) << r.out;
}

// Debug switch 184 writes a Solution file in block records; a run without one still writes its
// CVL file as a header-array file, the Command file's text included, with the same values.
TEST_F(ormapar_cvl, is_a_header_array_file_also_under_the_block_record_style) {
    const auto ha = run(files + "CVL file = ha ;\n");
    ASSERT_EQ(ha.exit_status, 0) << ha.out << ha.err;
    const auto blocks = run(files + "CVL file = blocks ;\n", {"-deb=184"});
    ASSERT_EQ(blocks.exit_status, 0) << blocks.out << blocks.err;
    auto h = headers_of(dir.str(), "ha.cvl");
    auto b = headers_of(dir.str(), "blocks.cvl");
    EXPECT_EQ(b["XXWT"].texts(), strings{"ha"});
    EXPECT_EQ(b["CSNM"].texts(), coefficients);
    for (std::size_t k = 1; k <= coefficients.size(); ++k) {
        EXPECT_EQ(b[four_digits(k)].values, h[four_digits(k)].values) << k;
    }
    bool statement_kept = false;
    for (const auto& line : har_test::quoted_strings(dir.str(), "blocks.cvl", "CMDF")) {
        statement_kept = statement_kept || contains(line, "CVL file = blocks ;");
    }
    EXPECT_TRUE(statement_kept);
}

// The name: "yes" in any case is the Command file's root, "<cmf>" in a name is replaced by
// it, and the suffix is not doubled.
TEST_F(ormapar_cvl, is_named_by_the_statement) {
    struct name_case {
        std::string value;
        std::string file;
    };
    const std::vector<name_case> cases = {
        {"YES", "run.cvl"}, {"other", "other.cvl"}, {"other.cvl", "other.cvl"}, {"<cmf>-b", "run-b.cvl"}};
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.value);
        for (const auto& f : cvl_files()) fs::remove(dir.file(f));
        const auto r = run(files + "CVL file = " + c.value + " ;\n");
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(cvl_files(), strings{c.file});
        EXPECT_TRUE(contains(r.out, "file [for Exegor] is '" + c.file + "'")) << r.out;
        EXPECT_EQ(headers_of(dir.str(), c.file)["CSNM"].texts(), coefficients);
    }
}

// "CVL system_coefficients = ... ;" changes nothing (the file holds every coefficient in any
// case), and the run says so with a counted warning instead of taking it silently.
TEST_F(ormapar_cvl, system_coefficients_is_taken_with_a_warning) {
    const std::string warning = "\n %%W-\"CVL system_coefficients\" statements have no effect in this system.\n";
    const auto plain = run(files + "CVL file = plain ;\n");
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    EXPECT_FALSE(contains(plain.out, "system_coefficients")) << plain.out;
    EXPECT_FALSE(contains(plain.out, "input warning")) << plain.out;
    for (const char* value : {"yes", "no"}) {
        SCOPED_TRACE(value);
        const std::string name = std::string("sys") + value;
        const auto r = run(files + "CVL file = " + name + " ;\nCVL system_coefficients = " + value + " ;\n");
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, warning)) << r.out;
        EXPECT_TRUE(contains(r.out, " (There was 1 input warning.)")) << r.out;
        auto asked = headers_of(dir.str(), name + ".cvl");
        auto wanted = headers_of(dir.str(), "plain.cvl");
        EXPECT_EQ(asked["CSNM"].texts(), coefficients);
        for (std::size_t k = 1; k <= coefficients.size(); ++k) {
            EXPECT_EQ(asked[four_digits(k)].values, wanted[four_digits(k)].values) << k;
        }
    }
}

// A CVL file that cannot be created ends the run; a run that fails after creating it takes
// it away, also when some values were already written to it.
TEST_F(ormapar_cvl, leaves_no_file_when_the_run_fails) {
    struct bad_case {
        const char* what;
        std::string cmf;
        std::function<void()> change;
        std::string message;
    };
    const std::vector<bad_case> cases = {
        {"directory missing", files + "CVL file = nodir/values ;\n", {}, "E-Unable to open CVL file"},
        {"sets file missing", "file SETDATA = nothing.har ;\nfile PAROUT = par.har ;\nCVL file = yes ;\n", {},
         "UNABLE TO OPEN FILE 'nothing.har'"},
        // MAPB, the last formula, fails after the other coefficients were released to the file.
        {"fewer blocs than lands", files + "CVL file = yes ;\n",
         [this] {
             fs::remove(dir.file("sets.har"));
             har_test::oracle_write(
                 dir.str(), "sets.har",
                 R"([{"name":"LNDS","layout":"1C","dims":[3],"strlen":12,"values":["r1","r2","r3"]},)"
                 R"({"name":"GOOD","layout":"1C","dims":[3],"strlen":12,"values":["g1","f1","g2"]},)"
                 R"({"name":"CAPG","layout":"1C","dims":[1],"strlen":12,"values":["k1"]},)"
                 R"({"name":"FACT","layout":"1C","dims":[2],"strlen":12,"values":["u1","u2"]},)"
                 R"({"name":"SLOW","layout":"1C","dims":[1],"strlen":12,"values":["u2"]},)"
                 R"({"name":"FUEL","layout":"1C","dims":[1],"strlen":12,"values":["f1"]},)"
                 R"({"name":"FKND","layout":"1C","dims":[3],"strlen":12,"values":["m1","m2","m3"]},)"
                 R"({"name":"BLOC","layout":"1C","dims":[2],"strlen":12,"values":["b1","b2"]}])");
         },
         "The value 3 in position 3 of set mapping 'MAPB'"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change) c.change();
        fs::remove(dir.file("par.har"));
        const auto r = run(c.cmf);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(contains(r.out, "(The program terminated with an error.)")) << r.out;
        EXPECT_EQ(cvl_files(), strings{});
        EXPECT_FALSE(fs::exists(dir.file("par.har")));
    }
}

}  // namespace
