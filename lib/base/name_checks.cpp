/*
 * Tests a proposed name against the rules of its kind and either accepts it or gives one reason
 * for refusing it. The kind is settled first, since it supplies the length limit, the character
 * rule and the opening word of the message; an unknown kind stops the run. The name is then tested
 * for its first letter, its length and its remaining characters, and the first failure ends the
 * test. A refusal is explained in message, while errmes receives the text that goes with a stop.
 */
#include "base/name_checks.h"

#include <array>
#include <optional>
#include <string>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/numbers_text.h"
#include "base/termination.h"

namespace {

constexpr std::size_t longest_kind = 20;

// Kinds are stored in lower case because kind_limit_of compares them with a lowered copy of the
// caller's text; an entry with a capital would not match.
struct kind_limit {
    std::string_view kind;
    int32_t limit;
};

// Kinds recognised in any case, with their length limits.
constexpr std::array<kind_limit, 8> model_name_kinds{{{"coefficient", 12},
                                                      {"variable", 15},
                                                      {"linear variable", 15},
                                                      {"levels variable", 12},
                                                      {"equation", 20},
                                                      {"complementarity", 10},
                                                      {"set", 12},
                                                      {"logical file", 20}}};

// The limit of the kind; ends the run for a kind longer than 20 characters or unknown.
std::optional<int32_t> kind_limit_of(std::string_view routine, std::string_view typestring,
                                     std::string& errmes) {
    const std::string_view kind = fixed::trim(typestring);
    if (kind.size() > longest_kind) {
        fixed::assign(errmes, "E-MaxLenTypeString is too small");
        termination::error_stop(routine, "E-MaxLenTypeString is too small", termination::internal_error);
    }
    std::string lower(kind);
    mrtrcs(lower, "lower", errmes);
    for (const kind_limit& entry : model_name_kinds) {
        if (lower == entry.kind) return entry.limit;
    }
    // The set element kinds are compared as the caller wrote them, so "SET ELEMENT" matches
    // neither and stops the run. The spelling matters: a capital S means at most 12 characters, a
    // small s gives 0, which kvchname2 takes as no limit.
    if (kind == "Set element") return 12;
    if (kind == "set element") return 0;
    const std::string message = "E-Unexpected TypeString: " + std::string(typestring);
    fixed::assign(errmes, message);
    termination::error_stop(routine, message, termination::internal_error);
}

bool is_set_element_kind(std::string_view typestring) {
    const std::string_view kind = fixed::trim(typestring);
    return kind == "Set element" || kind == "set element";
}

// A set element may hold any printable character but the double quote, "!", "[" and "]".
bool allowed_in_element(char c) {
    // Code 32 is the blank, so blanks inside an element are accepted; bytes above 126 are refused.
    const auto code = static_cast<unsigned char>(c);
    return code >= 32 && code <= 126 && c != '"' && c != '!' && c != '[' && c != ']';
}

bool allowed_in_model_name(char c, std::string& errmes) {
    bool letter = false;
    bool digit = false;
    kvislt(c, letter, errmes);
    kvisdg(c, digit, errmes);
    return letter || digit || c == '_' || c == '@';
}

}  // namespace

void kvchname(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected,
              bool& isok, std::string& message, std::string& errmes) {
    isok = false;
    const std::optional<int32_t> limit = kind_limit_of("KVCHNAME", typestring, errmes);
    if (!limit) return;
    kvchname2(typestring, nametocheck, checkallcharasexpected, *limit, isok, message, errmes);
}

void kvchname2(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected,
               int32_t allowedmaxlength, bool& isok, std::string& message, std::string& errmes) {
    isok = false;
    // Called only to stop on an unknown kind; the length it finds is dropped in favour of
    // allowedmaxlength.
    if (!kind_limit_of("KVCHNAME2", typestring, errmes)) return;
    const bool element = is_set_element_kind(typestring);
    // "set element" overrides the caller's length, so passing 12 with it still leaves the name
    // unlimited.
    const int32_t limit = fixed::trim(typestring) == "set element" ? 0 : allowedmaxlength;
    std::string kind(fixed::trim(typestring));
    if (!kind.empty()) {
        std::string first = kind.substr(0, 1);
        mrtrcs(first, "UPPER", errmes);
        kind[0] = first[0];
    }
    const std::size_t l = fixed::significant_length(nametocheck);
    const std::string name = fixed::make(nametocheck, l);
    bool letter = false;
    kvislt(name[0], letter, errmes);
    if (!letter) {
        fixed::assign(message, kind + " names must begin with a letter.");
        return;
    }
    // A "coefficient" of 13 characters, checked through kvchname, fails here with "Coefficient
    // names are restricted to 12 characters."
    if (limit > 0 && l > static_cast<std::size_t>(limit)) {
        std::string digits(20, ' ');
        int32_t length = 0;
        kvpitc(limit, digits, length, errmes);
        fixed::assign(message, kind + " names are restricted to " +
                                   digits.substr(0, static_cast<std::size_t>(length)) + " characters.");
        return;
    }
    // Starts at the second character because the first is already known to be a letter. Elements
    // are checked whatever checkallcharasexpected says; for the other kinds the flag turns this
    // test on.
    for (std::size_t i = 1; i < l; ++i) {
        if (element && !allowed_in_element(name[i])) {
            fixed::assign(message, kind + " names must contain only printable characters" +
                                       " and must not contain quote \" or exclamation mark !" +
                                       " or square brackets [ or ].");
            return;
        }
        if (!element && checkallcharasexpected && !allowed_in_model_name(name[i], errmes)) {
            fixed::assign(message, kind + " names can contain only letters, digits, \"_\" or \"@\".");
            return;
        }
    }
    isok = true;
}
