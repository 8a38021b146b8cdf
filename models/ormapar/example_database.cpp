// Writes the example database of the parameter program: the sets file that its Command
// file names SETDATA. Usage: example_database OUTPUT.har
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "har/new_file_close.h"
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
    std::string errmes(70, ' ');
    std::string unit_description = "Example database";
    int32_t unit = 0;
    kvuni2("new", unit, unit_description, errmes);
    kvseha("off", errmes);
    kvsefo(false, errmes);
    bool openok = false;
    opflpn(unit, argv[1], "new", "header", openok, errmes);
    if (!openok) {
        std::fprintf(stderr, "example_database: cannot create %s\n", argv[1]);
        return 1;
    }
    kvwpri(unit, errmes);
    for (const set_header& s : sets) {
        std::vector<std::string> names;
        for (const std::string& e : s.elements) names.push_back(fixed::make(e, 12));
        const auto n = static_cast<int32_t>(names.size());
        putcv(unit, s.header, names, n, 1, n, 12, s.long_name, errmes);
    }
    clnwhf(unit, "keep", errmes);
    kvuni2("end", unit, unit_description, errmes);
    return 0;
}
