// Writes the example database of the parameter program: the sets file that its Command
// file names SETS. Usage: example_database OUTPUT.har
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

// Four regions, seven traded commodities (four of them energy), one capital good, four
// endowments (two of them sluggish), the three endowment types and the aggregated regions.
const std::vector<set_header> sets = {
    {"H1", "Set REG regions", {"usa", "eu", "china", "row"}},
    {"H2", "Set TRAD_COMM traded commodities", {"agri", "coal", "oil", "gas", "ely", "mnfcs", "svces"}},
    {"H9", "Set CGDS_COMM capital goods commodities", {"cgds"}},
    {"H6", "Set ENDW_COMM endowment commodities", {"land", "labor", "capital", "natres"}},
    {"H7", "Set ENDWS_COMM sluggish endowment commodities", {"land", "natres"}},
    {"EGYC", "Set EGY_COMM energy commodities", {"coal", "oil", "gas", "ely"}},
    {"H10", "Set ENDWTYPE endowment types", {"mobile", "sluggish", "fixed"}},
    {"H11", "Set AREG aggregated regions", {"usa", "eu", "asia", "other"}},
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
