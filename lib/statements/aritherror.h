// The context of the statement being computed, which every generated statement routine
// sets before its loops, and the arithmetic-error report made from it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace aritherror {

constexpr int32_t max_active_indices = 10;

struct variables {
    // What is computed and where (120 characters each), e.g. 'formula for coefficient
    // "VMIPNC"' and "at line 302 in the MIR file".
    std::string currentaction = std::string(120, ' ');
    std::string currentaction2 = std::string(120, ' ');
    int32_t currentigno = 0;
    std::string currentigtp = "  ";  // "fm", "st", "as", "sm", "bs", "ud", "cy", "br"
    int32_t currentactno1 = 0;
    int32_t currentactno2 = 0;

    // The first failing operation: its ordinal among the operations of its kind, its
    // operands, and the loop indices active then.
    int32_t errordivno = 0;
    int32_t errorpowerno = 0;
    int32_t errorsqrtno = 0;
    int32_t errorlogeno = 0;
    int32_t errorlog10no = 0;
    int32_t errorlognormalno = 0;
    int32_t errorcumlognormalno = 0;
    float errorrval1 = 0.0f;
    float errorrval2 = 0.0f;
    int32_t numactiveind = 0;
    // Indexed by the active index 1..10; slot 0 is not used.
    std::array<std::string, max_active_indices + 1> errorindname;  // 12 characters
    std::array<int32_t, max_active_indices + 1> errorindsetno{};
    std::array<int32_t, max_active_indices + 1> errorindval{};

    variables();
    void reset();
};

variables& vars();

// The statement in hand, as the reports of arithmetic problems name it.
void set_context(std::string_view action, std::string_view action2, int32_t igno, std::string_view igtp,
                 int32_t actno1, int32_t actno2);

// A loop index active at a failing operation, for its report: its name, the number of the
// set it runs over and the element's number in that set (from 1).
struct active_index {
    std::string_view name;
    int32_t setno = 0;
    int32_t value = 0;
};
// The operands of the first failing operation and the loop indices active then (at most
// max_active_indices of them).
void record_failure(double x, double y, std::initializer_list<active_index> where);

// The expression part of the report (the failing sub-expression, the whole expression and
// the coefficients and variables it uses) reads the statement's token records through the
// statement walker of lib/extra, which registers it here (lib/extra/registrations.cpp).
// False when one of its steps returns with an error in errmes.
using expression_report = std::function<bool(int32_t ier, int32_t axtun, bool elements_known,
                                             std::vector<int32_t>& list, std::string& errmes)>;
expression_report& registered_expression_report();

}  // namespace aritherror

// The arithmetic-error report of the current statement. `ier` is the statement's error
// code (2 to 4 divisions, 11 to 14 and 21 to 24 powers, 31 to 35 functions), or -100 and
// -120 from the arithmetic-problem check (then `axtun` carries the number of the
// coefficient whose update was being completed for -120). Prints what is known of the
// statement; a failing operation then ends the run with its error text, while for -100
// and -120 the report returns and the caller stops the run. Does nothing when `errmes`
// already begins with "E".
void mgier(int32_t ier, int32_t axtun, std::string& errmes);

// Name of the header of the table file that holds the token form of action actp ("fm",
// "sm", "bs", "ud") number actno1 (and variable actno2 for "sm" and "bs").
void mgierheader(std::string_view actp, int32_t actno1, int32_t actno2, std::string& thisheader,
                 int32_t& lenthisheader, std::string& errmes);
