// Fuzz target of the Equations file's readers: any bytes are opened as a run opens an
// existing Equations file (binary, probed for header-array content) and read as a run that
// takes its matrix from it reads them: the model's identification, the counts of its
// variables, sets, equations, rows, values and columns, then the matrix block into arrays of
// fixed capacities. A damaged file must end the run as the user's error; an internal error
// (exit status 4), a crash or a read or write outside an array is a finding.
#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "fuzz_support.h"
#include "har/model_headers.h"
#include "simfiles/equations_file_read.h"

namespace {

// The capacities a run gives the matrix block.
constexpr std::size_t variables = 1000;
constexpr std::size_t rows = 1 << 16;
constexpr std::size_t values = 1 << 16;
constexpr std::size_t columns = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int32_t unit = fuzz_support::open_saved_input("fuzz_input", ".eq4", data, size);
    if (unit == 0) return 0;
    fuzz_support::run_judged("equations_fuzz", [&] {
        std::string errmes = fixed::blanks(70);
        std::string model = fixed::blanks(8), modeli = fixed::blanks(60);
        int32_t versio = 0;
        rmodel(unit, false, "  ", model, versio, modeli, errmes);
        equations_file_counts counts;
        rdneq(unit, false, "  ", counts, errmes);
        std::vector<std::string> names(variables, std::string(15, ' '));
        std::vector<int32_t> ncomp(variables), irn(values), colptr(columns + 1);
        std::vector<float> a(values);
        eq4_matrix_arrays to;
        to.mmvnme_name = "NUMCVC";
        to.var = names;
        to.ncomp = ncomp;
        to.mmtote = static_cast<int32_t>(rows);
        to.mmtote_name = "MMNROW";
        to.llicn_name = "MMNZ1";
        to.a = a;
        to.llirn_name = "MMNZ";
        to.irn = irn;
        to.mmtcol_name = "MMNCOL";
        to.colptr = colptr;
        int32_t nvar = 0, nequat = 0, totnz = 0, totnum = 0;
        rdeq4(unit, to, 1, 1, model, versio, modeli, nvar, nequat, totnz, totnum, errmes);
    });
    return 0;
}
