// The threads the BLAS binding runs its routines on and the variables the libraries started
// with, a line each: a product of 2 x 2 x 2, one of 2048 x 2048 x 256 (2^30) and one just
// below it, each followed by the library's count at its end.
#include <omp.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sparselu/blas.h"
#include "support/child_programs.h"

extern "C" int openblas_get_num_threads();

int child_programs::blas_threads_run(int, char**) {
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "unset";
    };
    std::printf("timeout %s\nwait %s\nomp %d\n", variable("OPENBLAS_THREAD_TIMEOUT"), variable("OMP_WAIT_POLICY"),
                omp_get_max_threads());
    const int m = 2048, k = 256;
    const std::vector<float> a(static_cast<std::size_t>(m) * k, 0.5f), b(static_cast<std::size_t>(k) * m, 0.25f);
    std::vector<float> c(static_cast<std::size_t>(m) * m, 0.0f);
    for (const int n : {2, m, m - 1}) {
        const int rows = n == 2 ? 2 : m, inner = n == 2 ? 2 : k;
        blas::sgemm("No transpose", "No transpose", rows, n, inner, 1.0f, a.data(), rows, b.data(), inner, 0.0f,
                    c.data(), rows);
        std::printf("product %d x %d x %d: %g on %d\n", rows, n, inner, c[0], openblas_get_num_threads());
    }
    return 0;
}
