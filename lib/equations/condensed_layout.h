// Where the condensed system's columns and rows lie: the columns before each variable and the
// rows before each equation block, counting only those of status "c".
#pragma once

#include <cstdint>
#include <span>
#include <string>

// colbf(v) and rowbf(e) are running totals; the totals are formed in 64 bits so that a system
// too large for the 32-bit arrays is caught by its capacity check rather than wrapping. A
// model without any condensed variable (or equation block) stops the run.
void mgrcbf(int32_t numvc, std::span<const int32_t> ncp, std::span<const std::string> vcstat, int32_t numeq,
            std::span<const int32_t> neq, std::span<const std::string> eqstat, std::span<int32_t> colbf,
            std::span<int32_t> rowbf, int64_t& totcol, int64_t& totrow, std::string& errmes);
