// Writes the database of the power program: the file its Command files name POWDATA, with
// U, V, X and Y all 1 (headers UVAL, VVAL, XVAL, YVAL). Usage: power_database OUTPUT.har
#include <vector>

#include "../scalar_database.h"
#include "../writer_command_line.h"

namespace {

const std::vector<model_database::scalar_header> headers = {
    {"UVAL", "Base of the cube in changes", 1.0f},
    {"VVAL", "Cube of U", 1.0f},
    {"XVAL", "Base of the cube in percentage changes", 1.0f},
    {"YVAL", "Cube of X", 1.0f},
};

}  // namespace

int main(int argc, char** argv) {
    const model_database::command_line cl(argc, argv, "OUTPUT.har",
                                          "Writes the power program's database (OUTPUT.har, a new file): U, V, X "
                                          "and Y all 1.\n");
    if (const auto status = cl.status_unless_files(1, "one file (OUTPUT.har)")) return *status;
    return model_database::write_scalars(cl.program(), cl.words()[0], "Power database", headers);
}
