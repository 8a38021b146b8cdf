// Reading a header into a block of a caller's array: the storage is one long run with a
// block shape laid over it, a first position and a count in every dimension, and
// optionally subset maps or intertemporal offsets that place a dimension's values inside
// a bigger set. The header's labelling comes back in the records of ha_info_records.h,
// and for older callers in separate arrays. Also one value of such a block by its
// argument positions.
//
// Every block, subset-map position and start is checked against the caller's storage
// before anything is read: a block that does not fit ends the run as an internal error.
// Every other failure ends the run too; errmes is left blank.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "har/ha_info_records.h"

// Per-dimension sizes of a block (entries beyond the block 1).
using block_sizes = std::array<int64_t, 15>;

// The caller's storage: exactly one of the four targets is chosen. Each array is the
// whole run; its start position is the element (for characters: the character) where
// block element (1, 1, ...) lies.
struct block_target {
    bool readintosingle = false;
    std::span<float> singlearr;
    int64_t singlearrstpos = 1;
    bool readintodouble = false;
    std::span<double> doublearr;
    int64_t doublearrstpos = 1;
    bool readintoint = false;
    std::span<int32_t> intarr;
    int64_t intarrstpos = 1;
    bool readintochar = false;
    std::span<char> chararr;         // strings of lenstringsinmemory characters, one after another
    int64_t chararrstpos = 1;        // counted in characters
    int32_t lenstringsinmemory = 0;  // declared length of the strings in memory
    int32_t charstpos = 1;           // not used: strings are filled from character 1
    int32_t lenstringstoread = 0;    // characters read into each string
};

// The block laid over the storage: extents, the first position read and the number of
// values read in every dimension. The counts must agree with the header's sizes.
struct block_shape {
    block_sizes dimarray{};
    block_sizes stposarray{};
    block_sizes hmtoreadarray{};
};

// Subset maps of the model tables. nssmap(k) > 0: a chain of that many subset maps in
// dimension k; < 0: that many intertemporal offsets, added up; 0: none. ssdecn lists the
// subset numbers, dimension after dimension. ssmp, ssmpst and ssios are the model's
// stores, entry n being element n - 1 of the span.
struct block_subset_maps {
    std::array<int32_t, 15> nssmap{};
    std::span<const int32_t> ssdecn;
    std::span<const int64_t> ssmp;
    std::span<const int64_t> ssmpst;
    std::span<const int64_t> ssios;
};

// The full read. dumpv3data must be false (dumpunit is not used); readse is not used: the
// labelling is always returned. lname keeps its size and receives the long name;
// numdimonfile the header's number of dimensions (characters: without the string length).
void getv3hacessd(int32_t readunit, std::string_view header, const block_target& target, const block_shape& shape,
                  bool dumpv3data, int32_t dumpunit, const block_subset_maps& maps, bool report, std::string& lname,
                  int32_t& numdimonfile, bool readse, kvbas1_procedures::tphasetandeltinfo& thishasetandeltinfo,
                  kvbas1_procedures::tphabasicinfo& thishabasicinfo, std::string& errmes);

// getv3hacessd without the dump.
void getv3hacess(int32_t readunit, std::string_view header, const block_target& target, const block_shape& shape,
                 const block_subset_maps& maps, bool report, std::string& lname, int32_t& numdimonfile, bool readse,
                 kvbas1_procedures::tphasetandeltinfo& thishasetandeltinfo,
                 kvbas1_procedures::tphabasicinfo& thishabasicinfo, std::string& errmes);

// getv3hacess without subset maps.
void getv3hace(int32_t readunit, std::string_view header, const block_target& target, const block_shape& shape,
               bool report, std::string& lname, int32_t& numdimonfile, bool readse,
               kvbas1_procedures::tphasetandeltinfo& thishasetandeltinfo,
               kvbas1_procedures::tphabasicinfo& thishabasicinfo, std::string& errmes);

// Into an 8-byte real array, labelling discarded.
void getv3dvc(int32_t readunit, std::string_view header, const block_sizes& dimarray, std::span<double> doublearr,
              int64_t doublearrstpos, const block_sizes& stposarray, const block_sizes& hmtoreadarray, bool report,
              std::string& lname, std::string& errmes);

// Into sizechararray strings of lenstringsinmemory characters held one after another in
// chararr (chararrstpos counted in characters), labelling discarded.
void getv3cvc(int32_t readunit, std::string_view header, const block_sizes& dimarray, int64_t sizechararray,
              int64_t chararrstpos, int32_t lenstringsinmemory, int32_t charstpos, int32_t lenstringstoread,
              const block_sizes& stposarray, const block_sizes& hmtoreadarray, bool report, std::string& lname,
              std::string& errmes, std::span<char> chararr);

