// TRANSFER statements on the power program's Command file, in a simulation: headers of the
// data file POWDATA that the model does not read reach the updated data file, and headers it
// does not write reach the new file POWGAP, each once however many passes the simulation
// has, exactly as they are on POWDATA (read back by the independent reader); the program's
// own updated values and its GAPV stay its own. The model's own TRANSFER statements (the
// test program transfer_test_model) copy the same. A transfer that cannot be made ends the
// run with exit status 1 and leaves neither file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace {

using namespace power_test;
using names = std::set<std::string>;

// U, V, X and Y at 1, and headers the model neither reads nor writes; GAPV is also the
// header of the program's own post-simulation WRITE to POWGAP.
std::string database_json() {
    std::vector<std::string> items = scalar_items();
    items.push_back(R"({"name":"ZRE1","layout":"RE","type":"r","dims":[2,3],)"
                    R"("longname":"Tide heights by shore and hour","coefficient":"TIDEH","sets":[)"
                    R"({"name":"SHORE","status":"k","elements":["north","south"]},)"
                    R"({"name":"HOUR","status":"k","elements":["dawn","noon","dusk"]}],"values":)" +
                    har_test::json_reals({1.5f, 2.25f, -3.0f, 4.0f, 5.5f, 6.0f}) + "}");
    items.push_back(R"({"name":"ZTXT","layout":"1C","dims":[2],"strlen":12,"longname":"Writing things",)"
                    R"("values":["quill","inkpot"]})");
    items.push_back(R"({"name":"ZV3A","layout":"V3","type":"r","dims":[3],"longname":"Three gusts",)"
                    R"("coefficient":"GUST","values":)" + har_test::json_reals({0.5f, 1.0f, 2.0f}) + "}");
    items.push_back(R"({"name":"XXQ1","layout":"2I","type":"i","dims":[2],"values":[7,8]})");
    items.push_back(R"({"name":"GAPV","layout":"RE","type":"r","dims":[1],"values":)" +
                    har_test::json_reals({99.0f}) + "}");
    return har_test::json_list(items);
}

// Euler for one calculation; three are Gragg's, whose extrapolation is accurate enough for
// the run to end without the too-low accuracy verdict that Euler's would get here.
std::string command_file(const std::string& steps, const std::string& statements) {
    const std::string method = steps.find(' ') == std::string::npos ? "euler" : "gragg";
    command_options o;
    o.description = "transfers";
    return power_test::command_file("run", method, steps, statements, o);
}

class power_transfer : public power_fixture {
protected:
    power_transfer() { database = database_json(); }

    test_support::child_result run(const std::string& steps, const std::string& statements,
                                   const std::string& program = POWER_PROGRAM) {
        return power_fixture::run("run", command_file(steps, statements), {}, program);
    }
    // Each of `copied` is on `file` once, as it is on POWDATA.
    void expect_copied(const std::string& file, const names& copied) {
        SCOPED_TRACE(file);
        const auto original = headers("power.har");
        const auto out = headers(file);
        const std::string dump = har_test::oracle_dump(dir.str(), file);
        for (const std::string& name : copied) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(out.contains(name));
            EXPECT_EQ(out.at(name).head, original.at(name).head);
            EXPECT_EQ(out.at(name).details, original.at(name).details);
            EXPECT_EQ(out.at(name).values, original.at(name).values);
            EXPECT_EQ(count_of(dump, "header " + name + " "), 1u);
        }
    }
};

// The headers of a file besides the program's bookkeeping.
names data_headers(const std::map<std::string, har_test::dumped>& h) {
    names n;
    for (const auto& [name, d] : h) {
        if (name.rfind("XX", 0) != 0) n.insert(name);
    }
    return n;
}

