// The statement walker: it walks the stored token form of one statement of the model
// (formula, update, equation, backsolve, submatrix) from its begin operator to its end
// operator and compiles it on the expression stacks, so that the value records end up
// holding the whole statement as one value. In search mode it counts the operations of
// one kind as it compiles them and stops at the failing one, leaving its operands as the
// topmost records of `mrstack::vesk` for the arithmetic-error report.
#pragma once

#include <cstdint>
#include <string>

namespace statement_walker {

// What to look for in search mode: the kind of operation ("divz", "power", "sqrt",
// "loge", "log10", "logn", "clogn", blank-padded to 5) and the ordinal of the failing one
// among the operations of each kind.
struct search_target {
    std::string aritherrortype = "     ";
    int32_t errordivno = 0;
    int32_t errorpowerno = 0;
    int32_t errorlog10no = 0;
    int32_t errorlogeno = 0;
    int32_t errorsqrtno = 0;
    int32_t errorlognormalno = 0;
    int32_t errorcumlognormalno = 0;
};

// The arguments of `mrrwov2`. The model tables are those of `mrmgcom1::vars()`.
struct walk_request {
    std::string caller = "mgpv";  // "mgpv" a generated program; "mirta" is the compiler's
    int32_t igno = 0;
    std::string igtype = "fm";  // "eq", "ud", "fm", "bs" or "sm"
    // Store of the records: 0 means `mrstack::vesk`, into which the caller has loaded them;
    // the walker reads them from a copy taken at entry, never from the value area.
    int32_t rdunit = 0;
    bool checkargsareasexpected = false;  // the compiler's argument checks: refused here
    std::string checkfixaction = "check";  // "check"; "fix" is the compiler's
    int32_t rdst = 1;
    int32_t rdend = 0;
    int32_t nvar = 0;    // not used
    std::string vkeep;   // one character per variable: "k" kept, "o" omitted
    bool dzfat = false;  // a division by the constant zero stops the run
    int32_t veskip = 1;  // records of vesk below the working area
    int32_t inskip = 1;  // entries of the index stack below the working area
    bool useintvt = false;  // integer value types: the compiler's, refused here
    bool findaritherrorexp = false;
    search_target target;
};

struct walk_result {
    bool isdvbz = false;  // the walk met a division by the constant zero and ended there
    int32_t anxst = 0;    // first and last position on vesk of the compiled statement
    int32_t anxend = 0;
    int32_t nquant = 0;   // ALL quantifiers
    // Search mode: whether the failing operation was found and, if so, where its operands
    // lie on vesk: the first at errorexpend - lenerrorexp1 - lenerrorexp2 + 1 ..
    // errorexpend - lenerrorexp2, the second (or the function argument) after it up to
    // errorexpend.
    bool errorfound = false;
    int32_t errorexpend = 0;
    int32_t lenerrorexp1 = 0;
    int32_t lenerrorexp2 = 0;
};

}  // namespace statement_walker

// Walks one statement. Every failure stops the run through the fatal-error exit; a return
// means success.
void mrrwov2(const statement_walker::walk_request& request, statement_walker::walk_result& result,
             std::string& errmes);
