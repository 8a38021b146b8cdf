#include "statements/arithmetic_checks.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/numbers_text.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "manual/kvmanref.h"
#include "statements/aritherror.h"
#include "tables/element_names.h"

namespace m_ieee {

constexpr int checked_flags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// A run starts with the processor's flags clear as well.
void variables::reset() {
    *this = variables{};
    std::feclearexcept(checked_flags);
}

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

// The processor's flags are raised by any arithmetic, before anything reads the copies:
// registered at load time so that every reset_all clears them.
const bool registered_at_load = (vars(), true);

void testflag() {
    const int raised = std::fetestexcept(checked_flags);
    vars().flags = {(raised & FE_OVERFLOW) != 0, (raised & FE_DIVBYZERO) != 0, (raised & FE_INVALID) != 0};
}

void reset_ieee() { std::feclearexcept(checked_flags); }

}  // namespace m_ieee

void kvaprb(bool reset, bool& isprob, std::string& prbdsc, std::string& /*errmes*/) {
    m_ieee::testflag();
    const auto& flags = m_ieee::vars().flags;
    isprob = flags[0] || flags[1] || flags[2];
    if (!isprob) return;
    if (reset) m_ieee::reset_ieee();
    static constexpr std::array<std::string_view, 3> names{"arithmetic overflow", "division by zero",
                                                           "invalid operation"};
    std::string description;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!flags[i]) continue;
        if (!description.empty()) description += ", ";
        description += names[i];
    }
    fixed::assign(prbdsc, description);
}

namespace {

constexpr int64_t int32_min = std::numeric_limits<int32_t>::min();
constexpr int64_t int32_max = std::numeric_limits<int32_t>::max();

bool fits_int32(int64_t v) { return v >= int32_min && v <= int32_max; }

// base ^ exponent in integers; false when the value does not fit in 32 bits (or is
// infinite: 0 to a negative power). A negative exponent gives the integer part of the
// fraction: 1 for base 1, +-1 for base -1, 0 otherwise.
bool integer_power(int32_t base, int32_t exponent, int32_t& result) {
    const bool odd = (exponent & 1) != 0;
    if (base == 1 || base == -1 || base == 0) {
        if (base == 0 && exponent < 0) return false;
        result = base == -1 ? (odd ? -1 : 1) : (base == 0 && exponent > 0 ? 0 : 1);
        return true;
    }
    if (exponent < 0) {
        result = 0;
        return true;
    }
    // |base| >= 2, so the magnitude passes 2^31 within 32 multiplications.
    const int64_t magnitude_limit = int32_max + 1;
    const int64_t b = base < 0 ? -static_cast<int64_t>(base) : base;
    int64_t m = 1;
    for (int32_t k = 0; k < exponent; ++k) {
        m *= b;
        if (m > magnitude_limit) return false;
    }
    const int64_t value = base < 0 && odd ? -m : m;
    if (!fits_int32(value)) return false;
    result = static_cast<int32_t>(value);
    return true;
}

}  // namespace

// The result is accepted when it lies within 10000 of the exact result; a 32-bit result
// that wrapped around is 2^32 away, so this is the same as asking that the exact result
// fit in 32 bits. Testing that in integers keeps the floating-point flags untouched.
int32_t kvintop(char optype, int32_t int1, int32_t int2) {
    auto& v = kvbas1_variables::vars();
    if (v.intarithproblem) return 1;
    const int64_t a = int1;
    const int64_t b = int2;
    int64_t exact = 0;
    switch (optype) {
        case '+': exact = a + b; break;
        case '-': exact = a - b; break;
        case '*': exact = a * b; break;
        case '^': {
            int32_t power = 0;
            if (integer_power(int1, int2, power)) return power;
            v.intarithproblem = true;
            return 1;
        }
        default:
            // Not one of the four operations: no result to give.
            v.intarithproblem = true;
            return 1;
    }
    if (fits_int32(exact)) return static_cast<int32_t>(exact);
    v.intarithproblem = true;
    return 1;
}