// Johansen's one step: U = 2, V = 4, X = 2, Y = 4 and GAPV = V - U^3 = -4.
TEST_F(power_transfer, unread_to_the_updated_file_and_unwritten_to_a_new_file) {
    const auto r = run("1", "xtransfer unread from file POWDATA to updated file ;\n"
                            "xtransfer unwritten from file POWDATA to file POWGAP ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " Transferring unread from file 'POWDATA' to updated file")) << r.out;
    EXPECT_TRUE(contains(r.out, " Transferring unwritten from file 'POWDATA' to file 'POWGAP'")) << r.out;

    // Not the four headers the model reads (they hold the updated values) nor bookkeeping.
    const auto upd = headers("run-upd.har");
    EXPECT_EQ(data_headers(upd), (names{"UVAL", "VVAL", "XVAL", "YVAL", "ZRE1", "ZTXT", "ZV3A", "GAPV"}));
    expect_copied("run-upd.har", {"ZRE1", "ZTXT", "ZV3A", "GAPV"});
    EXPECT_EQ(upd.at("UVAL").reals(), std::vector<float>{2.0f});
    EXPECT_EQ(upd.at("VVAL").reals(), std::vector<float>{4.0f});
    EXPECT_TRUE(upd.at("UVAL").has("longname Base of the cube in changes")) << upd.at("UVAL").head;
    EXPECT_FALSE(upd.contains("XXQ1"));

    // Everything but what the program writes there: its own GAPV, not POWDATA's 99.
    const auto gap = headers("run-gap.har");
    EXPECT_EQ(data_headers(gap), (names{"UVAL", "VVAL", "XVAL", "YVAL", "ZRE1", "ZTXT", "ZV3A", "GAPV"}));
    expect_copied("run-gap.har", {"UVAL", "VVAL", "XVAL", "YVAL", "ZRE1", "ZTXT", "ZV3A"});
    EXPECT_EQ(gap.at("GAPV").reals(), std::vector<float>{-4.0f});
    EXPECT_FALSE(gap.contains("XXQ1"));
}

// Many passes, one transfer: the statements act on the first pass only. The updated data
// come from the extrapolation at the end (2 4 6) or from the updates of the last step (4).
TEST_F(power_transfer, named_headers_are_copied_once_in_a_run_of_many_passes) {
    for (const std::string steps : {"2 4 6", "4"}) {
        SCOPED_TRACE(steps);
        const auto r = run(steps, "xtransfer \"ZRE1\" from file POWDATA to updated file ;\n"
                                  "xtransfer (ifheaderexists) \"ZNON\" from file POWDATA to updated file ;\n"
                                  "xtransfer \"ztxt\" from file POWDATA to file POWGAP ;\n");
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(count_of(r.out, " Transferring \"ZRE1\" from file 'POWDATA' to updated file"), 1u) << r.out;
        EXPECT_EQ(count_of(r.out, " Transferring \"ztxt\" from file 'POWDATA' to file 'POWGAP'"), 1u) << r.out;
        EXPECT_EQ(count_of(r.out, " [Header \"ZNON\" does not exist. Nothing to transfer.]"), 1u) << r.out;
        EXPECT_EQ(data_headers(headers("run-upd.har")), (names{"UVAL", "VVAL", "XVAL", "YVAL", "ZRE1"}));
        expect_copied("run-upd.har", {"ZRE1"});
        EXPECT_EQ(data_headers(headers("run-gap.har")), (names{"ZTXT", "GAPV"}));
        expect_copied("run-gap.har", {"ZTXT"});
    }
}

// The model's own TRANSFER statements (the power model with three of them at its end): the
// same headers as the Command file's statements give, in runs of one and of many passes.
TEST_F(power_transfer, the_model_s_own_statements_copy_as_the_command_file_s_do) {
    for (const std::string steps : {"1", "2 4 6"}) {
        SCOPED_TRACE(steps);
        const auto r = run(steps, "", test_support::test_program("transfer_test_model"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "     o can carry out 3 TRANSFERs")) << r.out;
        EXPECT_EQ(count_of(r.out, " Transferring unread from file 'POWDATA' to updated file"), 1u) << r.out;
        EXPECT_EQ(count_of(r.out, " Transferring unwritten from file 'POWDATA' to file 'POWGAP'"), 1u) << r.out;
        EXPECT_EQ(count_of(r.out, " [Header \"ZNON\" does not exist. Nothing to transfer.]"), 1u) << r.out;
        EXPECT_EQ(data_headers(headers("run-upd.har")),
                  (names{"UVAL", "VVAL", "XVAL", "YVAL", "ZRE1", "ZTXT", "ZV3A", "GAPV"}));
        expect_copied("run-upd.har", {"ZRE1", "ZTXT", "ZV3A", "GAPV"});
        // The run's own U, 2 up to the extrapolation's rounding.
        const std::vector<float> u = headers("run-upd.har").at("UVAL").reals();
        ASSERT_EQ(u.size(), 1u);
        EXPECT_NEAR(u[0], 2.0f, 1e-5f);
        const auto gap = headers("run-gap.har");
        EXPECT_EQ(data_headers(gap), (names{"UVAL", "VVAL", "XVAL", "YVAL", "ZRE1", "ZTXT", "ZV3A", "GAPV"}));
        expect_copied("run-gap.har", {"UVAL", "VVAL", "XVAL", "YVAL", "ZRE1", "ZTXT", "ZV3A"});
        EXPECT_NE(gap.at("GAPV").values, headers("power.har").at("GAPV").values);
    }
}

// Sets of the Command file's extra statements read from POWDATA: the updated file gets the
// header of the set's elements and that of the subset's element numbers from the original,
// each once and exactly as on POWDATA, after the updated values; a TRANSFER of the unread
// headers leaves them to that copy.
TEST_F(power_transfer, set_headers_read_from_the_file_reach_the_updated_file) {
    std::vector<std::string> items = scalar_items();
    items.push_back(R"({"name":"WNDS","layout":"1C","dims":[3],"strlen":12,"longname":"Winds",)"
                    R"("values":["gale","zephyr","breeze"]})");
    items.push_back(R"({"name":"WPIK","layout":"2I","type":"i","dims":[2],"values":[1,3]})");
    database = har_test::json_list(items);
    const auto r = run("1", "xset WIND # winds # read elements from file POWDATA header \"WNDS\" ;\n"
                            "xset PICK # two winds # size 2 ;\n"
                            "xsubset (by_numbers) PICK is subset of WIND read element numbers from file POWDATA"
                            " header \"WPIK\" ;\n"
                            "xtransfer unread from file POWDATA to updated file ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " Transferring unread from file 'POWDATA' to updated file")) << r.out;
    EXPECT_EQ(data_headers(headers("run-upd.har")), (names{"UVAL", "VVAL", "XVAL", "YVAL", "WNDS", "WPIK"}));
    expect_copied("run-upd.har", {"WNDS", "WPIK"});
    const std::vector<std::string> order = power_fixture::order("run-upd.har");
    EXPECT_LT(std::find(order.begin(), order.end(), "YVAL"), std::find(order.begin(), order.end(), "WNDS"));
}

// Debug option 224: the updated file as the run left it is kept, and a copy of it with the
// suffix ".upd2" for ".upd" is completed instead.
TEST_F(power_transfer, debug_224_completes_a_copy_of_the_updated_file) {
    std::string cmf = command_file("1", "debug options = 224 ;\n");
    const std::string from = "updated file POWDATA = run-upd.har ;";
    ASSERT_NE(cmf.find(from), std::string::npos);
    cmf.replace(cmf.find(from), from.size(), "updated file POWDATA = run.upd ;");
    const auto r = power_fixture::run("run", cmf);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    ASSERT_TRUE(fs::exists(dir.file("run.upd")));
    EXPECT_TRUE(data_headers(headers("run.upd")).empty());
    const auto copy = headers("run.upd2");
    EXPECT_EQ(data_headers(copy), (names{"UVAL", "VVAL", "XVAL", "YVAL"}));
    EXPECT_EQ(copy.at("VVAL").reals(), std::vector<float>{4.0f});
}

TEST_F(power_transfer, a_transfer_that_cannot_be_made_leaves_no_data_file) {
    struct bad_case {
        std::string statements;
        std::string message;
    };
    const std::vector<bad_case> cases = {
        {"xtransfer \"ZNON\" from file POWDATA to updated file ;\n", "E-Header Not on Infile upon transfer"},
        {"xtransfer \"ZNON\" from file POWDATA to file POWGAP ;\n", "E-Header Not on Infile upon transfer"},
        // An old file of the Command file's own that it does not name.
        {"xfile (old) SPARE ;\nxtransfer unread from file SPARE to file POWGAP ;\n", "E-One data file not named"},
        // The updated version of the new file.
        {"xtransfer unread from file POWGAP to updated file ;\n", "Old file required here."},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.statements);
        const auto r = run("1", c.statements);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(contains(r.out, "(The program terminated with an error.)")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("run-upd.har")));
        EXPECT_FALSE(fs::exists(dir.file("run-gap.har")));
        EXPECT_FALSE(fs::exists(dir.file("run.sl4")));
    }
}

