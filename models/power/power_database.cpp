// Writes the database of the power program: the file its Command files name POWDATA, with
// U, V, X and Y all 1 (headers UVAL, VVAL, XVAL, YVAL). Usage: power_database OUTPUT.har
#include <cstdio>
#include <string>
#include <vector>

#include "../database_file.h"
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
    model_database::new_file file("power_database", "Power database", argv[1]);
    if (!file.is_open()) return 1;
    const int32_t unit = file.unit();
    std::string& errmes = file.errmes;
    for (const scalar_header& h : headers) {
        const std::vector<float> value{h.value};
        putrv(unit, h.header, value, 1, 1, 1, 1, h.long_name, errmes);
    }
    return file.finish();
}
