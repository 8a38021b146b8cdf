// Writes the database of the test_bound model: the file its Command files name BNDDATA, with
// the market price PMRK and the held price PSTD at 4 and the floor PFLR at 3 (headers of the
// same names), so that the held price starts above its floor with no support. Usage:
// test_bound_database OUTPUT.har
#include <vector>

#include "../scalar_database.h"

namespace {

const std::vector<model_database::scalar_header> headers = {
    {"PMRK", "Market price of the staple", 4.0f},
    {"PSTD", "Held price of the staple", 4.0f},
    {"PFLR", "Floor under the held price", 3.0f},
};

}  // namespace

int main(int argc, char** argv) {
    return model_database::write_scalars(argc, argv, "test_bound_database", "Bound database", headers);
}