// The model's own TRANSFER statements on a damaged table file: a transfer from a file that is
// not an old header-array file, to the updated version of another file than it reads, to a
// file that is not a header-array file, or of a blank header is refused as the file is read,
// naming the file and the header, before anything is copied.
TEST_F(power_transfer, a_damaged_table_file_s_transfers_are_refused_as_it_is_read) {
    // Files 1 POWDATA (old) and 2 POWGAP (new); TRANSFERs from 1 to the updated 1 (" % r"),
    // to 2 (" % w") and to 2 ("ZNON"). Integers follow 32 bytes of a data record, strings 16.
    const auto word = [](std::string header, int entry, int32_t value) {
        return [=](std::string& b) {
            test_support::set_word(b, test_support::body_after_record(b, header, 2) + 32 + 4 * (entry - 1), value);
        };
    };
    const auto text = [](std::string header, std::size_t at, std::string value) {
        return [=](std::string& b) { b.replace(test_support::body_after_record(b, header, 2) + 16 + at, value.size(), value); };
    };
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::string header, complaint;
    };
    const std::vector<damage> cases = {
        {"from the new file", word("TRF1", 1, 2), "TRF1",
         "entry 1 is 2, a file of type \"new\" and form \"h\", not an old header-array file"},
        {"to the updated version of another file", word("TRF2", 1, -2), "TRF2",
         "entry 1 is -2, the updated version of another file than entry 1 of TRF1 (1)"},
        // POWGAP a new text file, with a layout that it can be written in.
        {"to a text file",
         [&](std::string& b) {
             text("FLFM", 1, "t")(b);
             text("FLTO", 3, "row")(b);
         },
         "TRF2", "entry 2 is 2, a file of form \"t\", not a header-array file"},
        {"of a blank header", text("TRHD", 8, "    "), "TRHD", "entry 3 is blank"},
    };
    const fs::path built = fs::path(test_support::test_program("transfer_test_model"));
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        for (const std::string suffix : {".axs", ".axt"}) {
            std::string bytes = test_support::read_file(built.string() + suffix);
            if (suffix == ".axt") d.apply(bytes);
            std::ofstream(dir.file("transfer_test_model" + suffix), std::ios::binary) << bytes;
        }
        fs::copy_file(built, dir.file("transfer_test_model"));
        const auto r = run("1", "", dir.file("transfer_test_model"));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " %% Header '" + d.header + "' of auxiliary table file '" +
                                        dir.file("transfer_test_model.axt") + "': " + d.complaint + "."))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("run-upd.har")));
        EXPECT_FALSE(fs::exists(dir.file("run-gap.har")));
    }
}

