// The model's set structure inside the Solution and Equations files: set names, sizes and
// labels (STNM, "SSZ ", STLB), element statuses, names and start positions (ELST, the per-set
// "Eddd" records, STEL, ELAD), set types and subsets with their maps (STTP, SSLS, SSBS,
// SSIO, SSMS, SSMP), in either file style ("ha" headers, "4b" tag records followed by block
// records); the readers of the sets and of the sizes an Equations file needs; and the calls
// that write them from the run's tables onto the Equations file.
//
// Post-simulation sets and subsets: when the caller knows the flags and asks to ignore them
// (both flags true) and any set or subset is flagged "y", the sets flagged "n" are written
// alone, numbered 1, 2, 3 ... in set order, and every set number written is the new one.
//
// One-character fields (statuses, types, flags) are strings whose first character counts.
// Every failure ends the run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// STNM (names of 12), the sizes ("SSZ " in "ha", tagged "STSZ" in "4b") and STLB (labels of
// 80) of sets 1..numst; stpostsim holds dimstpostsim flags.
void wrsts(int32_t lunit, std::string_view writetype, int32_t mmnst, int32_t numst,
           std::span<const std::string> stnam, std::span<const int32_t> stsz, std::span<const std::string> stlb,
           bool knowpostsimsets, bool ignorepostsimsets, int32_t dimstpostsim, std::span<const std::string> stpostsim,
           std::string& errmes);

// ELST, in "4b" one "Eddd" record run per set of known elements (its names taken one set after
// another from the start of stel), STEL (names of 12, a header-array header in both styles)
// and, when writeelad, ELAD. stel holds mmel names; element k of set s is stel(elad(s)+k-1).
void wrstel(int32_t lunit, std::string_view writetype, int32_t mmnst, int32_t numst, std::span<const int32_t> stsz,
            std::span<const std::string> stelst, int32_t mmel, std::span<const std::string> stel,
            bool knowpostsimsets, bool ignorepostsimsets, int32_t dimstpostsim, std::span<const std::string> stpostsim,
            bool writeelad, std::span<const int32_t> elad, std::string& errmes);

// The subset tables of 1..numss subsets: small and big set numbers, offsets and map starts,
// and the map store (nssmp entries used of dssmp).
template <class I>
struct subset_tables {
    int32_t mmnss = 0;
    int32_t numss = 0;
    std::span<const int32_t> ssltsn;
    std::span<const int32_t> ssbgsn;
    std::span<const I> ssios;
    std::span<const I> ssmpst;
    I dssmp = 0;
    I nssmp = 0;
    std::span<const I> ssmp;
};

// STTP and the subset headers (SSLS, SSBS, SSIO, SSMS, SSMP in "ha"; "SSI1" with four blocks
// and "SSMP" in "4b"). ssz holds the sets' sizes (the kept subsets' maps are as long as their
// small sets); sspostsim holds dimsspostsim flags.
void wrssmp(int32_t lunit, std::string_view writetype, const subset_tables<int32_t>& ss, int32_t mmnst,
            int32_t numst, std::span<const std::string> sttp, std::span<const int32_t> ssz,
            bool knowpostsimsetssubsets, bool ignorepostsimsetssubsets, int32_t dimstpostsim,
            std::span<const std::string> stpostsim, int32_t dimsspostsim, std::span<const std::string> sspostsim,
            std::string& errmes);
// The same from 64-bit offsets, map starts and maps, each value narrowed to 32 bits first (a
// value beyond them ends the run).
void wrssmpi8(int32_t lunit, std::string_view writetype, const subset_tables<int64_t>& ss, int32_t mmnst,
              int32_t numst, std::span<const std::string> sttp, std::span<const int32_t> ssz,
              bool knowpostsimsetssubsets, bool ignorepostsimsetssubsets, int32_t dimstpostsim,
              std::span<const std::string> stpostsim, int32_t dimsspostsim, std::span<const std::string> sspostsim,
              std::string& errmes);

// Reads the names, sizes and labels back (at most mmnst sets, a capacity named dname in the
// report; the arrays hold at least mmnst entries). The style is the file's own unless
// knowreadtype. In "4b" a missing tag leaves avail false.
void rdsts(int32_t lunit, bool knowreadtype, std::string_view readtype, int32_t mmnst, std::string_view dname,
           bool& avail, int32_t& numst, std::span<std::string> stnam, std::span<int32_t> stsz,
           std::span<std::string> stlb, std::string& errmes);

// What an Equations file holds, so that its reader can size its arrays first: nvar variables
// with maxncp components at most, nvarstn argument sets (-1 without VCAR), numst sets (stav:
// their headers are there) and numstel element names (stelav: ELST is there), vcalav: VCAR and
// VCLB are there, ssinav: the subset tables are there (numss and nssmp -1 when not).
struct equations_file_sizes {
    int32_t nvar = 0;
    int32_t nvarstn = -1;
    int32_t maxncp = 0;
    bool stav = false;
    int32_t numst = 0;
    int32_t numstel = 0;
    bool stelav = false;
    bool vcalav = false;
    bool ssinav = false;
    int32_t numss = -1;
    int32_t nssmp = -1;
};
void rdneqsl(int32_t eqsun, bool knowreadtype, std::string_view readtype, equations_file_sizes& sizes,
             std::string& errmes);

// The Equations file's share of the run's set structure, from the model tables with the
// post-simulation sets and subsets left out: the sets and their elements with ELAD (before the
// condensed variables), the subsets (after the equation blocks), and VCTP of the condensed
// variables (last).
void write_equations_sets(int32_t eqsun, std::string_view style, std::string& errmes);
void write_equations_subsets(int32_t eqsun, std::string_view style, std::string& errmes);
// The run's subset tables (model tables and subset maps) as wrssmpi8 takes them.
subset_tables<int64_t> run_subset_tables();
void write_equations_variable_types(int32_t eqsun, std::string_view style, std::string& errmes);
