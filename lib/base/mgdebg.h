// The run's debug switches, numbered 1 to 400; a switch is on when it is not 0.
#pragma once

#include <array>
#include <cstdint>

namespace mgdebg {

constexpr int32_t mmdeb = 400;

struct switches {
    std::array<int32_t, mmdeb> debg{};  // debg[k - 1] holds switch k
    void reset() { debg.fill(0); }
};

switches& vars();

// Switch k (1 to mmdeb), for reading and setting.
inline int32_t& debg(int32_t k) { return vars().debg.at(static_cast<std::size_t>(k - 1)); }

inline bool is_on(int32_t k) { return debg(k) != 0; }

}  // namespace mgdebg
