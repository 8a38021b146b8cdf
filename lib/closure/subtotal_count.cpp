/*
 * Counts the unused statements of a Command file that begin with the word "subtotal", testing each
 * text by its first blank-delimited word; the count stays 0 unless the input is a Command file and
 * the program simulates.
 */
#include "closure/subtotal_count.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"

bool is_subtotal_statement(std::string_view text) {
    constexpr std::string_view keyword = "subtotal";
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const std::string_view word = text.substr(first, text.find(' ', first) - first);
    // The length test comes first, so "subtotals" fails and std::equal cannot run past the
    // keyword.
    return word.size() == keyword.size() && std::equal(word.begin(), word.end(), keyword.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

void mgcsbt(bool iscmdf, bool pgdsim, int32_t& nsubto, std::string& errmes, const kvcm::statement_store& store) {
    static const kv_callinfo::routine_name name{"MGCSBT"};
    kv_callinfo::call_frame frame(name);
    (void)errmes;
    nsubto = 0;
    if (iscmdf && pgdsim) {
        // Statements are numbered from 1; a start that is not positive is skipped.
        for (int32_t i = 1; i <= store.ncm; ++i)
            if (store.st(i) > 0 && is_subtotal_statement(store.text(i))) ++nsubto;
    }
    if (mgdebg::is_on(81)) kv_output::kv_to_out('t', 0, " NSUBTO=", m_str::str_from_int(nsubto));
}
