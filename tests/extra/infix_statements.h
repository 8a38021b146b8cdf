// Statements written as infix text for the expression tests, turned into token records by
// an encoder of the record format written here from its description (independent of the
// library's token writers), and records turned back into compact text.
//
// Text: coefficients are words in capitals (A, VDF), optionally with index arguments in
// lower case (V(i)); numbers are real constants; SQRT(x), LOGE(x), F(x,y) are function
// calls; SUM(j,REG,x) is a sum; a statement is "X := ..." or "(ALL,i,REG) X(i) := ...".
// Operators + - * / ^; a "-" where an operand is expected is a negation.
#pragma once

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace infix {

using records = std::vector<std::string>;

// An integer token of letter `kind`: one record for up to 3 characters of decimal text,
// else two ("C12*" then "345 ").
inline records int_token(char kind, int value) {
    const std::string digits = std::to_string(value);
    if (digits.size() <= 3) return {std::string(1, kind) + digits + std::string(3 - digits.size(), ' ')};
    std::string rest = digits.substr(2);
    rest.resize(4, ' ');
    return {std::string(1, kind) + digits.substr(0, 2) + "*", rest};
}

// An operator: letter O with up to 3 characters, X with the first 3 of a longer name.
inline std::string op_token(const std::string& name) {
    std::string r = (name.size() > 3 ? "X" : "O") + name.substr(0, 3);
    r.resize(4, ' ');
    return r;
}

// A text token: the letter and 3 characters, then "*" and 3 more, ended by NULs.
inline records text_token(char kind, const std::string& text) {
    std::string t = text + std::string(3, '\0');
    records r{std::string(1, kind) + t.substr(0, 3)};
    for (std::size_t k = 3; k < text.size(); k += 3) r.push_back("*" + t.substr(k, 3));
    return r;
}

inline void append(records& to, const records& more) { to.insert(to.end(), more.begin(), more.end()); }

// Names of the model: coefficients, sets and indices by number (from 1).
struct names {
    std::vector<std::string> coefficients;
    std::vector<int> arguments;  // per coefficient
    std::vector<std::string> sets;
    std::vector<std::string> indices;

    static int number_of(const std::vector<std::string>& list, const std::string& name) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (list[k] == name) return static_cast<int>(k) + 1;
        }
        throw std::invalid_argument("unknown name " + name);
    }
};

// The source token stream of a statement, as the model compiler stores it.
class encoder {
public:
    encoder(const names& n, const std::string& text) : n_(n), s_(text) {}

    records formula() {
        out_ = {op_token("BFM")};
        int quantifiers = 0;
        skip();
        while (s_.compare(p_, 5, "(ALL,") == 0) {
            p_ += 5;
            const std::string index = word();
            expect(',');
            const std::string set = word();
            expect(')');
            append(out_, {op_token("ALL")});
            append(out_, int_token('I', names::number_of(n_.indices, index)));
            append(out_, int_token('S', names::number_of(n_.sets, set)));
            ++quantifiers;
            skip();
        }
        operand();
        skip();
        if (s_.compare(p_, 2, ":=") != 0) throw std::invalid_argument("no := in " + s_);
        p_ += 2;
        out_.push_back(op_token(":="));
        expression();
        for (int k = 0; k < quantifiers; ++k) out_.push_back(op_token("EALL"));
        out_.push_back(op_token("EFM"));
        if (p_ != s_.size()) throw std::invalid_argument("trailing text in " + s_);
        return out_;
    }

private:
    void skip() {
        while (p_ < s_.size() && s_[p_] == ' ') ++p_;
    }
    char peek() {
        skip();
        return p_ < s_.size() ? s_[p_] : '\0';
    }
    void expect(char c) {
        if (peek() != c) throw std::invalid_argument(std::string("expected ") + c + " in " + s_);
        ++p_;
    }
    std::string word() {
        skip();
        std::string w;
        while (p_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_' || s_[p_] == '.')) {
            w += s_[p_++];
        }
        if (w.empty()) throw std::invalid_argument("expected a name in " + s_);
        return w;
    }

    // Operands and operators up to the end of the text, a "," or an unmatched ")".
    void expression() {
        while (true) {
            while (peek() == '-') {
                ++p_;
                out_.push_back(op_token("RN"));
            }
            operand();
            const char c = peek();
            static const std::map<char, std::string> ops{{'+', "R+"}, {'-', "R-"}, {'*', "*"}, {'/', "/"}, {'^', "^"}};
            const auto op = ops.find(c);
            if (op == ops.end()) return;
            ++p_;
            out_.push_back(op_token(op->second));
        }
    }

