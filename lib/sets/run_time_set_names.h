// The element names of a set settled by its SET statement: its block in the element-name
// store, and the names from an intertemporal stem, a header of a data file, a set
// expression, an equal set, two factor sets, a condition over a bigger set or a ranking.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// What the SET statement has found before naming the set.
struct set_naming {
    std::string_view caller = "mg";
    bool sertab = true;         // strict style for names read from files
    int32_t setno = 0;
    std::string type = "n";     // sttp
    std::string szst = "f";     // stszst
    std::string elst = "u";     // stelstorig
    int32_t szub0 = 0;          // declared size or maximum
    int32_t isin = 0;           // operands of a derived set
    int32_t iein = 0;
    std::string istem;          // intertemporal stem, or "u"/"d" for a ranking
    std::string elhd;           // header of names read from a file
    int32_t start = 0;          // first time index of an intertemporal range
    int32_t n1 = 0;             // strings in the names header
    int32_t neweltstart = 0;    // first result on the set-expression element stack
    int32_t origsetsize = -1;   // size at the start of the statement
    bool condition = false;     // set defined by a condition
    int64_t mapstart = 0;       // ssmpst of the condition's subset
};

// Name codes (ELST) whose names the SET statement itself writes.
bool names_made_here(const std::string& elst);

// The naming steps, in order (block, start index, names); the long names by default come
// later through mgst_default_long_names.
void mgst_assign_names(const set_naming& s, std::string& errmes);

// A size or element-store position of set setno as a 32-bit count; one that no 32-bit
// position can reach (a size read from a file, a product of two large sets) ends the run.
int32_t mgst_fitting_size(int32_t setno, int64_t n);

// Unless the set has no names, every blank long name becomes its short name.
void mgst_default_long_names(int32_t setno, std::string& errmes);

// Fills the block at rankedsetelad with the names of the block at origsetelad ordered by
// the values (rising, or falling when rankdown); ranking down is the exact reverse.
void mgstrnk(int32_t thissetsize, bool rankdown, int32_t origsetelad, int32_t rankedsetelad,
             std::span<const float> rankingvalues, std::string& errmes);
