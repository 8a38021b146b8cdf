// One matrix product through the BLAS binding, as a dense block's update makes it: prints
// the product, or ends through the fatal exit when the BLAS's work buffers cannot be had.
#include <cstdio>

#include "sparselu/blas.h"
#include "support/child_programs.h"

int child_programs::blas_workspace_run(int, char**) {
    const float a[4] = {1.0f, 3.0f, 2.0f, 4.0f};  // column-major [1 2; 3 4]
    const float b[4] = {5.0f, 7.0f, 6.0f, 8.0f};  // [5 6; 7 8]
    float c[4] = {};
    blas::sgemm("No transpose", "No transpose", 2, 2, 2, 1.0f, a, 2, b, 2, 0.0f, c, 2);
    std::printf("product %g %g %g %g\n", c[0], c[2], c[1], c[3]);
    return 0;
}
