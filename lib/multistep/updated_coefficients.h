// The updated values of a coefficient copied into it for the passes after the first
// (least form: simulations are not run by this program yet).
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Copies the updated values of coefficient csno into it, over the argument ranges when
// usearginfo. Until multi-step calculations exist this ends the run with a clear error.
void mgutca(int32_t csno, bool usearginfo, const std::array<int32_t, 15>& argsetno,
            const std::array<int32_t, 15>& argeltno, bool ignorepostsimss, int32_t numsstouse, std::string& errmes);
