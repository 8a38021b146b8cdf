#include "base/m_str.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/fixed_text.h"
#include "base/m_str_access.h"
#include "base/process_exit.h"

namespace m_str {
namespace {

// Where users report internal faults of the module.
constexpr const char* support_address = "support@korvine.example";

std::array<int32_t, 256> make_map(int from, int to) {
    std::array<int32_t, 256> map{};
    for (int c = 0; c < 256; ++c) map[static_cast<std::size_t>(c)] = c;
    for (int k = 0; k < 26; ++k) map[static_cast<std::size_t>(from + k)] = to + k;
    return map;
}

std::string copy_chars(std::string_view line) {
    std::string chars = reserve_chars(line.size(), create_failure);
    chars.append(line);
    return chars;
}

int32_t code(char c) { return static_cast<unsigned char>(c); }

}  // namespace

const std::array<int32_t, 256> lower_map = make_map('A', 'a');
const std::array<int32_t, 256> upper_map = make_map('a', 'A');

std::string reserve_chars(std::size_t n, const char* message) {
    std::string chars;
    try {
        chars.reserve(n);
    } catch (const std::bad_alloc&) {
        mstr_error_stop(message);
    } catch (const std::length_error&) {
        mstr_error_stop(message);
    }
    return chars;
}

// Construction and assignment: every form attaches storage, so an unset source gives
// the empty text. Assignment resets the target's holder count.

str::str(const char* line) : str(std::string_view(line == nullptr ? "" : line)) {}
str::str(std::string_view line) : chars_(copy_chars(line)), set_(true) {}
str::str(const std::string& line) : str(std::string_view(line)) {}
str::str(const str& other) : str(std::string_view(other.chars_)) {}

str& str::operator=(const str& other) {
    if (this != &other) *this = std::string_view(other.chars_);
    ref_count = 1;
    set_ = true;
    return *this;
}

str& str::operator=(std::string_view line) {
    std::string chars = copy_chars(line);
    chars_ = std::move(chars);
    set_ = true;
    ref_count = 1;
    return *this;
}

str& str::operator=(const char* line) { return *this = std::string_view(line == nullptr ? "" : line); }
str& str::operator=(const std::string& line) { return *this = std::string_view(line); }

// Moving relocates the value as it is, unset state and holder count included.
str::str(str&& other) noexcept : ref_count(other.ref_count), chars_(std::move(other.chars_)), set_(other.set_) {
    other.chars_.clear();
    other.set_ = false;
    other.ref_count = 1;
}

str& str::operator=(str&& other) noexcept {
    if (this != &other) {
        chars_ = std::move(other.chars_);
        set_ = other.set_;
        ref_count = other.ref_count;
        other.chars_.clear();
        other.set_ = false;
        other.ref_count = 1;
    }
    return *this;
}

str str_from_line_char(std::string_view line) { return str(line); }
str str_from_bool(bool b) { return str(b ? "True" : "False"); }

str char_vec_to_str(const std::vector<std::string>& elements) {
    std::size_t n = 0;
    for (const std::string& e : elements) n += e.size();
    std::string chars = reserve_chars(n, create_failure);
    for (const std::string& e : elements) chars += e;
    return str_access::adopt(std::move(chars));
}

str str_vec_to_str(const std::vector<str>& elements) {
    std::size_t n = 0;
    for (const str& e : elements) n += e.chars().size();
    std::string chars = reserve_chars(n, create_failure);
    for (const str& e : elements) chars += e.chars();
    return str_access::adopt(std::move(chars));
}

void str_to_char(std::string& target, const str& source) { fixed::assign(target, source.chars()); }

void str_to_char_vec(std::vector<std::string>& target, const str& source) {
    const std::string& chars = source.chars();
    for (std::size_t j = 0; j < target.size(); ++j) {
        std::string& element = target[j];
        element.assign(element.size(), ' ');
        if (j < chars.size() && !element.empty()) element[0] = chars[j];
    }
}

// Assignment to an array of texts: only a one-element array receives the value.
void str_to_str_vec(std::vector<str>& target, const str& source) {
    const str value = source;  // the source may be one of the elements
    for (str& element : target) {
        str_destroy(element);
        element.ref_count = 1;
    }
    if (target.size() == 1) target[0] = value;
}

void char_to_str_vec(std::vector<str>& target, std::string_view source) { str_to_str_vec(target, str(source)); }

str operator+(const str& a, const str& b) {
    if (!a.has_storage()) mstr_error_stop("first entry on string concatination not initialized");
    if (!b.has_storage()) mstr_error_stop("second entry on string concatination not initialized");
    std::string chars = reserve_chars(a.chars().size() + b.chars().size(), "Problem allocating str in concatination");
    chars += a.chars();
    chars += b.chars();
    return str_access::adopt(std::move(chars));
}

bool operator==(const str& a, const str& b) {
    const std::string& x = a.chars();
    const std::string& y = b.chars();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != y[i] && lower_map[static_cast<std::size_t>(code(x[i]))] != lower_map[static_cast<std::size_t>(code(y[i]))]) {
            return false;
        }
    }
    return true;
}

bool operator!=(const str& a, const str& b) { return !(a == b); }

namespace {
// Negative, zero or positive as a sorts before, with or after b; a proper prefix sorts first.
int compare(const str& a, const str& b) {
    const std::string& x = a.chars();
    const std::string& y = b.chars();
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) return code(x[i]) - code(y[i]);
    }
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}
}  // namespace

bool operator<(const str& a, const str& b) { return compare(a, b) < 0; }
bool operator<=(const str& a, const str& b) { return compare(a, b) <= 0; }
bool operator>(const str& a, const str& b) { return !(a <= b); }
bool operator>=(const str& a, const str& b) { return !(a < b); }

str operator*(const str& s, int32_t count) {
    if (count <= 0) return str("");
    const std::string& chars = s.chars();
    std::string out = reserve_chars(chars.size() * static_cast<std::size_t>(count), create_failure);
    for (int32_t i = 0; i < count; ++i) out += chars;
    return str_access::adopt(std::move(out));
}

str operator*(int32_t count, const str& s) { return s * count; }

// Lifecycle of handle-held values: a handle is a pointer to a value made with `new`.

void str_destroy(str& self) {
    std::string().swap(self.chars_);
    self.set_ = false;
}

void str_retain(str*& str1, str* str2) {
    if (str2 != nullptr) ++str2->ref_count;
    str* old = str1;
    str1 = str2;
    str_release(old);
}

void str_release(str*& string) {
    if (string == nullptr) return;
    if (--string->ref_count <= 0) {
        delete string;
        string = nullptr;
    }
}

void mstr_error_stop(std::string_view mess) {
    std::printf(" \n %%%%INTERNAL ERROR FROM m_str%%%%\n %.*s\n \n Backtrace for this error\n",
                static_cast<int>(mess.size()), mess.data());
    void* frames[64];
    const int depth = backtrace(frames, 64);
    char** names = backtrace_symbols(frames, depth);
    for (int i = 0; names != nullptr && i < depth; ++i) std::printf(" %s\n", names[i]);
    std::free(names);
    std::printf(" \n Please report this error to support at %s\n", support_address);
    process_exit::exit_process(1);
}

}  // namespace m_str
