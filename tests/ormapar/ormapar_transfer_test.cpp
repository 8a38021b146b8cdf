// TRANSFER statements on the parameter program's Command file, run as a user runs them: the
// sets file holds, besides the model's sets, headers the model does not use (reals with
// their sets and long name, strings, integers, a header of the newer layout), a bookkeeping
// header and a header the program writes itself. The parameter file is read back by the
// independent reader: each copied header is the sets file's header exactly, the program's
// own headers stay its own, and a statement that cannot be carried out ends the run with
// exit status 1, its message and no parameter file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
using names = std::set<std::string>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The sets the model reads, under their headers.
const std::map<std::string, strings> model_sets = {
    {"LNDS", {"amber", "basalt", "cedar", "dune"}},
    {"GOOD", {"grain", "peat", "tallow", "naphtha", "spark", "cloth", "advice"}},
    {"CAPG", {"plant"}},
    {"FACT", {"soil", "hands", "tools", "ore"}},
    {"SLOW", {"soil", "ore"}},
    {"FUEL", {"peat", "tallow", "naphtha", "spark"}},
    {"FKND", {"roving", "slow", "stuck"}},
    {"BLOC", {"amber", "basalt", "far", "rest"}},
};

// Headers of the sets file that no statement of the model reads.
const names unused = {"ZRE1", "ZTXT", "ZINT", "ZV3A"};

std::string sets_file_json() {
    strings items;
    for (const auto& [name, values] : model_sets) {
        items.push_back(R"({"name":")" + name + R"(","layout":"1C","dims":[)" + std::to_string(values.size()) +
                        R"(],"strlen":12,"values":)" + har_test::json_texts(values) + "}");
    }
    items.push_back(R"({"name":"ZRE1","layout":"RE","type":"r","dims":[2,3],)"
                    R"("longname":"Tide heights by shore and hour","coefficient":"TIDEH","sets":[)"
                    R"({"name":"SHORE","status":"k","elements":["north","south"]},)"
                    R"({"name":"HOUR","status":"k","elements":["dawn","noon","dusk"]}],"values":)" +
                    har_test::json_reals({1.5f, 2.25f, -3.0f, 4.0f, 5.5f, 6.0f}) + "}");
    items.push_back(R"({"name":"ZTXT","layout":"1C","dims":[2],"strlen":12,"longname":"Writing things",)"
                    R"("values":["quill","inkpot"]})");
    items.push_back(R"({"name":"ZINT","layout":"2I","type":"i","dims":[2,2],"longname":"Bells rung",)"
                    R"("values":[3,1,4,1]})");
    items.push_back(R"({"name":"ZV3A","layout":"V3","type":"r","dims":[3],"longname":"Three gusts",)"
                    R"("coefficient":"GUST","values":)" + har_test::json_reals({0.5f, 1.0f, 2.0f}) + "}");
    // Bookkeeping of another program, never carried over.
    items.push_back(R"({"name":"XXQ1","layout":"2I","type":"i","dims":[2],"values":[7,8]})");
    // The program writes its own P05 (RORFLEX, 10 for each land).
    items.push_back(R"({"name":"P05","layout":"RE","type":"r","dims":[1],"values":)" +
                    har_test::json_reals({99.0f}) + "}");
    return har_test::json_list(items);
}

const std::string files = "file SETDATA = sets.har ;\nfile PAROUT = par.har ;\nlog file = run.log ;\n";

class ormapar_transfer : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    test_support::child_result run(const std::string& statements) {
        har_test::oracle_write(dir.str(), "sets.har", sets_file_json());
        std::ofstream(dir.file("run.cmf")) << files << statements;
        fs::create_directories(dir.file("tmp"));
        fs::remove(dir.file("par.har"));
        return test_support::run_child(ORMAPAR_PROGRAM, {"-cmf", "run.cmf"}, dir.str(), "",
                                       {"TEMP=" + dir.file("tmp")});
    }
};

// The headers of the parameter file that the program does not write itself.
names carried(const std::map<std::string, har_test::dumped>& out) {
    names c;
    for (const auto& [name, h] : out) {
        const bool own = name.rfind("XX", 0) == 0 || (name.size() == 3 && name[0] == 'P') || name == "NFUL";
        if (!own) c.insert(name);
    }
    return c;
}

