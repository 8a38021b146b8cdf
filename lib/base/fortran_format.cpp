#include "base/fortran_format.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "base/fortran_format_edit.h"
#include "base/process_exit.h"

namespace fortran_format {
namespace {

using edit::absent;
using edit::descriptor;

enum class kind { data, group, literal, skip, tab, slash, colon, scale };

// One element of a parsed format.
struct node {
    kind what = kind::data;
    int repeat = 1;
    descriptor desc;              // data
    std::string text;             // literal
    int count = 0;                // skip: blanks; tab: the column; scale: the factor
    std::vector<node> children;  // group
};

// Numbers in a format are bounded so that a typing slip cannot ask for gigabytes.
constexpr int largest_number = 1000000;

class parser {
public:
    explicit parser(std::string_view format) : s_(format) {}

    std::vector<node> parse() {
        expect('(');
        std::vector<node> list = parse_list();
        if (peek() != '\0') fail("Unexpected text after the closing parenthesis");
        return list;
    }

private:
    [[noreturn]] void fail(const std::string& why) const {
        throw format_error(why + " in format '" + std::string(s_) + "'");
    }

    // The next character that is not a blank, upper-cased; '\0' at the end.
    char peek() {
        while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
        return pos_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_]))) : '\0';
    }

    void expect(char c) {
        if (peek() != c) fail(std::string("Missing '") + c + "'");
        ++pos_;
    }

    bool digit_next() { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }

    int number() {
        if (!digit_next()) fail("Number expected");
        int value = 0;
        while (digit_next()) {
            value = value * 10 + (s_[pos_++] - '0');
            if (value > largest_number) fail("Number too large");
        }
        return value;
    }

    int optional_number() { return digit_next() ? number() : absent; }

    std::vector<node> parse_list() {
        std::vector<node> list;
        for (;;) {
            const char c = peek();
            if (c == ')') {
                ++pos_;
                return list;
            }
            if (c == '\0') fail("Missing ')'");
            if (c == ',') {
                ++pos_;
                continue;
            }
            list.push_back(parse_item());
        }
    }

    node parse_item() {
        node n;
        const char c = peek();
        if (c == '\'' || c == '"') {
            n.what = kind::literal;
            n.text = quoted(s_[pos_]);
            return n;
        }
        if (c == ':') {
            ++pos_;
            n.what = kind::colon;
            return n;
        }
        std::optional<int> count;
        if (c == '-' || c == '+') {
            ++pos_;
            count = c == '-' ? -number() : number();
            if (peek() != 'P') fail("Only a scale factor may carry a sign");
        } else if (digit_next()) {
            count = number();
        }
        const char next = peek();
        if (next == 'P') {
            ++pos_;
            if (!count) fail("Scale factor needs a number");
            n.what = kind::scale;
            n.count = *count;
            return n;
        }
        if (next == 'X') {
            ++pos_;
            n.what = kind::skip;
            n.count = count.value_or(1);
            return n;
        }
        if (next == 'T' && !count) {
            ++pos_;
            n.what = kind::tab;
            n.count = number();
            if (n.count < 1) fail("Tab to column 0");
            return n;
        }
        if (count == 0) fail("Zero repeat count");
        n.repeat = count.value_or(1);
        if (next == '(') {
            ++pos_;
            n.what = kind::group;
            n.children = parse_list();
        } else if (next == '/') {
            ++pos_;
            n.what = kind::slash;
        } else {
            n.what = kind::data;
            n.desc = data_descriptor();
        }
        return n;
    }

    std::string quoted(char quote) {
        std::string text;
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size()) fail("Unterminated text");
            const char ch = s_[pos_++];
            if (ch != quote) {
                text += ch;
            } else if (pos_ < s_.size() && s_[pos_] == quote) {
                text += quote;
                ++pos_;
            } else {
                return text;
            }
        }
    }

    descriptor data_descriptor() {
        descriptor d;
        d.letter = peek();
        if (d.letter == '\0' || std::string_view("IFEGAL").find(d.letter) == std::string_view::npos) {
            fail("Unknown edit descriptor");
        }
        ++pos_;
        if (d.letter == 'E' && (peek() == 'S' || peek() == 'N')) {
            d.letter = peek();
            ++pos_;
        }
        d.w = optional_number();
        if (peek() == '.') {
            ++pos_;
            d.d = number();
        }
        if (d.letter != 'I' && d.letter != 'F' && d.d != absent && peek() == 'E') {
            ++pos_;
            d.e = number();
        }
        check(d);
        return d;
    }

    void check(const descriptor& d) {
        switch (d.letter) {
            case 'A':
                if (d.w == 0) fail("Zero width");
                if (d.d != absent) fail("Unexpected '.'");
                break;
            case 'L':
                if (d.d != absent) fail("Unexpected '.'");
                break;
            case 'I':
                if (d.w == absent) fail("Width required");
                break;
            case 'G':
                if (d.w == absent) fail("Width required");
                if (d.w > 0 && d.d == absent) fail("Period required");
                break;
            default:  // F, E, ES, EN
                if (d.w == absent) fail("Width required");
                if (d.d == absent) fail("Period required");
                if (d.letter == 'F' && d.e != absent) fail("Unexpected exponent");
                break;
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

bool has_data(const std::vector<node>& list, std::size_t from) {
    for (std::size_t i = from; i < list.size(); ++i) {
        if (list[i].what == kind::data) return true;
        if (list[i].what == kind::group && has_data(list[i].children, 0)) return true;
    }
    return false;
}

std::string render(const descriptor& desc, int scale, const item& it) {
    const item::value_type& v = it.value();
    if (const auto* i = std::get_if<int64_t>(&v)) return edit::edit_int(desc, *i);
    if (const auto* f = std::get_if<float>(&v)) return edit::edit_real(desc, scale, static_cast<double>(*f), true);
    if (const auto* d = std::get_if<double>(&v)) return edit::edit_real(desc, scale, *d, false);
    if (const auto* b = std::get_if<bool>(&v)) return edit::edit_logical(desc, *b);
    return edit::edit_text(desc, std::get<std::string_view>(v));
}

// Walks a parsed format over the items. Blanks of nX and Tn are written only when
// something follows them in the same record; Tn to the left writes over what is there.
class writer {
public:
    explicit writer(const std::vector<item>& items) : items_(items) {}

    std::string run(const std::vector<node>& format) {
        std::size_t revert_at = 0;
        for (std::size_t i = 0; i < format.size(); ++i) {
            if (format[i].what == kind::group) revert_at = i;
        }
        std::size_t from = 0;
        while (walk(format, from) && next_ < items_.size()) {
            if (!has_data(format, revert_at)) throw format_error("Too few data edit descriptors in format");
            new_record();
            from = revert_at;
        }
        out_ += record_;
        return out_;
    }

private:
    // False when output stops (a data descriptor or ':' with no item left).
    bool walk(const std::vector<node>& list, std::size_t from) {
        for (std::size_t i = from; i < list.size(); ++i) {
            const node& n = list[i];
            for (int r = 0; r < n.repeat; ++r) {
                switch (n.what) {
                    case kind::data:
                        if (next_ == items_.size()) return false;
                        emit(render(n.desc, scale_, items_[next_++]));
                        break;
                    case kind::group:
                        if (!walk(n.children, 0)) return false;
                        break;
                    case kind::literal: emit(n.text); break;
                    case kind::skip: column_ += static_cast<std::size_t>(n.count); break;
                    case kind::tab: column_ = static_cast<std::size_t>(n.count - 1); break;
                    case kind::slash: new_record(); break;
                    case kind::colon:
                        if (next_ == items_.size()) return false;
                        break;
                    case kind::scale: scale_ = n.count; break;
                }
            }
        }
        return true;
    }

    void emit(const std::string& text) {
        if (column_ > record_.size()) record_.append(column_ - record_.size(), ' ');
        record_.replace(column_, std::min(text.size(), record_.size() - column_), text);
        column_ += text.size();
    }

    void new_record() {
        out_ += record_;
        out_ += '\n';
        record_.clear();
        column_ = 0;
    }

    const std::vector<item>& items_;
    std::size_t next_ = 0;
    int scale_ = 0;
    std::string out_;     // the records before the current one
    std::string record_;  // the current record
    std::size_t column_ = 0;
};

std::string single(std::string_view desc, const item& value) {
    std::string format(1, '(');
    format.append(desc);
    format += ')';
    return format_items(format, {value});
}

}  // namespace

std::string format_items(std::string_view format, const std::vector<item>& items) {
    const std::vector<node> parsed = parser(format).parse();
    return writer(items).run(parsed);
}

std::string format_int(std::string_view descriptor, int64_t value) { return single(descriptor, value); }
std::string format_real(std::string_view descriptor, double value) { return single(descriptor, value); }
std::string format_real(std::string_view descriptor, float value) { return single(descriptor, value); }

void stop_on_error(const format_error& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "Formatted output error: %s\n", error.what());
    process_exit::exit_process(2);
}

}  // namespace fortran_format
