/*
 * Reports errors and checks values through the same output routing, and ends the run through
 * termination::error_stop. Each check first looks at its own site code, then compares, and on a
 * mismatch prints the values before fail_at_site converts the code into errmes and stops. The
 * trail routines only print; they leave the error text and the run as they are.
 */
#include "base/error_text.h"

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"

namespace error_text {

void stop_with_errmes(std::string_view caller, std::string_view text, int32_t error_type,
                      std::string& errmes) {
    // errmes keeps its declared size, so a longer text is cut before the fatal exit receives it.
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, error_type);
}

}  // namespace error_text

namespace {

// Lines are formed in a record of this many characters.
constexpr std::size_t record_width = 79;

// The trail line, or nothing when it does not fit the record.
bool trail_line(std::string_view subnam, std::string& line) {
    line = "  (ERROR RETURN FROM ROUTINE: ";
    line.append(subnam);
    line.push_back(')');
    // The fixed part takes 31 characters, so a routine name of up to 48 fits the record. The
    // caller must test the result, since line holds the overlong text on failure.
    return line.size() <= record_width;
}

// " %%WARNING in subroutine '<routine>'" and the site code, counted as a warning.
void warn_site_code(std::string_view routine, std::string_view errval, std::string& errmes) {
    kv_output::kv_to_out('t', 0, " %%WARNING in subroutine '", routine, "'\\\\n  ERRVAL is \\\\b'",
                         fixed::trim(errval), "'.");
    termination::kvwrn("in", 1);
    // Only the first character changes, so is_error sees an error from here on while the rest of
    // errmes stays and the run continues.
    if (!errmes.empty()) errmes[0] = 'E';
}

void fail_at_site(std::string_view routine, std::string_view errval, std::string& errmes) {
    dcdev(errval, errmes);
    // The stop depends on what dcdev left in errmes, not on errval itself.
    if (fixed::begins_with(errmes, 'E'))
        termination::error_stop(routine, errmes, termination::internal_error);
}

}  // namespace

void peret(std::string_view subnam) {
    std::string line;
    if (!trail_line(subnam, line)) line = " **ERROR during internal write in PERET.";
    kv_output::kv_to_out_1('t', 0, line);
}

void peretm(std::string_view subnam, std::string_view errmes) {
    std::string line;
    if (!trail_line(subnam, line)) {
        kv_output::kv_to_out_1('t', 0, " **ERROR during internal write in PERETM.");
        return;
    }
    kv_output::kv_to_out_1('t', 0, "");
    kv_output::kv_to_out_1('t', 0, line);
    // Trailing blanks of the fixed-length text are dropped so that the closing parenthesis follows
    // the last visible character.
    const std::size_t k = fixed::significant_length(errmes);
    line = "  (" + fixed::make(errmes, k) + ")";
    if (line.size() > record_width) line = " **ERROR during internal write in PERETM.";
    kv_output::kv_to_out_1('t', 0, line);
}

void chcs1(char orig, char& final, std::string& /*errmes*/) {
    // The unsigned value keeps characters above 127 out of both letter ranges; they pass through
    // unchanged, as digits and blanks do.
    const auto c = static_cast<unsigned char>(orig);
    if (c >= 'a' && c <= 'z') {
        final = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
        final = static_cast<char>(c - 'A' + 'a');
    } else {
        final = orig;
    }
}

void chcs(std::string_view orig, std::string& final, std::string& errmes) {
    const std::size_t n = orig.size() < final.size() ? orig.size() : final.size();
    for (std::size_t i = 0; i < n; ++i) chcs1(orig[i], final[i], errmes);
}

void tsteqi(int32_t n1, int32_t n2, std::string_view errval, std::string& errmes) {
    // A site code without a leading E ends the run here even when the integers are equal, whereas
    // tstlei and tsteqc only warn about it.
    if (!fixed::begins_with(errval, 'E')) {
        error_text::stop_with_errmes("TSTEQI", "E-invalid third argument in TSTEQI",
                                     termination::ordinary_error, errmes);
    }
    if (n1 == n2) return;
    kv_output::kv_to_out('t', 0,
                         "\\\\n %% Two unequal integers should have been equal.\\\\n  Their values are ",
                         m_str::str_from_int(n1), " and ", m_str::str_from_int(n2), ".\\\\n");
    fail_at_site("TSTEQI", errval, errmes);
}

void tstlei(int32_t n1, int32_t n2, std::string_view errval, std::string& errmes) {
    // With an invalid site code the integers are not compared at all: the caller gets the warning
    // and an E in errmes.
    if (!fixed::begins_with(errval, 'E')) {
        warn_site_code("TSTLEI", errval, errmes);
        return;
    }
    if (n1 <= n2) return;
    kv_output::kv_to_out('t', 0, "\\\\n %% One integer with value ", m_str::str_from_int(n1),
                         "\\\\b  should not have been greater than ", m_str::str_from_int(n2), ".\\\\n");
    fail_at_site("TSTLEI", errval, errmes);
}

void tsteqc(std::string_view ch1, std::string_view ch2, std::string_view errval, std::string& errmes) {
    if (ch1.size() != ch2.size()) {
        kv_output::kv_to_out('t', 0, " %%WARNING in subroutine 'TSTEQC'\\\\n  Unequal lengths ",
                             m_str::str_from_int(static_cast<int32_t>(ch1.size())), " and ",
                             m_str::str_from_int(static_cast<int32_t>(ch2.size())), ".");
        termination::kvwrn("in", 1);
        // An error already in errmes is kept; the weaker warning text must not replace it.
        if (!fixed::begins_with(errmes, 'E')) fixed::assign(errmes, "W-Warning in TSTEQC");
    }
    if (!fixed::begins_with(errval, 'E')) {
        warn_site_code("TSTEQC", errval, errmes);
        return;
    }
    // Unequal lengths alone do not fail the check: "AB" and "AB  " give the warning above and then
    // compare equal.
    if (fixed::equal_padded(ch1, ch2)) return;
    kv_output::kv_to_out(
        't', 0, "\\\\n %% Unequal character variables should have been equal.\\\\n  Their values are \\\\b'",
        fixed::trim(ch1), "' and \\\\b'", fixed::trim(ch2), "'.\\\\n");
    fail_at_site("TSTEQC", errval, errmes);
}
