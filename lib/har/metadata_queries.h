// Questions about the headers of an open header-array file, answered from its index
// without reading data: type, dimensions, number of values, long name and labelling of
// one header, the names of all headers, and whether required sizes match those found.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kvbas1_procedures {
struct tphabasicinfo;
}

// Sizes of 15 dimensions: entry k the size of dimension k, 1 beyond the header's own.
using size_array4 = std::array<int32_t, 15>;
using size_array8 = std::array<int64_t, 15>;

// Type letter, dimensions, number of values (strings for character data), basic record
// and string length of the header's data. findheaderfirst and backspaceatend have no
// effect. With knowtp the letter found must be exdatatp1 ("r" and "d" match each other).
// founddatatp1 is one character.
void hahmdv3(int32_t thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend, bool knowtp,
             char exdatatp1, char& founddatatp1, int32_t& numdim, size_array8& dimsz, int64_t& totalhere,
             kvbas1_procedures::tphabasicinfo& thishabasicinfo, int32_t& lenstrings, std::string& errmes);

// As hahmdv3 in 4-byte sizes, "d" reported as "r". A size or count beyond 4 bytes ends
// the run rather than being cut.
void hahmd7(int32_t thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend, bool knowtp,
            char exdatatp1, char& founddatatp1, int32_t& numdim, size_array4& dimsz, int32_t& totalhere,
            std::string& errmes);

// The number of values of the header.
void hahmd0(int32_t thisunit, std::string_view thisheader, int32_t& ndata, std::string& errmes);
void hahmd1(int32_t unit, std::string_view header, int32_t& ndata, std::string& errmes);

// The names of the headers of a header-array file (ishafile) or the 4-character names of
// the header records of a sequential header file, and their number; with counto only the
// number. Entries of `head` keep their size, which must be at least 40 when names are wanted.
void lsthd2(int32_t unit, bool counto, bool ishafile, int32_t mmhead, std::string_view dname,
            std::span<std::string> head, int32_t& nhead, std::string& errmes);

// Do the required sizes rqsz match the fldim sizes flsz found? perfm: exactly; szok: up
// to dimensions of size 1. A mismatch is explained on the terminal (dataslicestring
// names the thing); errmes is left alone.
void kvchmd2(const size_array4& rqsz, int32_t fldim, const size_array4& flsz, std::string_view dataslicestring,
             bool& szok, bool& perfm, std::string& errmes);
void kvchmd(const size_array4& rqsz, int32_t fldim, const size_array4& flsz, bool& szok, bool& perfm,
            std::string& errmes);
// The 8-byte forms first set flsz beyond fldim to 1.
void kvchmd2i8(const size_array8& rqsz, int32_t fldim, size_array8& flsz, std::string_view dataslicestring,
               bool& szok, bool& perfm, std::string& errmes);
void kvchmdi8(const size_array8& rqsz, int32_t fldim, size_array8& flsz, bool& szok, bool& perfm,
              std::string& errmes);