// The model's own TRANSFER of the unwritten headers, its file numbers given in the
// description source's columns (past the writer's checks, as damaged description files would
// have them): a TRANSFER that no statement can be ends the run as the user's error that
// names the description files, and leaves neither file.
TEST_F(power_transfer, a_transfer_between_files_of_the_wrong_kinds_in_the_description_files_is_refused) {
    const std::string source = test_support::read_file(TRANSFER_MODEL_SOURCE);
    const std::string unwritten = R"({"transfer": " % w", "from": "POWDATA", "to": "POWGAP")";
    ASSERT_NE(source.find(unwritten), std::string::npos);
    const struct {
        std::string columns;
        std::string message;
    } cases[] = {
        // To the old file itself: the table file's reader refuses the other wrong kinds first
        // (a_damaged_table_file_s_transfers_are_refused_as_it_is_read).
        {R"({"TRF2": 1})", "(E-FLTYP(FLN2) problem)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        test_support::scratch_dir model;
        std::string damaged = source;
        damaged.replace(damaged.find(unwritten), unwritten.size(), unwritten + R"(, "columns": )" + c.columns);
        const auto written = test_support::described_program(DESCRIBE_PROGRAM, model.str(), "bad_transfer", damaged,
                                                              "transfer_test_model");
        ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
        const auto r = run("1", "", model.file("bad_transfer"));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " %% TRANSFER 2 of the description files '" + model.file("bad_transfer") +
                                        "' names files that no TRANSFER copies between")) << r.out;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("run-upd.har")));
        EXPECT_FALSE(fs::exists(dir.file("run-gap.har")));
    }
}

