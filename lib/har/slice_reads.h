// One slice of a labelled real header: the values that belong to one named element of
// one of the header's sets (the column of one region, say), found by the element's name.
// A request that cannot be met is explained to the caller, not fatal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Reads the slice of `element` (trailing blanks ignored, letter case too) into `array`
// (dimarr = array.size() values) from position arrst as 4-byte reals. With knowslicedim
// only dimension slicedim is searched, otherwise every dimension and slicedim returns the
// one found. nels (maxdim = nels.size() entries) gets the slice's sizes, 1 beyond the
// header's dimensions; lname the long name. sliceok is false when the slice was not read:
// mes then explains why, or okbutnotroomtoread says that it does not fit the array. dname,
// report and errmes are not used. A header missing from the file ends the run.
void gtrslc(int32_t unit, std::string_view header, std::string_view element, int32_t& slicedim, bool knowslicedim,
            std::span<float> array, std::string_view dname, int32_t arrst, std::span<int32_t> nels,
            std::string& lname, bool report, bool& sliceok, bool& okbutnotroomtoread, std::string& mes,
            std::string& errmes);
