// The CPU-time lines of the LU48 routines on the nonzero store for the blocks they give to
// the LU50 routines: one line per block (debug switch 117) and the two slowest blocks at the
// end (debug switch 127).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/kv_output.h"
#include "base/m_str.h"

namespace lu48 {

inline float cpu_seconds() {
    std::string errmes;
    float t = 0.0f;
    kvcpu(t, errmes);
    return t;
}

class block_times {
public:
    explicit block_times(std::string_view routine) : routine_(routine) {}

    // Block jb of NR rows took `seconds`: its line when `line`, kept among the two slowest
    // when `rank` (ties keep the block met first).
    void record(int32_t jb, int32_t NR, float seconds, bool line, bool rank) {
        if (line)
            kv_output::kv_to_out('t', 0, std::string(routine_), ". Block ", m_str::str_from_int(jb), ", size ",
                                 m_str::str_from_int(NR), " (", type_text, "). CPU=",
                                 m_str::str_from_re(seconds, "F12.2"), " seconds");
        if (!rank) return;
        if (seconds > largest_[0]) {
            largest_ = {seconds, largest_[0]};
            number_ = {jb, number_[0]};
            size_ = {NR, size_[0]};
        } else if (seconds > largest_[1]) {
            largest_[1] = seconds;
            number_[1] = jb;
            size_[1] = NR;
        }
    }

    void report_slowest() const {
        const char* lead[2] = {"Largest CPU is block ", "2nd largest CPU is block "};
        for (std::size_t k = 0; k < 2; ++k)
            if (largest_[k] > 0.0f)
                kv_output::kv_to_out('t', 0, lead[k], m_str::str_from_int(number_[k]), ", size ",
                                     m_str::str_from_int(size_[k]), " (", type_text, "). CPU=",
                                     m_str::str_from_re(largest_[k], "F12.2"), " seconds");
    }

private:
    static constexpr std::string_view type_text = "non-triangular      ";
    std::string_view routine_;
    std::array<float, 2> largest_{};
    std::array<int32_t, 2> number_{}, size_{};
};

}  // namespace lu48
