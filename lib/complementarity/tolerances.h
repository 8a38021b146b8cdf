// The per-complementarity tolerance statements of the Command file (mgcpbt):
// "complementarity tolerance =", "complementarity expression_tolerance =" and
// "complementarity variable_tolerance =", each with a real and optionally a complementarity's
// name; a named statement wins over an unnamed one; a second setting of the same tolerance is
// an error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace complementarity {

// The Command file as the tolerance statements need it. The driver backs it with the
// statement store's lookups.
class statement_source {
public:
    virtual ~statement_source() = default;
    // The next statement not yet used that begins with phrase, marked used; 0 when none.
    virtual int32_t next(std::string_view phrase) = 0;
    // The word of statement cmdnum after passing over skip words from position positn (from 1);
    // nextp is the position just behind it.
    virtual std::string word(int32_t cmdnum, int32_t positn, int32_t skip, int32_t& nextp) = 0;
    // Shows the statement with a marker under position positn of it.
    virtual void show(int32_t cmdnum, int32_t positn) = 0;
};

constexpr float default_tolerance = 2e-5f;

// cpchar holds the complementarities' 63-character descriptions (the name at positions 4..23);
// cpeactol and cpbactol (one entry per complementarity) receive the expression and variable
// tolerances. src may be null when no Command file is used.
void mgcpbt(bool iscmdf, statement_source* src, std::span<const std::string> cpchar, std::span<float> cpeactol,
            std::span<float> cpbactol, std::string& errmes);

}  // namespace complementarity
