#include "ours.h"

namespace lu_bench {

// The sparse LU's analysis, factorisation and solve are not built yet: nothing to time.
std::optional<solve_run> ours(const problem& /*p*/) { return std::nullopt; }

}  // namespace lu_bench
