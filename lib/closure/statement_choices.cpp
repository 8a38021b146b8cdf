// Variables, component numbers and argument lists in Command-file statements.
#include "closure/statement_choices.h"

#include <cctype>
#include <cstdlib>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "closure/argument_selection.h"
#include "closure/component_numbers.h"
#include "cmdfile/statement_lookup.h"

namespace {

// Longest word of a statement that these readers take.
constexpr std::size_t word_length = 256;
// A set argument list written without blanks is one word: as long as a line of 500
// significant columns.
constexpr std::size_t argument_word_length = 512;

// The view points into word, so it has to be taken again after each read that overwrites word.
std::string_view trimmed(const std::string& word) {
    return std::string_view(word).substr(0, fixed::significant_length(word));
}

}  // namespace

// The first word behind the name decides whether there is a component list. If there is, words go
// one at a time to clcmp2, which carries its state from call to call, until it reports the end of
// the list.
void cmgvcl(int32_t cmdnum, int32_t beginp, int32_t& nextp, std::string& vnam, char& which,
            const closure_tables::variable_table& table, std::string_view dname, std::span<int32_t> comps,
            int32_t& ncmp, bool& isinc, const kvcm::statement_store& store, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CMGVCL"};
    kv_callinfo::call_frame frame(name);
    which = 'a';
    ncmp = 0;
    int32_t position = 0;
    cmgnwc(vnam, cmdnum, beginp, position, 0, store, errmes);
    const int32_t v = closure_tables::find_variable(table, vnam, errmes);
    if (v == 0) {
        // A statement's start is negative once the statement has been used, so its absolute value
        // is taken.
        cmsep("sm", cmdnum, std::abs(store.st(cmdnum)) + beginp, store, errmes);
        kv_output::kv_to_out(
            't', 0, " '", fixed::trim(vnam),
            table.levok ? "' is not one of the variables (linear or levels)." : "' is not one of the variables.");
        error_text::stop_with_errmes("CMGVCL", "E-Unknown variable", termination::ordinary_error, errmes);
    }
    std::string word = fixed::blanks(word_length);
    char action = 's';
    int32_t word_at = 0;  // where the word read last, and the one before it, begin in the statement
    int32_t earlier_word_at = 0;
    while (true) {
        // Saved before the read moves position on, so that on either return nextp still points at
        // the word that was not taken.
        nextp = position;
        cmgnwc(word, cmdnum, position, position, 0, store, errmes);
        earlier_word_at = word_at;
        // After the read, position is just behind the word. In "xflow 3 5-9" the word "3" leaves
        // position at 8, and 8 - 1 gives its start, 7.
        word_at = position - static_cast<int32_t>(trimmed(word).size());
        // The digit test applies to the first word alone. Once which is 's', later words reach
        // clcmp2 whatever they begin with.
        if (which == 'a') {
            if (!std::isdigit(static_cast<unsigned char>(word[0]))) return;
            which = 's';
        }
        bool ok = false, fndend = false;
        int32_t endpos = 0;
        clcmp2(action, trimmed(word), true, vnam, table.size(v), comps, dname, 0, 0, ncmp, ok, isinc, fndend, endpos,
               true, false, false, errmes);
        if (!ok) {
            // The statement, marked at the token refused.
            const auto& st = clcmp2_state::vars();
            // The refused token may lie in the word before the current one. refused_start counts
            // from 1 within its word, so a token at 3 in a word starting at 7 is at 9.
            const int32_t at = (st.refused_earlier ? earlier_word_at : word_at) + st.refused_start - 1;
            cmsep("sm", cmdnum, std::abs(store.st(cmdnum)) + at - 1, store, errmes);
            error_text::stop_with_errmes("CMGVCL", "E- can not find components.", termination::ordinary_error, errmes);
        }
        if (fndend) return;
        // The first call starts a list with 's'; further words continue it with 'c'.
        action = 'c';
    }
}

void cmgas(int32_t cmdnum, int32_t beginp, int32_t& nextp, int32_t numst, const std::vector<std::string>& stnam,
           bool argeok, int32_t mmarg, int32_t& narg, std::span<int32_t> arg, std::vector<std::string>& arge,
           const kvcm::statement_store& store, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CMGAS"};
    kv_callinfo::call_frame frame(name);
    std::string word = fixed::blanks(argument_word_length);
    cmgnwc(word, cmdnum, beginp, nextp, 0, store, errmes);
    const std::size_t open = word.find('(');
    if (open == std::string::npos) {
        error_text::stop_with_errmes("CMGAS", "E-no (", termination::internal_error, errmes);
    }
    bool syntok = false, argok = false, fndend = false;
    int32_t endpos = 0;
    char action = 's';
    // Text before the "(" is dropped from the first word only: "xflow(WARE," gives "(WARE,". Later
    // words are passed whole.
    std::string_view piece = trimmed(word).substr(open);
    while (true) {
        clas(action, piece, numst, stnam, argeok, mmarg, narg, arg, arge, syntok, argok, fndend, endpos, false, errmes);
        if (!syntok || !argok) {
            error_text::stop_with_errmes("CMGAS", "E-Error reading set arguments", termination::ordinary_error, errmes);
        }
        if (fndend) return;
        // nextp is both where the read begins and where it ends, so when clas reports the end it
        // is behind the last word read.
        cmgnwc(word, cmdnum, nextp, nextp, 0, store, errmes);
        piece = trimmed(word);
        action = 'c';
    }
}
