// Lines written straight to standard output, past the output routing. A line begins with
// one blank; each further item is preceded by one blank, except a text that follows a
// text; 32-bit integers take 11 columns and 64-bit integers 20, right-aligned.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/m_str.h"

namespace direct_line {

// One item of a line. Texts are viewed, not copied: build the items in the call.
class item {
public:
    item(std::string_view text) : value_(text) {}
    item(const char* text) : value_(std::string_view(text)) {}
    item(const std::string& text) : value_(std::string_view(text)) {}
    item(const m_str::str& text) : value_(std::string_view(text.chars())) {}
    item(int32_t number) : value_(number) {}
    item(int64_t number) : value_(number) {}

    const std::variant<std::string_view, int32_t, int64_t>& value() const { return value_; }

private:
    std::variant<std::string_view, int32_t, int64_t> value_;
};

// The line as written, without its line end.
std::string render(std::span<const item> items);
inline std::string render(std::initializer_list<item> items) {
    return render(std::span<const item>(items.begin(), items.size()));
}

// Writes the line and a line end to standard output and flushes it.
void write(std::span<const item> items);
inline void write(std::initializer_list<item> items) {
    write(std::span<const item>(items.begin(), items.size()));
}

// Writes a line made by render, and a line end.
void write_rendered(std::string_view line);

}  // namespace direct_line
