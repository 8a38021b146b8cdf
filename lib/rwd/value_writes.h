// The one road by which coefficient and variable values leave the program: to a header-array
// file, a text file, the terminal, the Display file or a caller's array (mgwcvva), with the
// subset chain of a restricted write (parse_subsets) and two short forms (mgwcuvv, mgccuvv).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace value_writes {

constexpr int32_t max_args = 15;    // arguments of a written item
constexpr int32_t max_steps = 60;   // subset steps of one write

using args15 = std::array<int32_t, max_args>;

// The caller arrays of the "arr-gaps"/"arr-nogaps" destinations: the single-precision array
// unless one of the two flags is set. Start positions count from 1.
struct caller_arrays {
    std::span<float> outarray;
    int64_t outarraystartpos = 1;
    bool copytooutarraydbl = false;
    std::span<double> outarraydbl;
    int64_t outarraydblstartpos = 1;
    bool copytooutintarray = false;
    std::span<int32_t> outintarray;
    int64_t outintarraystartpos = 1;
};

struct mgwcvva_args {
    std::string_view csvctp = "cs";  // "cs" coefficient, "vc" variable
    int32_t csvcno = 0;
    bool writeupdatedvalues = false;  // a coefficient's updated values
    std::string_view writeto;  // "har", "han", "txt", "ter", "dsp", "arr-gaps", "arr-nogaps"
    int32_t thiswrun = 0;      // unit of the file
    std::string_view headin;   // header ("har"/"han")
    std::string_view speclname;  // long name: blank the item's own, "%none%" none
    bool writetextarrayheading = false;
    std::string_view txoo = "row";  // text layout: "row", "col", "sse", "sso"
    std::string_view datsep = ",";
    bool neltx = false;  // no element labels on text writes ("NEL = yes ;")
    bool writereal = false;  // an integer coefficient may go to a real caller array
    caller_arrays arrays;
    bool usearginfo = false;  // restrict the write to argsetno/argeltno
    args15 argsetno{};
    args15 argeltno{};  // 0 a whole set, else one position
    bool ignorepostsimss = false;
    int32_t numsstouse = 0;
};

// The subset chain of one write.
struct subset_chain {
    args15 nssmap{};
    std::array<int64_t, max_steps> ssmpsk{};
    std::array<int32_t, max_steps> ssdecn{};
};

}  // namespace value_writes

void mgwcvva(const value_writes::mgwcvva_args& a, std::string& errmes);

// The chain from each written set (localargsetno) up to the argument's own set
// (fullargsetno); an element argument (localargeltno > 0) or the full set needs none. A set
// that is neither the full set nor a subset of it declared by one SUBSET statement stops
// with "E-Not a subset", the user's error (the sets come from the description files or a
// statement), with a line naming the argument, both sets and the item `csname`.
void parse_subsets(std::string_view csname, int32_t nind, value_writes::subset_chain& chain, bool ignorepostsimss,
                   int32_t localnumsstouse,
                   const value_writes::args15& localargeltno, const value_writes::args15& localargsetno,
                   const value_writes::args15& fullargsetno, std::string& errmes);

// The whole item: csvctp "cs", "vc" or "uc" (updated values of a coefficient), to "dsp",
// "han", "har", "ter" or "txt".
void mgwcuvv(std::string_view csvctp, int32_t csvcno, std::string_view writeto, int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             std::string& errmes);

// The whole item into a caller array; writeto "arr-gaps" or "arr-nogaps".
void mgccuvv(std::string_view csvctp, int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             bool writereal, const value_writes::caller_arrays& arrays, std::string& errmes);
