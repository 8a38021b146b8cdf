// Writes the database of the power program: the file its Command files name POWDATA, with
// U, V, X and Y all 1 (headers UVAL, VVAL, XVAL, YVAL). Usage: power_database OUTPUT.har
#include <cstdio>
#include <string>
#include <vector>

#include "base/run_control.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"

namespace {

struct scalar_header {
    const char* header;
    const char* long_name;
    float value;
};

const std::vector<scalar_header> headers = {
    {"UVAL", "Base of the cube in changes", 1.0f},
    {"VVAL", "Cube of U", 1.0f},
    {"XVAL", "Base of the cube in percentage changes", 1.0f},
    {"YVAL", "Cube of X", 1.0f},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: power_database OUTPUT.har\n");
        return 2;
    }
    std::string errmes(70, ' ');
    std::string unit_description = "Power database";
    int32_t unit = 0;
    kvuni2("new", unit, unit_description, errmes);
    kvseha("off", errmes);
    kvsefo(false, errmes);
    bool openok = false;
    opflpn(unit, argv[1], "new", "header", openok, errmes);
    if (!openok) {
        std::fprintf(stderr, "power_database: cannot create %s\n", argv[1]);
        return 1;
    }
    kvwpri(unit, errmes);
    for (const scalar_header& h : headers) {
        const std::vector<float> value{h.value};
        putrv(unit, h.header, value, 1, 1, 1, 1, h.long_name, errmes);
    }
    clnwhf(unit, "keep", errmes);
    kvuni2("end", unit, unit_description, errmes);
    return 0;
}
