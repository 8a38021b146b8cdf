#include "startup/command_file_inputs.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "base/char_helpers.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/run_control.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "files/file_suffixes.h"
#include "runfiles/data_files.h"

namespace command_file_inputs {
namespace {

// The keywords of the statements that give shocks.
constexpr std::array<std::string_view, 11> shock_keywords = {
    "shock", "ashock", "tshock", "final_level", "change", "percent_change",
    "tfinal_level", "achange", "tchange", "apercent_change", "tpercent_change"};

bool same_word(std::string_view a, std::string_view b) {
    bool same = false;
    std::string errmes = fixed::blanks(70);
    iccheq(a, b, same, errmes);
    return same;
}

// The words of stored statement `number` before its ";" (a double-quoted text is one word).
std::vector<std::string> words_of(int32_t number, std::string& errmes) {
    const auto& store = kvcm::vars().store;
    std::vector<std::string> words;
    const auto length = static_cast<int32_t>(fixed::trimmed_length(store.text(number)));
    // A quote left open takes the ";" into its word: the statement ends with its text.
    for (int32_t at = 1; at <= length;) {
        std::string word(512, ' ');
        int32_t next = 0;
        cmgnwc(word, number, at, next, 0, store, errmes);
        if (fixed::trim(word) == ";") return words;
        words.emplace_back(fixed::trim(word));
        at = next;
    }
    return words;
}

// A name as a reader opens it: quotes removed, "<cmf>" replaced when the reader does, and
// the suffix the reader adds (none for ""), kept as written when the name has it.
std::string opened_name(const std::string& word, bool cmf, std::string_view suffix, std::string& errmes) {
    std::string name = fixed::make(word, 512);
    if (cmf) data_files::replace_cmf(name, errmes);
    const std::string written = cut_suffix(name, suffix, errmes);
    return std::string(fixed::trim(name)) + written;
}

// What a file is, with the statement (its words) that names it.
std::string named_by(std::string_view what, const std::vector<std::string>& w) {
    std::string statement;
    for (const std::string& word : w) statement += word + " ";
    return std::string(what) + R"( (")" + statement + R"(;"))";
}

// Kind word of "use|take closure from|modify closure from <kind> file" -> what and the
// codeword of its suffix (none for the SLC file, whose suffix is no file kind's: ".slc").
struct kind_of_file {
    std::string_view kind, what, code;
};
constexpr std::array<kind_of_file, 5> kinds = {{{"environment", "Environment file", "env"},
                                                {"lu", "LU file", "lu"},
                                                {"solution", "Solution file", "sln"},
                                                {"equations", "Equations file", "eq"},
                                                {"slc", "SLC file", ""}}};

// The Equations file a run starts from, less its suffix, and whether an SLC file is named apart.
struct start_files {
    std::string equations;
    bool slc = false;
};

void add_statement_inputs(const std::vector<std::string>& w, std::vector<file_conflicts::use>& uses,
                          start_files& start, std::string& errmes) {
    auto is = [&w](std::size_t k, std::string_view word) { return k < w.size() && same_word(w[k], word); };
    if (w.empty()) return;
    for (const std::string_view keyword : shock_keywords) {
        if (!same_word(w[0], keyword)) continue;
        std::size_t k = 1;
        while (k < w.size() && w[k] != "=") ++k;
        ++k;
        if (is(k, "select") && is(k + 1, "from")) k += 2;
        if (is(k, "file") && k + 1 < w.size()) {
            uses.push_back({opened_name(w[k + 1], true, "", errmes), named_by("shock file", w)});
        }
        return;
    }
    // "use <kind> file F", "take|modify closure from <kind> file F".
    std::size_t k = is(0, "use") ? 1 : (is(0, "take") || is(0, "modify")) && is(1, "closure") && is(2, "from") ? 3 : 0;
    if (k == 0 || !is(k + 1, "file") || k + 2 >= w.size()) {
        if (is(0, "base") && is(1, "analyse-closure") && is(2, "file") && is(3, "=") && w.size() > 4) {
            uses.push_back({opened_name(w[4], true, file_suffix("sln", errmes), errmes),
                            named_by("base analyse-closure Solution file", w)});
        }
        return;
    }
    for (const kind_of_file& f : kinds) {
        if (!is(k, f.kind)) continue;
        // The Equations and SLC files a run starts from have "<cmf>" replaced, the closure files not.
        const bool cmf = k == 1 && (f.kind == "equations" || f.kind == "slc");
        const std::string suffix = f.code.empty() ? std::string(".slc") : file_suffix(f.code, errmes);
        const std::string name = opened_name(w[k + 2], cmf, suffix, errmes);
        uses.push_back({name, named_by(f.what, w)});
        if (cmf && f.kind == "equations") start.equations = name.substr(0, name.size() - suffix.size());
        if (cmf && f.kind == "slc") start.slc = true;
    }
}

}  // namespace

std::vector<file_conflicts::use> named_inputs() {
    std::vector<file_conflicts::use> uses = data_files::file_statement_names();
    for (auto& u : statement_inputs()) uses.push_back(std::move(u));
    return uses;
}

std::vector<file_conflicts::use> statement_inputs() {
    std::vector<file_conflicts::use> uses;
    const auto& m = kvcm::vars();
    bool iscmdf = false;
    std::string errmes = fixed::blanks(70);
    kvcmdf(iscmdf, errmes);
    if (!iscmdf || !m.store_allocated) return uses;
    start_files start;
    for (int32_t number = 1; number <= m.store.ncm; ++number) {
        add_statement_inputs(words_of(number, errmes), uses, start, errmes);
    }
    // Without an SLC file of its own, the one beside the Equations file.
    if (!start.equations.empty() && !start.slc) {
        uses.push_back({start.equations + ".slc",
                    "SLC file beside the Equations file '" + start.equations + file_suffix("eq", errmes) + "'"});
    }
    return uses;
}

}  // namespace command_file_inputs
