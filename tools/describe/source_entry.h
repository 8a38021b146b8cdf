// One object of the description source with the words that name it in messages ("set
// 'REG'", "statement 4"): typed access to its keys, refusing wrong types, missing keys and
// keys that the entry does not know.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace describe {

using json = nlohmann::json;

[[noreturn]] void refuse(std::string_view where, std::string_view what);

class source_entry {
public:
    source_entry(const json& value, std::string where);

    const std::string& where() const { return where_; }
    const json& value() const { return value_; }
    bool has(std::string_view key) const;

    // Refuses any key not in `known`.
    void allow_only(std::initializer_list<std::string_view> known) const;

    std::string text(std::string_view key, std::string_view fallback = "") const;
    std::string required_text(std::string_view key) const;
    int32_t integer(std::string_view key, int32_t fallback = 0) const;
    int32_t required_integer(std::string_view key) const;
    bool flag(std::string_view key, bool fallback = false) const;
    // One letter; `allowed` lists the letters accepted (empty: any).
    char letter(std::string_view key, char fallback, std::string_view allowed = "") const;
    std::vector<std::string> texts(std::string_view key) const;
    std::vector<int32_t> integers(std::string_view key) const;
    // The array under `key` (an empty one when absent).
    const json& list(std::string_view key) const;
    source_entry child(std::string_view key) const;
    // As child, or an empty object when the key is absent.
    source_entry optional_child(std::string_view key) const;

private:
    const json& at(std::string_view key) const;
    const json& value_;
    std::string where_;
};

// A text no longer than `width` characters (names, headers and codes of fixed width).
std::string checked_width(std::string_view where, std::string_view what, const std::string& value,
                          std::size_t width);
// Upper-case copy (names are compared without regard to case).
std::string upper(std::string_view s);

}  // namespace describe