namespace {

// real1 ^ power by repeated multiplication, one factor at a time, so that every rounding is
// that of the defined result (squaring rounds other products: 1.23 ^ 48 truncates to 20674
// instead of 20675); a negative power gives the reciprocal. A product that is infinite, zero
// or not a number changes no more, and a base of size 1 gives 1 or itself by the parity of
// the power, so the loop is short for them.
float real_power(float x, int32_t power) {
    int64_t e = power < 0 ? -static_cast<int64_t>(power) : power;
    if (std::fabs(x) == 1.0f) e &= 1;
    float product = 1.0f;
    for (int64_t k = 0; k < e && std::isfinite(product) && product != 0.0f; ++k) product *= x;
    return power < 0 ? 1.0f / product : product;
}

// Truncation toward zero; a value outside the 64-bit range (or NaN) gives the most
// negative 64-bit value.
int64_t truncate_to_int64(float r) {
    constexpr float two_to_63 = 9223372036854775808.0f;
    if (std::isnan(r) || r >= two_to_63 || r < -two_to_63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

}  // namespace

int32_t kvrintop(char optype, float real1, int32_t int2, std::string& errmes) {
    auto& v = kvbas1_variables::vars();
    if (v.intarithproblem) return 1;
    const float real2 = static_cast<float>(int2);
    float r = 0.0f;
    switch (optype) {
        case '+': r = real1 + real2; break;
        case '-': r = real1 - real2; break;
        case '*': r = real1 * real2; break;
        case '^': r = real_power(real1, int2); break;
        default:
            fixed::assign(errmes, std::string("E-Unexpected OpType: ") + optype);
            termination::error_stop("KVRINTOP", errmes, termination::internal_error);
    }
    const int64_t result = truncate_to_int64(r);

    std::string text(20, ' ');
    int32_t length = 0;
    int32_t max_int = 0;
    kvbnfc("max int", text, length, errmes);
    kvchti(fixed::trim(text), max_int, errmes);
    bool isint = false;
    int32_t min_int = 0;
    kvbnfc("min int", text, length, errmes);
    kvctai(fixed::trim(text), isint, min_int, errmes);
    if (!isint) {
        fixed::assign(errmes, "E-Min Int / integer problem");
        termination::error_stop("KVRINTOP", errmes, termination::internal_error);
    }
    if (result >= min_int && result <= max_int) return static_cast<int32_t>(result);
    v.intarithproblem = true;
    return 1;
}

namespace {

constexpr std::size_t description_length = 78;

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

// Where the problem occurred, and the manual reference.
void say_where(std::string_view prbln1, std::string_view prbln2, std::string& errmes) {
    say(m_str::str(" This problem occurred \\\\b ") + fixed::trim(prbln1));
    if (!fixed::is_blank(prbln2)) say(m_str::str(" ") + fixed::trim(prbln2));
    kvmanref::manreftt("kvd9.7.4", "[See section 7.4 of KVD-9 about arithmetic problems.]", errmes);
}

}  // namespace

void kvapw3(bool callmgier, int32_t axtun, bool whilecompletingupdate, int32_t updatecsno,
            std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal,
            bool& foundonehereandfatal, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVAPW3", 3};
    kv_callinfo::call_frame frame(name);
    foundonehereandfatal = false;
    std::string description = fixed::blanks(description_length);
    bool isprob = false;
    kvaprb(true, isprob, description, errmes);
    auto& v = kvbas1_variables::vars();
    if (v.intarithproblem) {
        fixed::assign(description, isprob ? std::string(fixed::trim(description)) + ", integer overflow"
                                          : std::string("integer overflow"));
        isprob = true;
        // Reported now: later guarded operations and checks start afresh.
        v.intarithproblem = false;
    }
    if (!isprob) return;

    ++v.numberarithmeticproblemsfound;
    const m_str::str shown(fixed::trim(description));
    if (v.arithmeticproblemfatal) {
        if (callmgier) say("\\\\n    Arithmetic error report\\\\n    -----------------------");
        say(m_str::str("\\\\n %% Have encountered the following arithmetic problem(s)\\\\n   ") + shown);
        if (!callmgier) say_where(prbln1, prbln2, errmes);
        foundonehereandfatal = true;
        if (!stopiffindandfatal) return;
        if (callmgier) {
            if (whilecompletingupdate) {
                mgier(-120, updatecsno, errmes);
            } else {
                mgier(-100, axtun, errmes);
            }
        }
        fixed::assign(errmes, "E-Arithmetic problem - " + description);
        termination::error_stop("KVAPW3", errmes, termination::ordinary_error);
    }
    if (v.numberarithmeticproblemsfound <= 20) {
        say(m_str::str("\\\\n %%WARNING. Have encountered the following arithmetic problem(s)\\\\n   ") + shown);
        if (!callmgier) say_where(prbln1, prbln2, errmes);
    }
    termination::kvwrn("in", 1, "arithmetic problem");
    fixed::assign(errmes, "W-Arithmetic problem - " + description);
}

void kvaprw(std::string_view prbln1, std::string_view prbln2, std::string& errmes) {
    bool found = false;
    kvapw3(false, 0, false, 0, prbln1, prbln2, kvbas1_variables::vars().arithmeticproblemfatal, found, errmes);
}

void kvaprw2(bool callmgier, int32_t axtun, bool whilecompletingupdate, int32_t updatecsno,
             std::string_view prbln1, std::string_view prbln2, std::string& errmes) {
    bool found = false;
    kvapw3(callmgier, axtun, whilecompletingupdate, updatecsno, prbln1, prbln2,
           kvbas1_variables::vars().arithmeticproblemfatal, found, errmes);
}

void kvapw2(std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal,
            bool& foundonehereandfatal, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVAPW2", 3};
    kv_callinfo::call_frame frame(name);
    kvapw3(false, 0, false, 0, prbln1, prbln2, stopiffindandfatal, foundonehereandfatal, errmes);
}

void kvapsc(bool stopiffindandfatal, int32_t vcno, int32_t cmpno, std::string_view mesln1,
            std::string_view mesln2, const mrmgcom1::variables& model, const pvinc3::variables& store,
            bool& foundonehereandfatal, std::string& errmes) {
    kvapsc_named(
        stopiffindandfatal, mesln1, mesln2,
        [&](std::string& component, int32_t& length) {
            kvcta2(vcno, cmpno, model, store, ",", true, component, length, errmes);
        },
        foundonehereandfatal, errmes);
}

void kvapsc_named(bool stopiffindandfatal, std::string_view mesln1, std::string_view mesln2,
                  const std::function<void(std::string&, int32_t&)>& name_component, bool& foundonehereandfatal,
                  std::string& errmes) {
    constexpr std::size_t text_length = 128;
    foundonehereandfatal = false;
    std::string description = fixed::blanks(text_length);
    bool isprob = false;
    kvaprb(false, isprob, description, errmes);
    if (!isprob) return;
    std::string component = fixed::blanks(text_length);
    int32_t length = 0;
    name_component(component, length);
    const std::string line2 = fixed::make(
        std::string(mesln2) + " " + component.substr(0, static_cast<std::size_t>(std::max(length, 0))) + ".",
        text_length);
    kvapw2(mesln1, line2, stopiffindandfatal, foundonehereandfatal, errmes);
}

void kvaptf(int32_t appendtounit, std::string_view appendfilename, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVAPTF"};
    kv_callinfo::call_frame frame(name);
    constexpr std::size_t longest_line = 256;
    int32_t unit = 0;
    std::string description = "TXTFIL";
    kvuni2("new", unit, description, errmes);
    bool openok = false;
    opflpn(unit, appendfilename, "old", "formatted", openok, errmes);
    if (!openok) {
        fixed::assign(errmes, "E-Unable to open old text file");
        termination::error_stop(name.text, errmes, termination::ordinary_error);
    }
    kvrew(unit, errmes);
    std::string line;
    while (true) {
        int32_t status = units::read_line(unit, line);
        if (status == units::iostat_end_of_file) break;
        if (status != 0) {
            termination::error_stop(name.text, errmes, termination::read_error, status, unit);
        }
        line.resize(fixed::trimmed_length(line.substr(0, longest_line)));
        status = units::write_line(appendtounit, line.empty() ? " " : line);
        if (status != 0) {
            termination::error_stop(name.text, errmes, termination::write_error, status, appendtounit);
        }
    }
    clseq(unit, "keep", errmes);
    kvunit("end", unit, errmes);
}
