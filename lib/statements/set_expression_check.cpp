/*
 * Works out set unions, intersections and differences by plain linear search and compares the
 * outcome with a result obtained by hashing. linear builds the reference list and compare stops
 * the run at the first disagreement in size, name or long name. Order counts: both lists must hold
 * their elements in the same sequence.
 */
#include "statements/set_expression_check.h"

#include <algorithm>
#include <cctype>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "model/set_expressions.h"

namespace set_expression_check {
namespace {

constexpr std::size_t name_length = 12;

// Expects key to come from name_key already; a raw name with capitals or padding would find no
// match.
bool holds(const elements& set, const std::string& key) {
    return std::any_of(set.begin(), set.end(), [&](const element& e) { return name_key(e.name) == key; });
}

void say(const std::string& text) { kv_output::kv_to_out_1('t', 0, m_str::str(text)); }

[[noreturn]] void stop(std::string_view text) { termination::error_stop("MGSTEXP", text, termination::internal_error); }

// The texts of one operator's checks: size, element name, long name.
struct check_texts {
    const char* size;
    const char* name;
    const char* long_name;
};

// Operators other than union, plus and intersection share the general texts, just as linear treats
// them all as a difference.
check_texts texts_of(char op) {
    if (op == mgbas1::unionchar || op == mgbas1::pluschar)
        return {"E-CheckSetSize problem for union", "E-Check Elt2 problem, union", "E-Check Long Elt2 problem, union"};
    if (op == mgbas1::intersectchar)
        return {"E-CheckSetSize problem for intersect", "E-Check Elt1 problem, intersect",
                "E-Check Long Elt1 problem, intersect"};
    return {"E-CheckSetSize problem", "E-Check elt problem", "E-Check long elt problem"};
}

void show(std::size_t k, std::string_view hashed, std::string_view linear_one) {
    say("Element " + std::to_string(k + 1) + ": \"" + std::string(fixed::trim(hashed)) + "\" by hashing, \"" +
        std::string(fixed::trim(linear_one)) + "\" by linear search");
}

}  // namespace

// Cuts to 12 characters before trimming and lowering, so names that differ only in case or after
// the twelfth character count as the same. The unsigned char parameter matters: std::tolower is
// undefined for negative values.
std::string name_key(std::string_view name) {
    std::string k(fixed::trim(name.substr(0, std::min(name.size(), name_length))));
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
    return k;
}

// The result is a 0-based index into right, or -1 when left holds every name, which includes an
// empty right.
int first_missing(const elements& left, const elements& right) {
    for (std::size_t j = 0; j < right.size(); ++j)
        if (!holds(left, name_key(right[j].name))) return static_cast<int>(j);
    return -1;
}

elements linear(char op, const elements& left, const elements& right) {
    elements out;
    // Left comes first in its own order, then the new names from right. They are looked up in
    // left, not in out, so right should hold no name twice.
    if (op == mgbas1::unionchar || op == mgbas1::pluschar) {
        out = left;
        for (const element& e : right)
            if (!holds(left, name_key(e.name))) out.push_back(e);
        return out;
    }
    // One loop serves both cases. For left a, b, c and right c, a, intersection keeps a, c and any
    // other operator keeps b. Order, spelling and long names come from left.
    const bool keep_common = op == mgbas1::intersectchar;
    for (const element& e : left)
        if (holds(right, name_key(e.name)) == keep_common) out.push_back(e);
    return out;
}

void compare(char op, const elements& hashed, const elements& linear_result) {
    const check_texts t = texts_of(op);
    // The sizes must agree before the loop, which uses one index for both lists.
    if (hashed.size() != linear_result.size()) {
        if (op == mgbas1::intersectchar)
            say("NewSetSize=" + std::to_string(hashed.size()) + ", CheckSetSize=" + std::to_string(linear_result.size()));
        stop(t.size);
    }
    for (std::size_t k = 0; k < hashed.size(); ++k) {
        const element& h = hashed[k];
        const element& l = linear_result[k];
        if (!fixed::equal_padded(h.name, l.name)) {
            show(k, h.name, l.name);
            stop(t.name);
        }
        if (!fixed::equal_padded(h.long_name, l.long_name)) {
            show(k, h.long_name, l.long_name);
            stop(t.long_name);
        }
    }
}

}  // namespace set_expression_check
