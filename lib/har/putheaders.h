// Writing a model array, or a rectangular block of one, as a header of an open
// header-array file with its long name, coefficient name and set/element labelling; or
// copying the block into another array instead. The header's parts are registered in the
// file index and written by the header writer, which chooses the layout.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "har/ha_info_records.h"

namespace putheaders {

// A block of a single-precision array of up to seven dimensions with its labelling.
// Every caller passes writse, acdmkn and stknow true.
struct put7re_args {
    int32_t unitnr = 0;
    std::string_view header;
    std::span<const float> arr;               // the source's values, column-major
    std::span<const int64_t> dimarr;          // extents of the source's 7 dimensions
    std::span<const int64_t> stposarray;      // first position of the block, 7 dimensions
    std::span<const int64_t> hmtowritearray;  // count of the block, 7 dimensions
    bool writse = true;                       // register the set/element labelling
    bool acdmkn = true;                       // not used
    int32_t acdim = 0;                        // labelled dimensions
    std::string_view csname;                  // coefficient name
    bool stknow = true;                       // not used: every header is labelled
    int32_t ddset = 0;                        // entries of elno and elad used
    std::span<const std::string> stname;      // set name of each labelled dimension
    std::string_view stelst;                  // per dimension "k", "u" or "e"
    std::span<const int32_t> elno;            // element number of an "e" dimension
    std::span<const int32_t> elad;            // position in stel of a dimension's first name
    int32_t mmel = 0;                         // element names in stel
    std::span<const std::string> stel;        // element names, all of one length
    std::string_view lname;                   // long name
    bool report = false;                      // print the echo line
};

void put7re(const put7re_args& a, std::string& errmes);

// The general writer. Exactly one source (writefrom...) is set; at most one copy target
// (copyto...) may be set, and then the block is copied there and nothing is written.
// Arrays are spans whose sizes are those of the sources and targets. Per-dimension
// vectors have 15 entries (at least numdims).
struct putv3haess_args {
    int32_t unitnr = 0;
    std::string_view header;

    bool copytooutarray = false;
    std::span<float> outarray;
    int64_t outarraystartpos = 1;
    bool copytooutarraydbl = false;
    std::span<double> outarraydbl;
    int64_t outarraydblstartpos = 1;
    bool copytooutintarray = false;
    std::span<int32_t> outintarray;
    int64_t outintarraystartpos = 1;
    std::string_view copystyle = "gaps";      // "gaps" or "nogaps"
    std::span<const int64_t> outarraydims;    // extents of the copy target

    int32_t numdims = 0;
    std::span<const int64_t> dimarray;  // extents of the source

    bool writefromsingle = false;
    std::span<const float> singlearr;
    bool writefromdouble = false;
    std::span<const double> doublearr;
    bool writefromint = false;
    std::span<const int32_t> intarr;
    bool writefromchar = false;
    int32_t lenstringsinmemory = 0;  // characters of each string of chararr
    int32_t charstpos = 1;           // not used
    int32_t lenstringstowrite = 0;   // leading characters of each string written
    std::span<const char> chararr;   // the strings, one after another

    bool writeassingle = false;  // write a double source as single precision
    bool writeas2r = false;      // not used

    std::span<const int64_t> stposarray;      // first positions of the block
    std::span<const int64_t> hmtowritearray;  // counts of the block

    // Subset maps (nssmap > 0) and intertemporal shifts (nssmap < 0) per dimension.
    std::span<const int32_t> nssmap;
    std::span<const int32_t> ssdecn;
    std::span<const int64_t> ssmp;
    std::span<const int64_t> ssmpst;
    std::span<const int64_t> ssios;

    bool writse = false;  // register the labelling of hsei
    const kvbas1_procedures::tphasetandeltinfo* hsei = nullptr;
    std::string_view lname;
    bool report = false;
};

void putv3haess(const putv3haess_args& a, std::string& errmes);

}  // namespace putheaders