// The older separate arrays of a header's labelling. Texts keep their sizes (names are
// blank-filled or cut to them); stel holds mmel element names, one per entry.
constexpr std::size_t old_name_len = 12;
struct old_labelling {
    bool acdmkn = false;  // coefficient dimensions known
    int32_t acdim = 0;    // number of arguments
    std::string csname = std::string(old_name_len, ' ');
    bool stknow = false;  // set information known
    kvbas1_procedures::names15 rdstnm = blank_texts(old_name_len);  // set names
    std::array<int32_t, 15> stno{};                                  // set numbers 1, 2, ...
    kvbas1_procedures::names15 rdelst = blank_texts(1);              // argument statuses
    std::array<int32_t, 15> elno{};                                  // element numbers of "e" arguments
    std::array<int32_t, 15> rdelad{};                                // first element name of each set
    std::span<std::string> stel;                                     // element names
    kvbas1_procedures::names15 argeltnamearray = blank_texts(old_name_len);  // names of "e" arguments

    static kvbas1_procedures::names15 blank_texts(std::size_t n) {
        kvbas1_procedures::names15 a;
        a.fill(std::string(n, ' '));
        return a;
    }
};

// The vector targets of grdivce: exactly one is chosen; start positions from 1.
struct vector_targets {
    bool readintosinglevector = false;
    std::span<float> singlevector;
    int32_t singlevectorstartpos = 1;
    bool readintodoublevector = false;
    std::span<double> doublevector;
    int32_t doublevectorstartpos = 1;
    bool readintointegervector = false;
    std::span<int32_t> integervector;
    int32_t integervectorstartpos = 1;
};

// A header of the expected sizes expsizearray (15 entries) read whole into a vector; the
// labelling returned, and with readse converted into `old` (its stel holds mmel names).
// dname2 is not used.
void grdivce(int32_t readunit, std::string_view header, const vector_targets& vectors,
             std::span<const int32_t> expsizearray, bool report, std::string& lname,
             kvbas1_procedures::tphabasicinfo& thishabasicinfo,
             kvbas1_procedures::tphasetandeltinfo& thishasetandeltinfo, bool readse, old_labelling& old,
             std::string_view dname2, std::string& errmes);

// grdivce into a 4-byte or 8-byte real vector, without labelling (the integer target is
// not used).
void grdvc(int32_t readunit, std::string_view header, const vector_targets& vectors,
           std::span<const int32_t> expsizearray, bool report, std::string& lname, std::string& errmes);

// The labelling records as the older arrays, for arguments 1..mmargold (at most 15);
// the element names too when convertstel (old.stel.size() is their capacity mmel).
void convhaseteltinfotooldbits(const kvbas1_procedures::tphabasicinfo& thishabasicinfo,
                               const kvbas1_procedures::tphasetandeltinfo& thishasetandeltinfo, int32_t mmargold,
                               old_labelling& old, bool convertstel, std::string_view dname2, std::string& errmes);

// Room in the labelling record for maxlenseteltname x numseteltherei8 characters: a store
// at least that large stays as it is, a smaller one is replaced by a blank one.
void allocstelv3(const kvbas1_procedures::tphabasicinfo& thishabasicinfo,
                 kvbas1_procedures::tphasetandeltinfo& thishasetandeltinfo, std::string& errmes);

// The arrays of get1vria: exactly one is used.
struct value_arrays {
    bool usesinglearray = false;
    std::span<const float> singlearray;
    bool usedoublearray = false;
    std::span<const double> doublearray;
    bool useintarray = false;
    std::span<const int32_t> intarray;
};

// The value at argument positions argposarray(1..sizearrays) of an array of sizes
// dimarray(1..sizearrays), in the value of the used array's type (the others 0). Every
// position must lie within its dimension.
void get1vria(const value_arrays& arrays, int32_t sizearrays, std::span<const int32_t> dimarray,
              std::span<const int32_t> argposarray, float& singlevalue, double& doublevalue, int32_t& intvalue,
              std::string& errmes);

// The same at the linear position arrposition (from 1); dimarray holds the 15 sizes.
void get1vriap(const value_arrays& arrays, std::span<const int64_t> dimarray, int64_t arrposition,
               float& singlevalue, double& doublevalue, int32_t& intvalue, std::string& errmes);
