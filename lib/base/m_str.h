// Reference-counted strings: the text value every message is built from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace m_str {

// A text value. A value that was never assigned is "unset" (no storage); every
// constructor and assignment attaches storage, also for the empty text. Copies are
// independent (value semantics); sharing exists only through handles (str_retain,
// str_release). Trailing blanks are ordinary characters.
class str {
public:
    str() = default;                   // unset
    str(const char* line);             // str_from_line_char
    str(std::string_view line);        // str_from_line_char
    str(const std::string& line);      // str_from_line_char
    str(const str& other);             // str_from_str: independent copy, ref_count 1
    str& operator=(const str& other);  // str_to_str
    str& operator=(std::string_view line);  // char_to_str
    str& operator=(const char* line);
    str& operator=(const std::string& line);
    str(str&& other) noexcept;
    str& operator=(str&& other) noexcept;

    bool has_storage() const { return set_; }
    int32_t length() const { return static_cast<int32_t>(chars_.size()); }
    const std::string& chars() const { return chars_; }  // the characters (empty when unset)
    int32_t ref_count = 1;

private:
    friend void str_destroy(str& self);
    friend struct str_access;  // the module's own operations adopt built characters without a copy
    std::string chars_;
    bool set_ = false;
};

// Construction from numbers and logicals (see the module's rendering rules).
str str_from_line_char(std::string_view line);
str str_from_int(int32_t i, std::optional<std::string_view> asc_form = std::nullopt,
                 std::optional<std::string_view> ucs_form = std::nullopt);
str str_from_int8(int64_t i, std::optional<std::string_view> asc_form = std::nullopt,
                  std::optional<std::string_view> ucs_form = std::nullopt);
str str_from_re(float r, std::optional<std::string_view> asc_form = std::nullopt,
                std::optional<std::string_view> ucs_form = std::nullopt);
str str_from_re8(double r, std::optional<std::string_view> asc_form = std::nullopt,
                 std::optional<std::string_view> ucs_form = std::nullopt);
str str_from_bool(bool b);

// Assignment between texts and fixed-length character values.
str char_vec_to_str(const std::vector<std::string>& elements);
str str_vec_to_str(const std::vector<str>& elements);
void str_to_char(std::string& target, const str& source);  // cut or blank-fill to target.size()
void str_to_char_vec(std::vector<std::string>& target, const str& source);
void str_to_str_vec(std::vector<str>& target, const str& source);
void char_to_str_vec(std::vector<str>& target, std::string_view source);

// Operators: concatenation, case-blind equality, ordering by character code, repetition.
str operator+(const str& a, const str& b);       // concat_str_str (and the character forms)
bool operator==(const str& a, const str& b);     // equals
bool operator!=(const str& a, const str& b);     // nequals
bool operator<(const str& a, const str& b);      // lesser
bool operator<=(const str& a, const str& b);     // lesser_eq
bool operator>(const str& a, const str& b);      // greater
bool operator>=(const str& a, const str& b);     // greater_eq
str operator*(const str& s, int32_t count);      // repeat_str_int
str operator*(int32_t count, const str& s);      // repeat_int_str

// Queries and derived texts.
int32_t ilen(const str& self);
int32_t ilen_trim(const str& self);
int32_t ilen_str_vec(const std::vector<str>& self);
std::string s2c(const str& str1);
str str_trim(const str& str1);
str slice(const str& self, int32_t istart, std::optional<int32_t> iend = std::nullopt,
          int32_t stride = 1);
str lower(const str& self);
str upper(const str& self);
void unquote_string(const str& str_in, str& str_out);
str addoptionallinebreaks(const str& str1);
int64_t joaat_hash_str(const str& key);
int32_t lindex_str(const str& self, const str& pat, int32_t start_pos = 1, bool ic = false);
int32_t rindex_str(const str& self, const str& pat, std::optional<int32_t> start_pos = std::nullopt,
                   bool ic = false);
str replace_str_str(const str& self, const str& pat, const str& subs, int32_t max_rep = 1,
                    bool reverse = false, std::optional<int32_t> start = std::nullopt,
                    bool ic = false);
str adj_l(const str& str1);

extern const std::array<int32_t, 256> lower_map;
extern const std::array<int32_t, 256> upper_map;

// Lifecycle of handle-held values.
void str_destroy(str& self);              // frees the characters; the value becomes unset
void str_retain(str*& str1, str* str2);   // str1 becomes a further holder of *str2
void str_release(str*& string);           // gives up one holding; the last frees and clears

// Reports a fault of the module on standard output and ends the process with status 1.
[[noreturn]] void mstr_error_stop(std::string_view mess);

}  // namespace m_str
