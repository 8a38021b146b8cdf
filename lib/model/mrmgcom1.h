// The run-time model tables, as far as the foundation reads them: sets, subsets,
// variables, the element-name store, the subset-map store, the seed of the generator
// that formulas use, and the run options that the Command-file options write.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace mrmgcom1 {

// One column of a model table. Entries are numbered from 1, as the model numbers its sets,
// subsets and variables; the store inside is 0-based and this is the one place that
// converts. An entry outside 1..size() throws std::out_of_range.
template <class T>
class column {
public:
    column() = default;
    column(std::initializer_list<T> values) : values_(values) {}

    T& operator()(int64_t i) { return values_.at(static_cast<std::size_t>(i - 1)); }
    const T& operator()(int64_t i) const { return values_.at(static_cast<std::size_t>(i - 1)); }

    int64_t size() const { return static_cast<int64_t>(values_.size()); }
    bool empty() const { return values_.empty(); }

    // n entries, every one `value` (the column is allocated afresh).
    void assign(int64_t n, const T& value) { values_.assign(static_cast<std::size_t>(n), value); }
    // Grows or shrinks to n entries, keeping entries 1..min(n, size()).
    void resize(int64_t n, const T& value) { values_.resize(static_cast<std::size_t>(n), value); }
    void clear() { values_.clear(); }

    // The 0-based store, for bulk copies.
    std::vector<T>& store() { return values_; }
    const std::vector<T>& store() const { return values_; }

private:
    std::vector<T> values_;
};

// Texts are fixed-length: every entry of a text column has the column's width.
struct variables {
    // Sets (set number 1..numst; capacity mmnst).
    int32_t numst = 0;
    int32_t mmnst = 0;
    column<std::string> stnam;   // 12 characters
    column<int32_t> stadd;       // position in pvinc3::stel of the set's first element
    column<std::string> stelst;  // 1 character: "k" element names known
    column<int32_t> ssz;         // current size, -1 while not known

    // Subsets (subset number 1..numss; capacity mmnss).
    int32_t numss = 0;
    int32_t mmnss = 0;
    column<int64_t> ssmpst;  // start of the subset's map in pvinc6::ssmp (0: not built)
    column<int64_t> ssios;   // offset of an intertemporal subset within its superset

    // Variables (variable number 1..numvc; capacity mmnvc). vcstn holds the argument sets
    // of all variables one after another (vcnind entries each; capacity dvcstn).
    int32_t numvc = 0;
    int32_t mmnvc = 0;
    int32_t dvcstn = 0;
    column<std::string> vcnam;  // 15 characters
    column<int32_t> vcnind;
    column<int32_t> vcstn;

    // Seed of the generator that formulas use, as kvsrnd last left it; empty until
    // kvsrnd first runs.
    std::vector<int32_t> origseedvalues;

    void reset();
};

variables& vars();

}  // namespace mrmgcom1

// The element-name store: the names of all sets one after another.
namespace pvinc3 {

struct variables {
    int32_t mmel = 0;
    mrmgcom1::column<std::string> stel;  // 12 characters each, 1..mmel
    void reset();
};

variables& vars();

}  // namespace pvinc3

// The subset-map store: for subset q, entries ssmpst(q) on hold the positions (from 1) of
// its elements in its superset.
namespace pvinc6 {

struct variables {
    int64_t nssmp = 0;  // entries in use
    int64_t dssmp = 0;  // capacity
    mrmgcom1::column<int64_t> ssmp;
    void reset();
};

variables& vars();

}  // namespace pvinc6

// Widths of names and texts in the model tables.
namespace lengths {

constexpr int32_t llst = 12;           // set names
constexpr int32_t llstel = 12;         // (short) element names
constexpr int32_t lenlongsetelt = 40;  // long element names
constexpr int32_t llcs = 12;           // coefficient names
constexpr int32_t llvc = 15;           // variable names
constexpr int32_t lleq = 20;           // equation names
constexpr int32_t llfln = 20;          // logical file names
constexpr int32_t mmind = 7;           // largest number of arguments

}  // namespace lengths

// Run options of a generated program that the Command-file options write.
namespace mgbas1 {

struct variables {
    std::string doasch = "y";           // assertions: "y" check and stop, "w" warn, "n" ignore
    std::string homotypetocheck = " ";  // "r" real, "n" nominal, blank none
    std::string autohomosimtodo = " ";  // "r" real, "n" nominal, else none
    bool ismgprog = false;              // a generated program (not the interpreter)
    std::string mirfilename = std::string(512, ' ');
    std::string mirtastifilename = std::string(512, ' ');
    void reset();
};

variables& vars();

}  // namespace mgbas1

// Memory sharing switches.
namespace mgmemwf {

struct variables {
    bool csshm = false;  // coefficient storage shares memory
    bool nzshm = false;  // the left-hand-side nonzero store shares memory
    void reset();
};

variables& vars();

}  // namespace mgmemwf
