// Writes the database of the test_bound model: the file its Command files name BNDDATA, with
// the market price PMRK and the held price PSTD at 4, the floor PFLR at 3 and the support GSUP
// at 0 (headers of the same names): the held price starts above its floor with no support.
// Usage: test_bound_database OUTPUT.har [PMRK PSTD PFLR GSUP], the four values replacing those
// (for tests that start elsewhere).
#include <cstdlib>
#include <vector>

#include "../scalar_database.h"

int main(int argc, char** argv) {
    std::vector<model_database::scalar_header> headers = {
        {"PMRK", "Market price of the staple", 4.0f},
        {"PSTD", "Held price of the staple", 4.0f},
        {"PFLR", "Floor under the held price", 3.0f},
        {"GSUP", "Support: held price less market price", 0.0f},
    };
    if (argc == 6) {
        for (std::size_t k = 0; k < headers.size(); ++k) {
            char* end = nullptr;
            headers[k].value = std::strtof(argv[k + 2], &end);
            if (end == argv[k + 2] || *end != '\0') return 2;
        }
        argc = 2;
    }
    return model_database::write_scalars(argc, argv, "test_bound_database", "Bound database", headers);
}
