// Helpers of the token tests: a small model's tables for the readers and the rebuilder,
// and token streams written from a list of tokens.
#pragma once

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "extra/token_readers.h"
#include "extra/token_writers.h"
#include "tables/column.h"

namespace token_streams {

// One token as handed to the writer: a type code with its number or text.
struct token {
    std::string tktp;
    int32_t tkint = 0;
    std::string text;
};
inline token num(std::string tktp, int32_t value) { return {std::move(tktp), value, ""}; }
inline token txt(std::string tktp, std::string text) { return {std::move(tktp), 0, std::move(text)}; }
inline token op(std::string text) { return {"op", 0, std::move(text)}; }

// The records of the tokens one after another (written with the library's writer).
inline token_records::records stream(const std::vector<token>& tokens) {
    token_records::records out(400, std::string(4, ' '));
    int32_t position = 1;
    std::string errmes(70, ' ');
    for (const auto& t : tokens) {
        int32_t nrec = 0;
        mrttk0(0, static_cast<int32_t>(out.size()), "MMREC", out, position, t.tktp, t.tkint, t.text, nrec, false,
               errmes);
        position += nrec;
    }
    out.resize(static_cast<std::size_t>(position - 1));
    return out;
}

inline mrmgcom1::column<std::string> texts(std::vector<std::string> values, std::size_t width) {
    mrmgcom1::column<std::string> c;
    for (auto& v : values) v = fixed::make(v, width);
    c.store() = values;
    return c;
}

inline mrmgcom1::column<int32_t> ints(std::vector<int32_t> values) {
    mrmgcom1::column<int32_t> c;
    c.store() = values;
    return c;
}

// Coefficients 1 VALUE(REG,COM), 2 SCALAR, 3 MAPREG(REG) (a mapping); variables 1 p_x(REG)
// and the zero variable 2; sets 1 REG (usa eu row, names known), 2 COM (2 elements, names
// not known); indices 1 r, 2 c.
struct small_model {
    mrmgcom1::column<std::string> csnam = texts({"VALUE", "SCALAR", "MAPREG"}, 12);
    mrmgcom1::column<int32_t> csnind = ints({2, 0, 1});
    mrmgcom1::column<std::string> vcnam = texts({"p_x"}, 15);
    mrmgcom1::column<int32_t> vcnind = ints({1, 0});
    mrmgcom1::column<std::string> stnam = texts({"REG", "COM"}, 12);
    mrmgcom1::column<std::string> stelst = texts({"k", "u"}, 1);
    mrmgcom1::column<int32_t> stszub = ints({3, 2});
    mrmgcom1::column<int32_t> stadd = ints({1, 4});
    mrmgcom1::column<std::string> stel = texts({"usa", "eu", "row"}, 12);
    mrmgcom1::column<std::string> innam = texts({"r", "c"}, 12);
    token_readers::expression_tables tables() const {
        return {csnam, csnind, 1, vcnam, vcnind, 2, stnam, stelst, stszub, stadd, stel, innam};
    }
};

}  // namespace token_streams
