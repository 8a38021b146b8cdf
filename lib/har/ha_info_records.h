// The plain records through which routine-style callers learn about a header: its basic
// facts (name, type code, sizes, long name) and its labelling (coefficient name, the set
// or element of every argument, and the element names), with their small operations.
// The per-unit header-array flag (setkvishafile, getkvishafile) lives in base/kvbas1_variables.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvbas1_procedures {

constexpr int32_t max_args = 15;   // arguments (dimensions) of a header
constexpr std::size_t name_len = 40;  // names in these records

using names15 = std::array<std::string, max_args>;

inline names15 blank_names() {
    names15 n;
    n.fill(std::string(name_len, ' '));
    return n;
}

// Labelling of a header; the first `coeffdim` entries of each per-argument field count.
struct tphasetandeltinfo {
    bool coeffdimknown = false;
    int32_t coeffdim = -1;
    std::string csname = std::string(name_len, ' ');
    bool setinfoknown = false;
    names15 setnames = blank_names();
    std::array<char, max_args> argstatus = filled(' ');  // k, u, e
    std::array<int64_t, max_args> argelad{};  // k, e: 1-based name position in stel; u: 0
    int32_t numsetargwitheltshere = -1;
    std::array<int64_t, max_args> argelno{};  // e: element number within its set
    int32_t numargwhichareelements = -1;
    names15 argeltnames = blank_names();      // j: name of the j-th "e" argument
    // The element store: numstringsinstel names of lenstringsinstel characters, one
    // after another; absent until allocated.
    std::optional<std::vector<char>> stel;
    int64_t totalsizestel = 0;
    int64_t numstringsinstel = -1;
    int32_t lenstringsinstel = -1;
    std::string coeffplusargsasstring = std::string(128, ' ');

private:
    static std::array<char, max_args> filled(char c) {
        std::array<char, max_args> a;
        a.fill(c);
        return a;
    }
};

// Basic facts of a header.
struct tphabasicinfo {
    std::string header = std::string(name_len, ' ');
    std::string datatype = std::string(2, ' ');  // two-character type code
    std::string stmeth = std::string(4, ' ');    // FULL or SPSE
    int32_t numdims = 0;
    std::array<int64_t, max_args> sizearrayi8 = ones();  // 1 beyond numdims
    int64_t totalarraysizei8 = 0;
    std::string longname = std::string(1024, ' ');
    int32_t stringlength = 0;
    int32_t haversioninteger = 0;  // 1 or 3
    bool knownumsetandelt = false;
    int32_t maxlenseteltname = 0;
    int64_t numseteltherei8 = 0;

private:
    static std::array<int64_t, max_args> ones() {
        std::array<int64_t, max_args> a;
        a.fill(1);
        return a;
    }
};

// Resets the record; an allocated element store stays and `totalsizestel` becomes its size.
void inithasetandeltinfo(tphasetandeltinfo& thishasetandeltinfo, std::string& errmes);

// Copies the record; the element store only when `copystel`.
void copyhasetandeltinfo(const tphasetandeltinfo& oldhasetandeltinfo, bool copystel,
                         tphasetandeltinfo& newhasetandeltinfo, std::string& errmes);

// The display text, for example VA(COM,REG), cut to the size of `coeffplusargsasstring`.
void workoutcoeffplusargsasstring(const tphasetandeltinfo& thishasetandeltinfo, std::string& coeffplusargsasstring,
                                  std::string& errmes);

// Some size (or the total) exceeds the largest 4-byte integer.
bool hasizebiggerthani4(const tphabasicinfo& thishabasicinfo, std::string& errmes);
// The element store holds more characters than the largest 4-byte integer.
bool haeltsizebiggerthani4(const tphasetandeltinfo& thishasetandeltinfo, std::string& errmes);

// Prints the record, or an element store, to the terminal and log.
void dumphaseteltinfo(std::string_view startmessage, const tphasetandeltinfo& thishasetandeltinfo,
                      std::string& errmes);
void dumphaseteltinfostel(int64_t numstrings, int32_t lenstrings, const std::vector<char>& stel, std::string& errmes);

}  // namespace kvbas1_procedures
