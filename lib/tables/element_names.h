// Names of single components for messages and reports: the argument list of a component,
// the full name of a variable component from its component number, the set/element
// string of a header or statement (%1, %2 for arguments that run over a table), the
// size text of an array (3x4x5), and the two forms of an element name.
// The set and variable tables are read from the model tables passed in (normally
// mrmgcom1::vars() and pvinc3::vars()); set and element numbers are 1-based.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/mrmgcom1.h"

// Argument-list text of one component: element names of sets whose names are known
// (stelst "k"), else element numbers; "(a,b)" for two or more arguments, "a" for one, "1"
// for none. sep is inserted whole; addquo encloses names in double quotes.
void kvatc2(int32_t narg, const std::vector<int32_t>& arg, const std::vector<int32_t>& argset,
            const mrmgcom1::variables& model, const pvinc3::variables& store, std::string_view sep,
            bool addquo, std::string& chr, int32_t& lchar, std::string& errmes);

// As kvatc2 for the caller's element store: names of up to 40 characters
// (lenstringsinstel), element positions argpos, elad(S) the store position of set S's
// first name. usesetandeltinfo false shows every element by its number; status "e" takes
// the next name of argeltnamarray (only with useargeltnam). kvatc3i8 works in 64 bits.
void kvatc3i4(int32_t narg, const std::vector<int32_t>& argposi4, bool usesetandeltinfo,
              const std::vector<int32_t>& argset, const std::vector<std::string>& stelst,
              const std::vector<int32_t>& eladi4, int32_t lenstringsinstel,
              const std::vector<std::string>& stel, std::string_view sep, bool addquo, bool useargeltnam,
              const std::vector<std::string>& argeltnamarray, std::string& chr, int32_t& lchar,
              std::string& errmes);
void kvatc3i8(int32_t narg, const std::vector<int64_t>& argposi8, bool usesetandeltinfo,
              const std::vector<int32_t>& argset, const std::vector<std::string>& stelst,
              const std::vector<int64_t>& eladi8, int32_t lenstringsinstel,
              const std::vector<std::string>& stel, std::string_view sep, bool addquo, bool useargeltnam,
              const std::vector<std::string>& argeltnamarray, std::string& chr, int32_t& lchar,
              std::string& errmes);

// name(elt1,elt2,...) of component cmpno of variable vcno.
void kvcta2(int32_t vcno, int32_t cmpno, const mrmgcom1::variables& model, const pvinc3::variables& store,
            std::string_view sep, bool addquo, std::string& chr, int32_t& lchar, std::string& errmes);
// The same for a variable of another table (the condensed variables, say): its name and
// its argument sets.
void component_text(std::string_view vcnam, std::span<const int32_t> argsets, int32_t cmpno,
                    const mrmgcom1::variables& model, const pvinc3::variables& store, std::string_view sep,
                    bool addquo, std::string& chr, int32_t& lchar, std::string& errmes);

// Positions arg(1..narg) of component cmpno of an object whose arguments have the sizes
// setsz(1..narg), the first argument running fastest.
void kvcnta(int32_t cmpno, int32_t narg, const std::vector<int32_t>& setsz, std::vector<int32_t>& arg,
            std::string& errmes);

// Set/element string "(REG,"food",%1)": element 0 gives the set name, a negative element
// %1, %2... in order, a named element its quoted name, another its number. Only the first
// character of sep is used.
void kvses3(int32_t actdim, std::string_view sep, const std::vector<int32_t>& stnarray,
            const std::vector<int32_t>& elnarray, const mrmgcom1::variables& model,
            const pvinc3::variables& store, std::string& sech, int32_t& lsech, std::string& errmes);
void kvses3i8(int32_t actdim, std::string_view sep, const std::vector<int32_t>& stnarray,
              const std::vector<int64_t>& elnarray, const mrmgcom1::variables& model,
              const pvinc3::variables& store, std::string& sech, int32_t& lsech, std::string& errmes);
// kvses3 for at most 7 arguments.
void kvses2(int32_t actdim, std::string_view sep, const std::array<int32_t, 7>& stn,
            const std::array<int32_t, 7>& eln, const mrmgcom1::variables& model,
            const pvinc3::variables& store, std::string& sech, int32_t& lsech, std::string& errmes);

// Size text "3x4x5" of an array. A negative acdim is replaced by the number of dimensions
// that count (trailing sizes of 1 or below 0 dropped); 0 dimensions give "1". chr grows when
// it is too short for the text; the text is chr(1:lchar).
void kvcxsz2(int32_t& acdim, const std::array<int32_t, 7>& d, std::string& chr, int32_t& lchar,
             std::string& errmes);
// As kvcxsz2 with acdim unchanged and 0..7.
void kvcxsz(int32_t acdim, const std::array<int32_t, 7>& d, std::string& chr, int32_t& lchar,
            std::string& errmes);
// Up to 15 64-bit sizes.
void kvcxsz2i8(int32_t& acdim, const std::array<int64_t, 15>& dimarray, std::string& chr, int32_t& lchar,
               std::string& errmes);
// Any number of sizes (sizearray.size() of them).
void kvcxsz3(int32_t& acdim, const std::vector<int32_t>& sizearray, std::string& chr, int32_t& lchar,
             std::string& errmes);

// The short and long forms of an element name "short:::long", "ab::cd" (long "ab:cd") or
// a plain name (short: its first characters), each cut to its target's size.
void gshlngelt(std::string_view stringtoparse, std::string& shorteltname, std::string& longeltname,
               std::string& errmes);
