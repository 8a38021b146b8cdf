// The driver's test model (description source models/test_sets) run as a user runs it on
// description files of its own or damaged copies of them, the binary copied beside them, with
// a small database.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace damaged_table {

// The model's data: three zones, two wares shipped, two hauling, the values made and shipped
// and the kind of each ware by name.
inline std::string data() {
    const auto names = [](const std::string& header, const std::vector<std::string>& values) {
        return R"({"name":")" + header + R"(","layout":"1C","dims":[)" + std::to_string(values.size()) +
               R"(],"strlen":12,"values":)" + har_test::json_texts(values) + "}";
    };
    const auto reals = [](const std::string& header, int rows, const std::vector<float>& values) {
        return R"({"name":")" + header + R"(","layout":"2R","type":"r","dims":[)" + std::to_string(rows) + ",3]," +
               R"("values":)" + har_test::json_reals(values) + "}";
    };
    return har_test::json_list({names("ZONS", {"hill", "vale", "coast"}), names("SHPS", {"bread", "nails"}),
                                names("HAUL", {"nails", "songs"}), reals("MADE", 3, {10, 20, 30, 5, 1, 15, 1, 2, 3}),
                                reals("SENT", 2, {4, 8, 1, 0, 0.5f, 1}), names("KNDS", {"basic", "fancy", "fancy"})});
}

// The model run in dir on the description files given, `more` ending its Command file.
inline test_support::child_result run_on(const test_support::scratch_dir& dir, const std::string& axs,
                                         const std::string& axt, const std::string& more = "") {
    namespace fs = std::filesystem;
    std::ofstream(dir.file("driver_test_model.axs"), std::ios::binary) << axs;
    std::ofstream(dir.file("driver_test_model.axt"), std::ios::binary) << axt;
    fs::copy_file(test_support::test_program("driver_test_model"), dir.file("driver_test_model"));
    har_test::oracle_write(dir.str(), "input.har", data());
    std::ofstream(dir.file("in.txt")) << "";
    std::ofstream(dir.file("run.cmf"))
        << "file INPUT = input.har ;\nfile OUTPUT = output.har ;\nfile TXTIN = in.txt ;\nfile TXTOUT = out.txt ;\n" << more;
    return test_support::run_child(dir.file("driver_test_model"), {"-cmf", "run.cmf"}, dir.str());
}

// The model run in dir on its own description files, the table file changed by `damage`.
inline test_support::child_result run(const test_support::scratch_dir& dir,
                                      const std::function<void(std::string&)>& damage) {
    const std::string built = test_support::test_program("driver_test_model");
    std::string axt = test_support::read_file(built + ".axt");
    damage(axt);
    return run_on(dir, test_support::read_file(built + ".axs"), axt);
}

}  // namespace damaged_table
