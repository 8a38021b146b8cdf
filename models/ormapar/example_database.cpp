// Writes the example database of the parameter program: the sets file that its Command
// file names SETDATA. Usage: example_database OUTPUT.har
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../database_file.h"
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: example_database OUTPUT.har\n");
        return 2;
    }
    model_database::new_file file("example_database", "Example database", argv[1]);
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
