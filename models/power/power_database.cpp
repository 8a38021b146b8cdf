// Writes the database of the power program: the file its Command files name POWDATA, with
// U, V, X and Y all 1 (headers UVAL, VVAL, XVAL, YVAL). Usage: power_database OUTPUT.har
#include <vector>

#include "../scalar_database.h"

namespace {

const std::vector<model_database::scalar_header> headers = {
    {"UVAL", "Base of the cube in changes", 1.0f},
    {"VVAL", "Cube of U", 1.0f},
    {"XVAL", "Base of the cube in percentage changes", 1.0f},
    {"YVAL", "Cube of X", 1.0f},
};

}  // namespace

int main(int argc, char** argv) {
    return model_database::write_scalars(argc, argv, "power_database", "Power database", headers);
}
