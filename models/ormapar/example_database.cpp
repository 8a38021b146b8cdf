// Writes the example database of the parameter program: the sets file that its Command
// file names SETDATA. Usage: ormapar_example_database OUTPUT.har
#include <string>
#include <utility>
#include <vector>

#include "../database_file.h"
#include "../writer_command_line.h"
#include "base/fixed_text.h"
#include "base/release_info.h"
#include "har/put_routines.h"

namespace {

struct set_header {
    const char* header;
    const char* long_name;
    std::vector<std::string> elements;
};

// Four lands, seven traded goods (four of them fuels), one capital good, four primary
// factors (two of them slow to move), the three kinds of factor mobility and four blocs.
const std::vector<set_header> sets = {
    {"LNDS", "Set LANDS lands", {"amber", "basalt", "cedar", "dune"}},
    {"GOOD", "Set GOODS goods traded between lands",
     {"grain", "peat", "tallow", "naphtha", "spark", "cloth", "advice"}},
    {"CAPG", "Set CAPGOODS goods that make capital", {"plant"}},
    {"FACT", "Set FACTORS primary factors", {"soil", "hands", "tools", "ore"}},
    {"SLOW", "Set SLOWFACT factors slow to move", {"soil", "ore"}},
    {"FUEL", "Set FUELS fuel goods", {"peat", "tallow", "naphtha", "spark"}},
    {"FKND", "Set FACTKIND kinds of factor mobility", {"roving", "slow", "stuck"}},
    {"BLOC", "Set BLOCS blocs of lands", {"amber", "basalt", "far", "rest"}},
};

}  // namespace

int main(int argc, char** argv) {
    const model_database::command_line cl(argc, argv, "OUTPUT.har",
                                          "Writes the parameter program's example sets file (OUTPUT.har), a new file.\n");
    if (const auto status = cl.status_unless_files(1, "one file (OUTPUT.har)")) return *status;
    model_database::new_file file(cl.program(), "Example database", cl.words()[0].c_str());
    if (!file.is_open()) return 1;
    const int32_t unit = file.unit();
    std::string& errmes = file.errmes;
    for (const set_header& s : sets) {
        std::vector<std::string> names;
        for (const std::string& e : s.elements) names.push_back(fixed::make(e, 12));
        const auto n = static_cast<int32_t>(names.size());
        putcv(unit, s.header, names, n, 1, n, 12, s.long_name, errmes);
    }
    return file.finish();
}
