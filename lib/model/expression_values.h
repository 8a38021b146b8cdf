// The code and value stacks of interpreted expressions, and a few settings of statement
// execution.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tables/column.h"

namespace pvinc1b {

using mrmgcom1::column;

// Operation codes of interpreted expressions (the content of a pvop entry).
inline constexpr const char* add = "R+";
inline constexpr const char* subtract = "R-";
inline constexpr const char* binaryminus = "RN";
inline constexpr const char* multiply = "* ";
inline constexpr const char* divide = "/ ";
inline constexpr const char* power = "^ ";
inline constexpr const char* booland = "AN";
inline constexpr const char* boolor = "OR";
inline constexpr const char* boolnot = "NO";
inline constexpr const char* isequal = "EQ";
inline constexpr const char* notequal = "NE";
inline constexpr const char* lessthan = "LT";
inline constexpr const char* lessequal = "LE";
inline constexpr const char* greaterthan = "GT";
inline constexpr const char* greaterequal = "GE";
inline constexpr const char* sumfunction = "SU";
inline constexpr const char* endsum = "ES";
inline constexpr const char* productfunction = "PR";
inline constexpr const char* endproduct = "EP";
inline constexpr const char* maxfunction = "XS";
inline constexpr const char* endmax = "EX";
inline constexpr const char* minfunction = "NS";
inline constexpr const char* endmin = "EN";
inline constexpr const char* iffunction = "IF";
inline constexpr const char* endiffunction = "EI";
inline constexpr const char* endcondition = "EC";
inline constexpr const char* evalfunction = "FU";
inline constexpr const char* fetch = "f ";
inline constexpr const char* putvalue = "= ";
inline constexpr const char* occurence = "O ";
inline constexpr const char* endstatement = "e ";
inline constexpr const char* endin1 = "iN";
inline constexpr const char* endin2 = "In";

// A stack of dmmtog values per entry: entry (i, j) is value i of stack entry j.
template <class T>
struct value_stack {
    column<T> values;
    T& operator()(int64_t i, int64_t j, int64_t dmmtog) { return values((j - 1) * dmmtog + i); }
};

struct code_stacks {
    int32_t mmpvop = 0;
    int32_t mmpvin = 0;
    int32_t mmpvrc = 0;
    int32_t mmpvic = 0;
    column<std::string> pvop = mrmgcom1::text_column(2);
    column<int32_t> pvint;
    column<float> pvrc;    // real constants
    column<int32_t> pvic;  // integer constants
};

struct value_stacks {
    int32_t dmmtog = 50;  // values per stack entry
    int32_t mmpvrs = 0;
    int32_t mmpvis = 0;
    int32_t mmpvlg = 0;
    value_stack<double> rs;
    value_stack<int32_t> is;
    value_stack<mrmgcom1::logical> lg;
    value_stack<double> rcompare;  // the two operands of a comparison
    value_stack<int32_t> icompare;
    value_stack<mrmgcom1::logical> lcompare;
};

struct variables : code_stacks, value_stacks {
    std::string actp = "  ";  // kind of the READ, WRITE or DISPLAY being executed
    bool updmod = false;
    int32_t vcno = 0;
    int32_t neqall = 0;
    std::array<int32_t, 7> allmax{};
    std::array<int32_t, 7> vcssz{};
    void reset();
};

variables& vars();

// Allocates the code stacks with n1..n4 entries, once.
void alloir(int32_t n1, int32_t n2, int32_t n3, int32_t n4, std::string& errmes);
// Allocates the value stacks (dmmtog values per entry; n1..n3 entries) and the compare
// arrays (two entries).
void allril(int32_t n1, int32_t n2, int32_t n3, std::string& errmes);
// Frees the value stacks and the compare arrays; stops at the first one not allocated.
void deallril(std::string& errmes);

}  // namespace pvinc1b
