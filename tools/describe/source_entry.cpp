/*
 * Checks the JSON of a description source while it is read, so that a wrong value ends in a
 * source_error naming its entry. Each typed getter follows one path: has tests for the key, at
 * fetches the value, its JSON type is tested, and only then is it converted. An entry refers to
 * its JSON object without copying it, so the parsed document must outlive the entries made from
 * it. Children extend the parent's words, which lets a message lead down to the nested place.
 */
#include "source_entry.h"

#include <algorithm>
#include <cctype>

#include "description.h"

namespace describe {

namespace {

// "'key' what" (built by appending: the compiler misreads a chain of + here).
std::string about(std::string_view key, std::string_view what) {
    std::string s = "'";
    s += key;
    s += "' ";
    s += what;
    return s;
}

}  // namespace

void refuse(std::string_view where, std::string_view what) {
    throw source_error(std::string(where) + ": " + std::string(what));
}

// The message uses where_ because the parameter has already been moved from.
source_entry::source_entry(const json& value, std::string where) : value_(value), where_(std::move(where)) {
    if (!value_.is_object()) refuse(where_, "expected an object");
}

// A key holding null counts as present, so the getters refuse it by type instead of using the
// fallback.
bool source_entry::has(std::string_view key) const { return value_.contains(key); }

void source_entry::allow_only(std::initializer_list<std::string_view> known) const {
    for (const auto& item : value_.items()) {
        if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
            refuse(where_, "unknown key '" + item.key() + "'");
        }
    }
}

// Callers test has first: for a missing key the library would throw its own exception, without the
// words of where_.
const json& source_entry::at(std::string_view key) const { return value_.at(std::string(key)); }

std::string source_entry::text(std::string_view key, std::string_view fallback) const {
    if (!has(key)) return std::string(fallback);
    if (!at(key).is_string()) refuse(where_, about(key, "must be a text"));
    return at(key).get<std::string>();
}

// Only presence and type are required; an empty text passes.
std::string source_entry::required_text(std::string_view key) const {
    if (!has(key)) refuse(where_, about(key, "is missing"));
    return text(key);
}

int32_t source_entry::integer(std::string_view key, int32_t fallback) const {
    if (!has(key)) return fallback;
    const json& v = at(key);
    // The range is tested in 64 bits before narrowing: 2147483648 is refused here rather than
    // wrapped to a negative number. A value written 3.0 is a float to the library and is refused
    // too.
    if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX) {
        refuse(where_, about(key, "must be a 32-bit integer"));
    }
    return v.get<int32_t>();
}

int32_t source_entry::required_integer(std::string_view key) const {
    if (!has(key)) refuse(where_, about(key, "is missing"));
    return integer(key);
}

bool source_entry::flag(std::string_view key, bool fallback) const {
    if (!has(key)) return fallback;
    if (!at(key).is_boolean()) refuse(where_, about(key, "must be true or false"));
    return at(key).get<bool>();
}

char source_entry::letter(std::string_view key, char fallback, std::string_view allowed) const {
    if (!has(key)) return fallback;
    const std::string v = text(key);
    // The size counts bytes, so a letter that UTF-8 encodes in two bytes is refused even when any
    // letter is allowed.
    if (v.size() != 1 || (!allowed.empty() && allowed.find(v[0]) == std::string_view::npos)) {
        refuse(where_, about(key, allowed.empty() ? std::string("must be one letter")
                                                  : "must be one letter of \"" + std::string(allowed) + "\""));
    }
    return v[0];
}

std::vector<std::string> source_entry::texts(std::string_view key) const {
    std::vector<std::string> out;
    for (const json& v : list(key)) {
        if (!v.is_string()) refuse(where_, about(key, "must hold texts"));
        out.push_back(v.get<std::string>());
    }
    return out;
}

std::vector<int32_t> source_entry::integers(std::string_view key) const {
    std::vector<int32_t> out;
    for (const json& v : list(key)) {
        if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX) {
            refuse(where_, about(key, "must hold 32-bit integers"));
        }
        out.push_back(v.get<int32_t>());
    }
    return out;
}

const json& source_entry::list(std::string_view key) const {
    // Static because a reference to it is returned; a local array would be gone before the
    // caller's loop.
    static const json empty = json::array();
    if (!has(key)) return empty;
    if (!at(key).is_array()) refuse(where_, about(key, "must be a list"));
    return at(key);
}

source_entry source_entry::child(std::string_view key) const {
    if (!has(key)) refuse(where_, about(key, "is missing"));
    // With where_ "statement 4" and key "x", the child is named "statement 4, x".
    return source_entry(at(key), where_ + ", " + std::string(key));
}

source_entry source_entry::optional_child(std::string_view key) const {
    // Static since the returned entry keeps a reference to this object.
    static const json empty = json::object();
    return has(key) ? child(key) : source_entry(empty, where_ + ", " + std::string(key));
}

std::string checked_width(std::string_view where, std::string_view what, const std::string& value,
                          std::size_t width) {
    // A value of exactly `width` bytes passes, and shorter ones come back unpadded.
    if (value.size() > width) {
        refuse(where, std::string(what) + " '" + value + "' is longer than " + std::to_string(width) +
                          " characters");
    }
    return value;
}

std::string upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 give where char is signed.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace describe
