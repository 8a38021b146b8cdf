/*
 * Scans the command store once and sums the colons of the statements that begin with xwrite and
 * have a non-negative st.
 */
#include "extra/table_write_names.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "cmdfile/statement_lookup.h"

namespace table_write_names {

int32_t later_names(const kvcm::statement_store& store) {
    std::string word(256, ' ');
    std::string errmes(70, ' ');
    int32_t names = 0;
    for (int32_t i = 1; i <= store.ncm; ++i) {
        if (store.st(i) < 0) continue;
        int32_t nextp = 0;
        cmgnwc(word, i, 1, nextp, 0, store, errmes);
        if (fixed::trim(word) != "xwrite") continue;
        const std::string_view text = store.text(i);
        // A text "a : b : c" adds 2, one less than its names.
        names += static_cast<int32_t>(std::count(text.begin(), text.end(), ':'));
    }
    return names;
}

}  // namespace table_write_names
