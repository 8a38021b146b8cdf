// Values of coefficients and variables moved in other shapes: a full array and its part over
// subsets (and fixed elements) copied into each other, the combined seventh index of
// quantities of 8 to 12 arguments stored with 7 dimensions, and caller values copied into a
// variable. One value at given positions is mgget1vri (rwd/values_by_index.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

using fifteen_i8 = std::array<int64_t, 15>;

// The compact side of mgtricss: the part of the array in column order. The vector in use is
// sivect for an integer array, sdvect (when usesdvect) or svect for a real one, scvect for
// characters; the names are those of the vectors' capacities in the capacity message ("?":
// no name, an internal error instead).
struct tricss_compact {
    std::span<float> svect;
    std::string_view dname = "?";
    bool usesdvect = false;
    std::span<double> sdvect;
    std::string_view ddname = "?";
    std::span<int32_t> sivect;
    std::string_view diname = "?";
    std::span<char> scvect;
    std::string_view dcname = "?";
};

// The full array: exactly one of the four is used. Character values are strings of
// lenstringsinmemory characters, of which charstpos..charstpos+lenstringstotransfer-1 move.
struct tricss_full {
    bool usesinglearr = false;
    std::span<float> singlearr;
    bool usedoublearr = false;
    std::span<double> doublearr;
    bool useintarr = false;
    std::span<int32_t> intarr;
    bool usechararr = false;
    std::span<char> chararr;
    int32_t lenstringsinmemory = 0;
    int32_t charstpos = 1;
    int32_t lenstringstotransfer = 0;
    fifteen_i8 dimbigarray{};    // extents
    fifteen_i8 bigstposarray{};  // where the part starts, per dimension
};

// The subset chain of each dimension: nssmap(d) > 0 map skips, < 0 intertemporal subset
// numbers, taken from ssmpsk dimension after dimension (maps and offsets are those of the
// model tables).
struct tricss_chains {
    std::array<int32_t, 15> nssmap{};
    std::span<const int64_t> ssmpsk;
};

// act "t": compact into the full array; "f": full array into the compact vector. The part has
// extents dimsmallarray; at most 9 dimensions of the full array (bignumdims).
void mgtricss(std::string_view act, int32_t bignumdims, tricss_compact& compact, const fifteen_i8& dimsmallarray,
              tricss_full& full, const tricss_chains& chains, std::string& errmes);

// Column-order position of (i7, ..., iN) among the sizes of the quantity's argument sets 7..N
// (N = 8..12; csvctp "cs" or "vc"). A quantity with another argument count gets a warning line.
int32_t mgca78(std::string_view csvctp, int32_t csvcno, int32_t i7, int32_t i8);
int32_t mgca79(std::string_view csvctp, int32_t csvcno, int32_t i7, int32_t i8, int32_t i9);
int32_t mgca710(std::string_view csvctp, int32_t csvcno, int32_t i7, int32_t i8, int32_t i9, int32_t i10);
int32_t mgca711(std::string_view csvctp, int32_t csvcno, int32_t i7, int32_t i8, int32_t i9, int32_t i10,
                int32_t i11);
int32_t mgca712(std::string_view csvctp, int32_t csvcno, int32_t i7, int32_t i8, int32_t i9, int32_t i10,
                int32_t i11, int32_t i12);

// Variable csvcno ("vc"; caller "mg") takes inrealarray(inrealarraystartpos..) in column order.
void mg1datcv(std::string_view caller, std::string_view csvctp, int32_t csvcno, std::span<const float> inrealarray,
              int64_t inrealarraystartpos, std::string& errmes);