    void operand() {
        if (peek() == '(') {
            ++p_;
            out_.push_back(op_token("("));
            expression();
            expect(')');
            out_.push_back(op_token(")"));
            return;
        }
        const std::string w = word();
        if (std::isdigit(static_cast<unsigned char>(w[0]))) {
            append(out_, text_token('R', w));
        } else if (w == "SUM") {
            expect('(');
            const std::string index = word();
            expect(',');
            const std::string set = word();
            expect(',');
            out_.push_back(op_token("RSUM"));
            append(out_, int_token('I', names::number_of(n_.indices, index)));
            append(out_, int_token('S', names::number_of(n_.sets, set)));
            expression();
            expect(')');
            out_.push_back(op_token("ESUM"));
        } else if (peek() == '(' && !is_coefficient(w)) {
            ++p_;
            append(out_, text_token('f', w));
            out_.push_back(op_token("("));
            while (true) {
                out_.push_back(op_token("BFARG"));
                expression();
                out_.push_back(op_token("EFARG"));
                const char c = peek();
                ++p_;
                if (c == ')') break;
                if (c != ',') throw std::invalid_argument("bad argument list in " + s_);
                out_.push_back(op_token(","));
            }
            out_.push_back(op_token(")"));
        } else {
            const int c = names::number_of(n_.coefficients, w);
            append(out_, int_token('C', c));
            const int args = n_.arguments[static_cast<std::size_t>(c - 1)];
            if (args > 0) {
                expect('(');
                for (int k = 0; k < args; ++k) {
                    if (k > 0) expect(',');
                    append(out_, int_token('I', names::number_of(n_.indices, word())));
                }
                expect(')');
            }
        }
    }

    bool is_coefficient(const std::string& w) const {
        for (const auto& c : n_.coefficients) {
            if (c == w) return true;
        }
        return false;
    }

    const names& n_;
    std::string s_;
    std::size_t p_ = 0;
    records out_;
};

inline records formula(const names& n, const std::string& text) { return encoder(n, text).formula(); }

// Compact text of records: names and constants as written, "+", "-" (also for a
// negation), "*", "/", "^", ":=", brackets, "," and function names; the begin and end
// markers of statements and function arguments print nothing; a sum prints
// "SUM(j,REG," body ")" (a product "PROD(...)") and a quantifier "(ALL,i,REG)"; other
// operators print their stored letters, lone indices and sets their names.
inline std::string decode(const names& n, const records& r) {
    std::string out;
    std::size_t k = 0;
    const auto integer = [&]() {
        const std::string first = r.at(k++);
        std::string digits = first.substr(1, first[3] == '*' ? 2 : 3);
        if (first[3] == '*') digits += r.at(k++);
        return std::stoi(digits);
    };
    const auto name_at = [](const std::vector<std::string>& list, int i) { return list.at(static_cast<std::size_t>(i - 1)); };
    while (k < r.size()) {
        const std::string rec = r[k];
        const char kind = rec[0];
        if (kind == 'C') {
            const int c = integer();
            out += name_at(n.coefficients, c);
            const int args = n.arguments.at(static_cast<std::size_t>(c - 1));
            for (int a = 0; a < args; ++a) out += (a == 0 ? "(" : ",") + name_at(n.indices, integer());
            if (args > 0) out += ")";
        } else if (kind == 'V') {
            out += "V" + std::to_string(integer());  // variables without arguments only
        } else if (kind == 'I' || kind == 'S') {
            out += name_at(kind == 'I' ? n.indices : n.sets, integer());
        } else if (kind == 'R' || kind == 'f') {
            std::string t = rec.substr(1);
            for (++k; k < r.size() && r[k][0] == '*'; ++k) t += r[k].substr(1);
            out += t.substr(0, t.find('\0'));
        } else if (kind == 'O' || kind == 'X') {
            std::string op = rec.substr(1);
            op = op.substr(0, op.find(' '));
            ++k;
            static const std::map<std::string, std::string> shown{
                {"R+", "+"}, {"R-", "-"}, {"RN", "-"}, {"BFM", ""}, {"EFM", ""}, {"BFA", ""}, {"EFA", ""},
                {"ESU", ")"}, {"EPR", ")"}, {"EAL", ""}};
            if (op == "RSU" || op == "RPR" || op == "ALL") {
                const int index = integer();
                const int set = integer();
                out += (op == "ALL" ? "(ALL," : op == "RSU" ? "SUM(" : "PROD(") + name_at(n.indices, index) + "," +
                       name_at(n.sets, set) + (op == "ALL" ? ")" : ",");
                continue;
            }
            const auto s = shown.find(op);
            out += s == shown.end() ? op : s->second;
        } else {
            throw std::invalid_argument("unexpected record " + rec);
        }
    }
    return out;
}

}  // namespace infix
