// Writes the database of the test_bound model: the file its Command files name BNDDATA, with
// the market price PMRK and the held price PSTD at 4, the floor PFLR at 3 and the support GSUP
// at 0 (headers of the same names): the held price starts above its floor with no support.
// Usage: test_bound_database OUTPUT.har [PMRK PSTD PFLR GSUP], the four values replacing those
// (for tests that start elsewhere).
#include <string>
#include <vector>

#include "../scalar_database.h"
#include "../writer_command_line.h"

int main(int argc, char** argv) {
    std::vector<model_database::scalar_header> headers = {
        {"PMRK", "Market price of the staple", 4.0f},
        {"PSTD", "Held price of the staple", 4.0f},
        {"PFLR", "Floor under the held price", 3.0f},
        {"GSUP", "Support: held price less market price", 0.0f},
    };
    const model_database::command_line cl(argc, argv, "OUTPUT.har [PMRK PSTD PFLR GSUP]",
                                          "Writes the test_bound model's database (OUTPUT.har, a new file); the four "
                                          "values\nreplace PMRK = 4, PSTD = 4, PFLR = 3 and GSUP = 0.\n");
    if (cl.asks_for_help()) return cl.help();
    std::string problem = cl.problem_with_words({1, 1 + headers.size()}, "one file (OUTPUT.har) and no values or four");
    if (!problem.empty()) return cl.refuse(problem);
    const std::vector<std::string>& w = cl.words();
    for (std::size_t k = 1; k < w.size(); ++k) {
        model_database::scalar_header& h = headers[k - 1];
        if (!model_database::command_line::real_number(h.header, w[k], h.value, problem)) return cl.refuse(problem);
    }
    return model_database::write_scalars(cl.program(), w[0], "Bound database", headers);
}
