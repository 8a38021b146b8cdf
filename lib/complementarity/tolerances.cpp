// Tolerance statements of complementarities.
#include "complementarity/tolerances.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/numbers_text.h"
#include "base/termination.h"

namespace complementarity {

namespace {

// Compares without regard to case for the letters A to Z only, after trimming both names, so the
// padding of the fixed-width descriptions does not matter.
bool same_name(std::string_view a, std::string_view b) {
    a = fixed::trim(a);
    b = fixed::trim(b);
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Returns a view into cpchar, valid only while that string lives unchanged. A description of three
// characters or fewer gives an empty name, and substr shortens the 20 characters when the text
// ends early.
std::string_view name_of(const std::string& cpchar) {
    if (cpchar.size() <= 3) return {};
    return std::string_view(cpchar).substr(3, 20);
}

enum class kind { both, expression, variable };

}  // namespace

// Statements are read first and defaults filled in last, so the order of named and unnamed
// statements in the Command file makes no difference. Named values go straight into the output
// spans, unnamed ones wait in local variables.
void mgcpbt(bool iscmdf, statement_source* src, std::span<const std::string> cpchar, std::span<float> cpeactol,
            std::span<float> cpbactol, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCPBT"};
    kv_callinfo::call_frame frame(name);
    using m_str::str;
    const std::size_t numcp = std::min({cpchar.size(), cpeactol.size(), cpbactol.size()});
    if (!iscmdf || src == nullptr) {
        std::fill(cpeactol.begin(), cpeactol.end(), default_tolerance);
        std::fill(cpbactol.begin(), cpbactol.end(), default_tolerance);
        return;
    }
    auto stop = [&](std::string_view text) { error_text::stop_with_errmes("MGCPBT", text, termination::ordinary_error, errmes); };
    // Letters per complementarity, the unnamed entry last: expression set, variable set, both set.
    std::vector<std::array<char, 3>> set(numcp + 1, {'n', 'n', 'n'});
    float unnamed_both = default_tolerance, unnamed_expression = 0.0f, unnamed_variable = 0.0f;
    bool has_both = false, has_expression = false, has_variable = false;

    // Each pass handles one statement, trying the three phrases in turn. The loop ends because
    // next marks what it returns as used, so in the end all three lookups give 0.
    for (;;) {
        kind k = kind::both;
        int32_t cmd = src->next("complementarity tolerance =");
        if (cmd == 0) {
            k = kind::expression;
            cmd = src->next("complementarity expression_tolerance =");
        }
        if (cmd == 0) {
            k = kind::variable;
            cmd = src->next("complementarity variable_tolerance =");
        }
        if (cmd == 0) break;

        int32_t nextp = 0;
        // The three words passed over are "complementarity", the tolerance keyword and "=".
        const std::string value_word = src->word(cmd, 1, 3, nextp);
        bool isok = false;
        float value = 0.0f;
        kvchtr(fixed::trim(value_word), isok, value, errmes);
        if (!isok) {
            // nextp lies just behind the word, so taking off its length puts the marker at its
            // start: a 4-character word at positions 30 to 33 gives nextp 34 and marker 30.
            src->show(cmd, nextp - static_cast<int32_t>(fixed::trimmed_length(value_word)));
            kv_output::say(str(" Expected real value for complementarity tolerance"));
            stop("E-real value complementarity tolerance not valid");
        }
        int32_t after = 0;
        const std::string next_word = src->word(cmd, nextp, 0, after);
        // numcp is one past the last complementarity and indexes the extra element of set. Within
        // the name search below the same value means not found, and that case stops before entry
        // is used.
        std::size_t entry = numcp;  // the unnamed entry
        std::string cpname;
        if (fixed::trim(next_word) != ";") {
            entry = 0;
            while (entry < numcp && !same_name(name_of(cpchar[entry]), next_word)) ++entry;
            if (entry == numcp) {
                src->show(cmd, after - static_cast<int32_t>(fixed::trimmed_length(next_word)));
                kv_output::say(str(" Complementarity name \""), str(fixed::trim(next_word)), str("\" not in model"));
                stop("E-Complementarity name not found");
            }
            cpname = std::string(fixed::trim(next_word));
        }
        auto& letters = set[entry];
        const bool named = entry < numcp;
        // Expression and variable tolerances may both be given for one entry, but the plain form
        // sets both and so clashes with either, in whichever order they come. A named and an
        // unnamed statement have separate entries and do not clash.
        const bool conflict = k == kind::expression ? (letters[0] == 'y' || letters[2] == 'y')
                              : k == kind::variable ? (letters[1] == 'y' || letters[2] == 'y')
                                                    : (letters[0] == 'y' || letters[1] == 'y' || letters[2] == 'y');
        if (conflict) {
            src->show(cmd, 1);
            const std::string what = k == kind::expression ? "expression_tolerance"
                                     : k == kind::variable ? "variable_tolerance"
                                                           : "tolerance";
            std::string text = named ? what + " for complementarity " + cpname : what;
            // The longest prefix, "variable_tolerance for complementarity ", takes 39 characters,
            // so a name after it is cut to its first 11.
            text = text.substr(0, 50);
            kv_output::say(str(" Complementarity "), str(fixed::trim(text)), str(" has already been set."));
            stop("E-conflict in setting complementarity tolerance");
        }
        switch (k) {
            case kind::expression:
                letters[0] = 'y';
                // The comma operator keeps both assignments under the else; splitting them into
                // two statements without braces would set the flag for named statements too.
                if (named) cpeactol[entry] = value;
                else unnamed_expression = value, has_expression = true;
                break;
            case kind::variable:
                letters[1] = 'y';
                if (named) cpbactol[entry] = value;
                else unnamed_variable = value, has_variable = true;
                break;
            case kind::both:
                // All three letters are set, so a later expression or variable statement for this
                // entry is caught as a conflict.
                letters = {'y', 'y', 'y'};
                if (named) cpeactol[entry] = cpbactol[entry] = value;
                else unnamed_both = value, has_both = true;
                break;
        }
    }
    // The conflict test keeps an unnamed plain statement from standing beside an unnamed
    // expression or variable one. With only an unnamed expression tolerance of 1e-4, the variable
    // side therefore falls back to 2e-5.
    const float base = has_both ? unnamed_both : default_tolerance;
    const float expression_default = has_expression ? unnamed_expression : base;
    const float variable_default = has_variable ? unnamed_variable : base;
    for (std::size_t j = 0; j < numcp; ++j) {
        // Fills only what no named statement has set: a complementarity with its own expression
        // tolerance of 1e-4 beside an unnamed tolerance of 1e-3 ends with 1e-4 and 1e-3.
        if (set[j][0] == 'n' && set[j][2] == 'n') cpeactol[j] = expression_default;
        if (set[j][1] == 'n' && set[j][2] == 'n') cpbactol[j] = variable_default;
    }
}

}  // namespace complementarity
