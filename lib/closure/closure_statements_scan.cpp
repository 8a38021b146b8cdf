/*
 * Works out three start-up flags from the stored statements without using any of them up. Each
 * question is put through a short-lived looker, which takes statements by keyword and flips their
 * marks back when its scope ends, so the next looker sees them all again. Shocks are looked for
 * only once a closure statement has been found. The autohomosimtodo option is tested last and,
 * when it is not blank, sets all three flags whatever was found.
 */
#include "closure/closure_statements_scan.h"

#include <cctype>
#include <vector>

#include "base/kv_callinfo.h"
#include "cmdfile/statement_lookup.h"
#include "tables/run_options.h"

namespace {

// The casts to unsigned char are needed because std::tolower is undefined for negative char
// values.
bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The words of a stored statement (single blanks between them; a double-quoted text is one
// word).
std::vector<std::string_view> words_of(std::string_view text) {
    // The words are views into text, so they are valid only as long as the statement's own
    // characters are.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        bool quoted = false;
        while (i < text.size() && (quoted || text[i] != ' ')) {
            // The quotes stay part of the word, and a quote that is never closed makes the word
            // run to the end of the text.
            if (text[i] == '"') quoted = !quoted;
            ++i;
        }
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Takes statements for a look and gives them all back at the end.
class looker {
public:
    looker(kvcm::statement_store& store, std::string& errmes) : store_(store), errmes_(errmes) {}
    ~looker() {
        // The sign of st(n) carries the taken mark, so negating it once restores the statement. A
        // number listed twice in taken_ would end up marked again.
        for (const int32_t n : taken_) store_.st(n) = -store_.st(n);
    }
    // A copy would hold the same numbers, and its destructor would flip the marks a second time.
    looker(const looker&) = delete;
    looker& operator=(const looker&) = delete;

    // The first of the keywords that has a statement not yet taken: its number, or 0.
    int32_t take_first_of(std::initializer_list<std::string_view> keywords) {
        for (const std::string_view keyword : keywords) {
            int32_t number = 0;
            cmgnck(keyword, number, store_, errmes_);
            if (number != 0) {
                taken_.push_back(number);
                return number;
            }
        }
        return 0;
    }
    std::string_view text(int32_t number) const { return store_.text(number); }

private:
    kvcm::statement_store& store_;
    std::string& errmes_;
    std::vector<int32_t> taken_;
};

// "rate%" in any case: a "%" from the fifth character on with "rate" just before it.
bool asks_rate_percent(std::string_view statement) {
    // Starting at 4 keeps p - 4 from wrapping below zero; in "rate%" the sign is at index 4 and
    // substr(0, 4) is compared.
    for (std::size_t p = 4; p < statement.size(); ++p) {
        if (statement[p] == '%' && same_word(statement.substr(p - 4, 4), "rate")) return true;
    }
    return false;
}

// "= coefficient ..." or "= select from coefficient ...".
bool shock_from_coefficient(std::string_view statement) {
    const auto words = words_of(statement);
    for (std::size_t i = 0; i < words.size() && words[i] != ";"; ++i) {
        // Only the first "=" before the ";" counts. In "p = select from coefficient c ;" it is
        // word 1, next moves from 2 over "select" and "from" to 4, and "coefficient" there gives
        // true.
        if (words[i] != "=") continue;
        std::size_t next = i + 1;
        if (next < words.size() && same_word(words[next], "select")) {
            ++next;
            if (next < words.size() && same_word(words[next], "from")) ++next;
        }
        return next < words.size() && same_word(words[next], "coefficient");
    }
    return false;
}

}  // namespace

void mgclos(bool& doclos, bool& doshck, bool& isfnlv, kvcm::statement_store& store, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCLOS"};
    kv_callinfo::call_frame frame(name);
    isfnlv = false;
    {
        // The inner block ends the looker's life here, which gives its statements back before the
        // next search.
        looker closure(store, errmes);
        doclos = closure.take_first_of({"exogenous", "endogenous", "modify", "rest", "swap", "use", "take"}) != 0;
    }
    doshck = false;
    if (doclos) {
        {
            looker levels(store, errmes);
            isfnlv = levels.take_first_of({"final_level", "tfinal_level", "change", "achange", "tchange",
                                           "percent_change", "apercent_change", "tpercent_change"}) != 0;
        }
        // A levels statement is itself a shock, so it settles both flags and the searches below
        // are skipped.
        doshck = isfnlv;
        if (!isfnlv) {
            looker shocks(store, errmes);
            // Statements stay taken while this looker lives, so each call moves on to the next
            // shock and the loop comes to an end.
            for (int32_t n = shocks.take_first_of({"shock"}); n != 0 && !isfnlv; n = shocks.take_first_of({"shock"})) {
                isfnlv = asks_rate_percent(shocks.text(n));
            }
        }
        if (!doshck) {
            looker shocks(store, errmes);
            doshck = shocks.take_first_of({"shock", "ashock", "tshock"}) != 0;
        }
        // A further pass is needed because the earlier one stopped at the first shock statement,
        // while here each text may have to be read.
        if (doshck && !isfnlv) {
            looker shocks(store, errmes);
            for (int32_t n = shocks.take_first_of({"shock", "ashock", "tshock"}); n != 0 && !isfnlv;
                 n = shocks.take_first_of({"shock", "ashock", "tshock"})) {
                isfnlv = shock_from_coefficient(shocks.text(n));
            }
        }
    }
    if (mgbas1::vars().autohomosimtodo[0] != ' ') doclos = doshck = isfnlv = true;
}