// The description source's POWDATA not declared a file of updated data (the flag false or
// left out) while the Command file names its updated file and the model's TRANSFER copies to
// it: the run ends as the user's error naming the logical file, not as an internal error.
TEST_F(power_transfer, description_files_without_an_updated_file_for_the_transfer_are_the_users_error) {
    const std::string source = test_support::read_file(TRANSFER_MODEL_SOURCE);
    const std::string flagged = R"(, "updated_data": true)";
    ASSERT_NE(source.find(flagged), std::string::npos);
    for (const std::string flag : {R"(, "updated_data": false)", ""}) {
        SCOPED_TRACE(flag);
        test_support::scratch_dir model;
        std::string damaged = source;
        const std::string described = damaged.replace(damaged.find(flagged), flagged.size(), flag);
        const auto written = test_support::described_program(DESCRIBE_PROGRAM, model.str(), "no_update", described,
                                                              "transfer_test_model");
        ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
        const auto r = run("1", "", model.file("no_update"));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " %% The description files '" + model.file("no_update") +
                                        "' do not declare logical file 'POWDATA' a file of updated data, as the "
                                        "program's TRANSFER 1 to its updated version needs: they are not the files "
                                        "the program was made with, or are damaged."))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Updated file not opened)")) << r.out;
        EXPECT_FALSE(contains(r.out, " Transferring unread from file 'POWDATA' to updated file")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("run-upd.har")));
        EXPECT_FALSE(fs::exists(dir.file("run-gap.har")));
    }
}

// A description the writer accepts in which every variable is omitted and the equations name
// none: the condensed system has no variable, which the run refuses as the description's
// fault, naming the header, not as an internal error.
TEST_F(power_transfer, a_description_without_a_condensed_variable_is_refused) {
    std::string source = test_support::read_file(TRANSFER_MODEL_SOURCE);
    for (const std::string type : {"change", "percent"}) {
        const std::string condensed = "\"type\": \"" + type + "\", \"status\": \"c\"";
        ASSERT_NE(source.find(condensed), std::string::npos);
        source = std::regex_replace(source, std::regex(condensed), "\"type\": \"" + type + "\", \"status\": \"o\"");
    }
    source = std::regex_replace(source, std::regex(R"("terms": \[(\s*\{[^{}]*\},?)*\s*\])"), "\"terms\": []");
    test_support::scratch_dir model;
    const auto written = test_support::described_program(DESCRIBE_PROGRAM, model.str(), "no_columns", source,
                                                          "transfer_test_model");
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
    const auto r = run("1", "", model.file("no_columns"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " %% Header 'VCST' of the auxiliary table file gives no variable the status 'c' of "
                                "the condensed system, which a model with equations needs: the description files "
                                "cannot be used."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-No vectors in condensed system)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("run-upd.har")));
}

// Description files the writer accepts but that are not the program's: one UPDATE left out,
// so that the statements after it are numbered one lower than the program's. The program
// then meets an array the files give no storage; the run ends as the user's error naming the
// array and what is wrong with the files, not as an internal error.
TEST_F(power_transfer, description_files_that_give_an_array_no_storage_are_the_users_error) {
    const std::string source = test_support::read_file(TRANSFER_MODEL_SOURCE);
    const std::string update_of_v = R"({"update": "V", "kind": "c", "uses": [{"variable": "c_v"}]},)";
    const std::size_t at = source.find(update_of_v);
    ASSERT_NE(at, std::string::npos);
    test_support::scratch_dir model;
    const std::string described = std::string(source).erase(at, update_of_v.size());
    const auto written = test_support::described_program(DESCRIBE_PROGRAM, model.str(), "other", described,
                                                          "transfer_test_model");
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
    const auto r = run("1", "", model.file("other"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " %% The program uses the change of coefficient 'V' where the description files "
                                "beside it give it no storage: they are not the files the program was made with, or "
                                "are damaged."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Storage not allocated)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("run-upd.har")));
}

}  // namespace