TEST_F(ormapar_transfer, copies_the_headers_each_statement_asks_for_exactly) {
    struct transfer_case {
        const char* what;
        std::string statements;
        names copied;
        int announced;  // progress lines
    };
    const names set_headers = {"LNDS", "GOOD", "CAPG", "FACT", "SLOW", "FUEL", "FKND", "BLOC"};
    names everything = unused;
    everything.insert(set_headers.begin(), set_headers.end());
    const std::vector<transfer_case> cases = {
        // The set headers are read by the model; P05 is written by it; XXQ1 is bookkeeping.
        {"unread", "xtransfer unread from file SETDATA to file PAROUT ;\n", unused, 1},
        // Only what the program writes to the parameter file stays out.
        {"unwritten", "xtransfer unwritten from file SETDATA to file PAROUT ;\n", everything, 1},
        // Names in any case.
        {"named headers",
         "xtransfer \"ZRE1\" from file SETDATA to file PAROUT ;\n"
         "xtransfer \"zv3a\" from file SETDATA to file PAROUT ;\n",
         {"ZRE1", "ZV3A"}, 2},
        // A header named in a TRANSFER of its own is not copied a second time.
        {"named and unread",
         "xtransfer \"ZTXT\" from file SETDATA to file PAROUT ;\nxtransfer unread from file SETDATA to file PAROUT ;\n",
         unused, 2},
        {"present, if it exists", "xtransfer (ifheaderexists) \"ZINT\" from file SETDATA to file PAROUT ;\n",
         {"ZINT"}, 1},
        {"absent, if it exists", "xtransfer (ifheaderexists) \"ZNON\" from file SETDATA to file PAROUT ;\n", {}, 1},
    };
    for (const transfer_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run(c.statements);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
        EXPECT_EQ(occurrences(r.out, "\n Transferring "), c.announced) << r.out;
        const auto sets = har_test::headers_of(dir.str(), "sets.har");
        const auto out = har_test::headers_of(dir.str(), "par.har");
        EXPECT_EQ(carried(out), c.copied);
        for (const std::string& name : c.copied) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(out.contains(name));
            const har_test::dumped& got = out.at(name);
            const har_test::dumped& want = sets.at(name);
            EXPECT_EQ(got.head, want.head);
            EXPECT_EQ(got.details, want.details);
            EXPECT_EQ(got.values, want.values);
        }
        // Each header once on the file.
        const std::string dump = har_test::oracle_dump(dir.str(), "par.har");
        for (const std::string& name : c.copied) EXPECT_EQ(occurrences(dump, "header " + name + " "), 1) << name;
        // The program's own P05 and none of the other program's bookkeeping.
        ASSERT_TRUE(out.contains("P05"));
        EXPECT_EQ(out.at("P05").reals(), std::vector<float>(4, 10.0f));
        EXPECT_FALSE(out.contains("XXQ1"));
    }
}

// A new file of the Command file's own: the program's WRITEs go to the parameter file, so
// nothing of the sets file but what the model reads stays out, P05 included.
TEST_F(ormapar_transfer, copies_to_a_new_file_declared_on_the_command_file) {
    const auto r =
        run("file KEEP = keep.har ;\nxfile (new) KEEP ;\nxtransfer unread from file SETDATA to file KEEP ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto sets = har_test::headers_of(dir.str(), "sets.har");
    const auto keep = har_test::headers_of(dir.str(), "keep.har");
    names copied;
    for (const auto& [name, h] : keep) {
        if (name.rfind("XX", 0) != 0) copied.insert(name);
    }
    names want = unused;
    want.insert("P05");
    EXPECT_EQ(copied, want);
    for (const std::string& name : want) {
        SCOPED_TRACE(name);
        EXPECT_EQ(keep.at(name).head, sets.at(name).head);
        EXPECT_EQ(keep.at(name).details, sets.at(name).details);
        EXPECT_EQ(keep.at(name).values, sets.at(name).values);
    }
    // The parameter file is the program's alone.
    EXPECT_TRUE(carried(har_test::headers_of(dir.str(), "par.har")).empty());
}

TEST_F(ormapar_transfer, says_so_when_an_optional_header_is_missing) {
    const auto r = run("xtransfer (ifheaderexists) \"ZNON\" from file SETDATA to file PAROUT ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " Transferring \"ZNON\" from file 'SETDATA' to file 'PAROUT'")) << r.out;
    EXPECT_TRUE(contains(r.out, " [Header \"ZNON\" does not exist. Nothing to transfer.]")) << r.out;
}

TEST_F(ormapar_transfer, a_statement_that_cannot_be_carried_out_leaves_no_parameter_file) {
    struct bad_case {
        const char* what;
        std::string statements;
        std::string message;
    };
    const std::vector<bad_case> cases = {
        {"header not on the sets file", "xtransfer \"ZNON\" from file SETDATA to file PAROUT ;\n",
         "E-Header Not on Infile upon transfer"},
        {"file not declared", "xtransfer \"ZRE1\" from file HOPPER to file PAROUT ;\n", "Unknown logical file."},
        {"file not named", "xfile (old) SPARE ;\nxtransfer unread from file SPARE to file PAROUT ;\n",
         "E-One data file not named"},
        {"file not there",
         "file SPARE = nothere.har ;\nxfile (old) SPARE ;\nxtransfer unread from file SPARE to file PAROUT ;\n",
         "UNABLE TO OPEN FILE 'nothere.har'."},
        {"updated version of a file that is not updated", "xtransfer unread from file SETDATA to updated file ;\n",
         "Hence transferring to updated version is not allowed."},
        {"to an old file", "xtransfer \"ZRE1\" from file SETDATA to file SETDATA ;\n", "New file required here."},
        {"over a header the program writes", "xtransfer \"P05\" from file SETDATA to file PAROUT ;\n",
         "same header \"P05\" on this file 'PAROUT'."},
        {"the same header twice",
         "xtransfer \"ZTXT\" from file SETDATA to file PAROUT ;\n"
         "xtransfer \"ZTXT\" from file SETDATA to file PAROUT ;\n",
         "A previous TRANSFER statement writes to the"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run(c.statements);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(contains(r.out, "(The program terminated with an error.)")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("par.har")));
    }
}

}  // namespace
