// Writes the database of the test_bound model: the file its Command files name BNDDATA, with
// the market price PMRK and the held price PSTD at 4 and the floor PFLR at 3 (headers of the
// same names), so that the held price starts above its floor with no support. Usage:
// test_bound_database OUTPUT.har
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
    {"PMRK", "Market price of the staple", 4.0f},
    {"PSTD", "Held price of the staple", 4.0f},
    {"PFLR", "Floor under the held price", 3.0f},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: test_bound_database OUTPUT.har\n");
        return 2;
    }
    model_database::new_file file("test_bound_database", "Bound database", argv[1]);
    if (!file.is_open()) return 1;
    const int32_t unit = file.unit();
    std::string& errmes = file.errmes;
    for (const scalar_header& h : headers) {
        const std::vector<float> value{h.value};
        putrv(unit, h.header, value, 1, 1, 1, 1, h.long_name, errmes);
    }
    return file.finish();
}
