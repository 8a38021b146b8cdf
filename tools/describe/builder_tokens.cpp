// The stored form of a statement's expression: the "tokens" of a formula, an update or a
// submatrix or backsolve of an equation, written as token records into a header of its own,
// named as the arithmetic-error report looks for it ("FM" and the formula number, "UD" and the
// update number, "SME"/"BSE", the equation and "V" and the variable number).
#include <string>
#include <vector>

#include "builder.h"
#include "extra/token_records.h"
#include "extra/token_writers.h"

namespace describe {

namespace {

// The keys of one token, each with the type code it writes.
struct token_kind {
    std::string_view key;
    std::string_view code;
};
constexpr token_kind token_kinds[] = {
    {"op", "op"},          {"coefficient", "rv"}, {"condition", "rv"}, {"variable", "vv"},
    {"index", "in"},       {"element", "el"},     {"set", "st"},       {"mapping", "mp"},
    {"real", "rc"},        {"function", "fn"},    {"position", "$p"},
};

// An operator the readers can read back: up to 5 characters, a long one in the table of
// extended operators.
void check_operator(const std::string& where, const std::string& op) {
    std::string name;
    if (op.empty() || op.size() > 5 || op.find(' ') != std::string::npos ||
        (op.size() > 3 && !token_records::extended_operator(op.substr(0, 3), name))) {
        refuse(where, "'" + op + "' is not an operator of the stored expressions");
    }
}

std::string checked_text(const std::string& where, const std::string& text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(token_records::max_text)) {
        refuse(where, "a text token needs 1 to 253 characters");
    }
    return text;
}

// Appends tokens to a stream that grows as needed.
class stream_writer {
public:
    void write(const std::string& where, std::string_view code, int32_t value, std::string_view text) {
        if (value < -99999 || value > 999999) refuse(where, "numbers of tokens lie in -99999 to 999999");
        int32_t nrec = 0;
        mrttk0(0, static_cast<int32_t>(records_.size()), "FM", records_, position_, code, value, text, nrec, true,
               errmes_);
        records_.resize(records_.size() + static_cast<std::size_t>(nrec), std::string(token_records::llrec, ' '));
        mrttk0(0, static_cast<int32_t>(records_.size()), "FM", records_, position_, code, value, text, nrec, false,
               errmes_);
        position_ += nrec;
    }
    const token_records::records& records() const { return records_; }

private:
    token_records::records records_;
    int32_t position_ = 1;
    std::string errmes_ = std::string(70, ' ');
};

}  // namespace

// Every value is checked before the writer sees it, so that a bad source is refused, never
// stopped as an internal error.
void builder::add_formula_tokens(const source_entry& s, int32_t fm) {
    add_tokens(s, "FM" + std::to_string(fm), "Expression of formula " + std::to_string(fm));
}

void builder::add_tokens(const source_entry& s, const std::string& header, const std::string& long_name) {
    const json& list = s.list("tokens");
    if (list.empty()) return;
    stream_writer out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const source_entry t(list[i], s.where() + ", token " + std::to_string(i + 1));
        const token_kind* kind = nullptr;
        for (const auto& k : token_kinds) {
            // The set of an element token is part of it.
            if (t.has(k.key) && !(k.key == "set" && t.has("element"))) {
                if (kind != nullptr) refuse(t.where(), "a token has one kind");
                kind = &k;
            }
        }
        if (kind == nullptr) {
            refuse(t.where(), "a token is one of op, coefficient, condition, variable, index, element, set, "
                              "mapping, real, function, position");
        }
        const std::string key(kind->key);
        // The type code, number or text, and an offset token that follows.
        std::string code(kind->code);
        int32_t number = 0;
        std::string text;
        int32_t offset = 0;
        if (key == "op") {
            t.allow_only({"op"});
            text = t.required_text("op");
            check_operator(t.where(), text);
        } else if (key == "coefficient") {
            t.allow_only({"coefficient"});
            number = coefficients_.number(t.where(), t.required_text(key));
        } else if (key == "condition") {
            t.allow_only({"condition"});
            number = -t.required_integer(key);
            if (number > 0 || number < -7) refuse(t.where(), "a condition has 0 to 7 arguments");
        } else if (key == "variable") {
            t.allow_only({"variable"});
            number = variables_.number(t.where(), t.required_text(key));
        } else if (key == "index") {
            t.allow_only({"index", "offset"});
            number = indices_.number(t.where(), t.required_text(key));
            offset = t.integer("offset");
        } else if (key == "element") {
            t.allow_only({"element", "set"});
            const int32_t set = sets_.number(t.where(), t.required_text("set"));
            // An element of a set whose names the source does not give: its position.
            int32_t position = 0;
            if (t.value().at("element").is_number_integer()) {
                position = t.required_integer(key);
                require_defined(t.where(), set, std::to_string(position));
                // The program reads an element token only of a set whose names the run holds.
                if (set_rows_["ELST"].texts[static_cast<std::size_t>(set - 1)] == "u") {
                    refuse(t.where(), "set '" + sets_.name(set) +
                                          "' is sized alone and has no names, so no element of it can be a token");
                }
                const int32_t bound = set_rows_["SZUB"].ints[static_cast<std::size_t>(set - 1)];
                if (position < 1 || position > bound) {
                    refuse(t.where(), "set '" + sets_.name(set) + "' has no element " + std::to_string(position));
                }
            } else {
                position = element_position(t.where(), set, t.required_text(key));
            }
            out.write(t.where(), code, position, "");
            code = "st";
            number = set;
        } else if (key == "set") {
            t.allow_only({"set"});
            number = sets_.number(t.where(), t.required_text(key));
        } else if (key == "mapping") {
            t.allow_only({"mapping", "offset"});
            number = coefficients_.number(t.where(), t.required_text(key));
            offset = t.integer("offset");
        } else if (key == "position") {
            t.allow_only({"position"});
        } else {
            t.allow_only({key});
            text = checked_text(t.where(), t.required_text(key));
        }
        if (offset != 0) code = code == "in" ? "jn" : "np";
        out.write(t.where(), code, number, text);
        if (offset != 0) out.write(t.where(), "os", offset, "");
    }
    expression_headers_.push_back(text_list(header, token_records::llrec, long_name, out.records()));
}

}  // namespace describe
