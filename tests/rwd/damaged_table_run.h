// The driver's test model (description source models/test_sets) run as a user runs it, on a
// copy of its table file (.axt) that `damage` changes, the binary and the statement file
// copied beside it, with a small database of its own.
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

inline test_support::child_result run(const test_support::scratch_dir& dir,
                                      const std::function<void(std::string&)>& damage) {
    namespace fs = std::filesystem;
    const fs::path built(test_support::test_program("driver_test_model"));
    for (const std::string suffix : {".axs", ".axt"}) {
        std::string bytes = test_support::read_file(built.string() + suffix);
        if (suffix == ".axt") damage(bytes);
        std::ofstream(dir.file("driver_test_model" + suffix), std::ios::binary) << bytes;
    }
    fs::copy_file(built, dir.file("driver_test_model"));
    har_test::oracle_write(dir.str(), "input.har", data());
    std::ofstream(dir.file("in.txt")) << "";
    std::ofstream(dir.file("run.cmf"))
        << "file INPUT = input.har ;\nfile OUTPUT = output.har ;\nfile TXTIN = in.txt ;\nfile TXTOUT = out.txt ;\n";
    return test_support::run_child(dir.file("driver_test_model"), {"-cmf", "run.cmf"}, dir.str());
}

}  // namespace damaged_table
