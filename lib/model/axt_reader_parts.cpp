#include "model/axt_reader_parts.h"

#include <string>
#include <string_view>

#include "model/axt_reader_io.h"
#include "tables/mrmgcom1.h"

namespace axt_reader_parts {

namespace {

constexpr std::string_view caller = "MGRXT1";

// RDCSN(r) = the first coefficient of the statement of the r-th READ.
void read_coefficients_of_reads(int32_t unit) {
    auto& v = mrmgcom1::vars();
    int64_t pos = 0;
    int32_t r = 0;
    for (int32_t s = 1; s <= v.numig; ++s) {
        if (v.ncsrig(s) < 0) return axt_read::refuse(caller, unit, "NCSR", "entry " + std::to_string(s) + " is negative");
        if (v.igtp(s) == "rd") {
            if (++r > v.rdcsn.size()) {
                return axt_read::refuse(caller, unit, "IGTP",
                                        "more READ statements than the " + std::to_string(v.rdcsn.size()) +
                                            " the tables hold");
            }
            if (pos + 1 > v.tcsrig || pos + 1 > v.csrig.size()) {
                return axt_read::refuse(caller, unit, "CSRI",
                                        "no coefficient for the READ of statement " + std::to_string(s));
            }
            v.rdcsn(r) = v.csrig(pos + 1);
        }
        pos += v.ncsrig(s);
    }
}

}  // namespace

void read_files(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numfl;
    if (n > 0) {
        // FLSM goes through the FLST column, which FLST then fills.
        axt_read::texts(caller, unit, "FLSM", v.flstat, n);
        for (int32_t i = 1; i <= n; ++i) v.flsm(i) = v.flstat(i) == "y";
        axt_read::texts(caller, unit, "FLTP", v.fltyp, n);
        axt_read::texts(caller, unit, "FLST", v.flstat, n);
        axt_read::texts(caller, unit, "FLFM", v.flfm, n);
        axt_read::texts(caller, unit, "FLLN", v.fllnam, n);
        axt_read::texts(caller, unit, "FLAN", v.flanam, n);
        axt_read::texts(caller, unit, "FLTO", v.fltoo, n);
        axt_read::texts(caller, unit, "FLSP", v.flspsp, n);
    }
    axt_read::texts(caller, unit, "FLUS", v.fludst, n + 1);
}

void read_reads(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numrd;
    if (n <= 0) return;
    axt_read::ints(caller, unit, "RDFN", v.rdfln, n);
    axt_read::matrix(caller, unit, "RDAG", v.rdarg, n);
    axt_read::matrix(caller, unit, "RDEI", v.rdseteltisin, n);
    axt_read::texts(caller, unit, "RDIN", v.rdinit, n);
    axt_read::texts(caller, unit, "RDHD", v.rdhd, n);
    axt_read::texts(caller, unit, "RDTP", v.rdtp, n);
    axt_read::texts(caller, unit, "RDLN", v.rdlnm, n);
    axt_read::texts(caller, unit, "RDIH", v.rdifheaderexists, n);
    read_coefficients_of_reads(unit);
}

void read_transfers(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numtr;
    if (n <= 0) return;
    axt_read::ints(caller, unit, "TRF1", v.trfln1, n);
    axt_read::ints(caller, unit, "TRF2", v.trfln2, n);
    axt_read::texts(caller, unit, "TRHD", v.trhd, n);
    axt_read::texts(caller, unit, "TRIH", v.trifheaderexists, n);
}

void read_writes(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numwr;
    if (n <= 0) return;
    axt_read::ints(caller, unit, "WRFN", v.wrfln, n);
    axt_read::texts(caller, unit, "WRHD", v.wrhd, n);
    axt_read::texts(caller, unit, "WRVL", v.wrvltp, n);
    axt_read::texts(caller, unit, "WRLN", v.wrln, n);
    axt_read::texts(caller, unit, "WRLB", v.wrlb, n);
    axt_read::matrix(caller, unit, "WRAG", v.wrarg, n);
    axt_read::matrix(caller, unit, "WREI", v.wrseteltisin, n);
    axt_read::ints(caller, unit, "WRCN", v.wrcsn, n);
    axt_read::texts(caller, unit, "WRTB", v.wrtabletype, n);
    axt_read::ints(caller, unit, "WRTN", v.numcvwritetable, n);

    int64_t total = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (v.wrtabletype(i) == "n") continue;
        if (v.numcvwritetable(i) < 0) {
            return axt_read::refuse(caller, unit, "WRTN", "entry " + std::to_string(i) + " is negative");
        }
        total += v.numcvwritetable(i);
        if (total > mrmgcom1::cvwritetable_entries) {
            return axt_read::refuse(caller, unit, "WRTN",
                                    "the tables of the WRITEs hold more than " +
                                        std::to_string(mrmgcom1::cvwritetable_entries) + " coefficients");
        }
    }
    v.totcvwritetable = static_cast<int32_t>(total);
    axt_read::ints(caller, unit, "WRCV", v.cvwritetable, v.totcvwritetable);

    // WRVR goes through the WRTP column, which WRTP then fills.
    axt_read::texts(caller, unit, "WRVR", v.wrtp, n);
    axt_read::flags_of(caller, v.wrtp, n, v.wrvar, "E-Unexpected WRTP value: ", true);
    axt_read::texts(caller, unit, "WRTP", v.wrtp, n);
    axt_read::texts(caller, unit, "WRMT", v.wrmaptp, n);
}

void read_displays(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numds;
    if (n <= 0) return;
    axt_read::texts(caller, unit, "DSLB", v.dslb, n);
    axt_read::matrix(caller, unit, "DSAG", v.dsarg, n);
    axt_read::matrix(caller, unit, "DSEI", v.dsseteltisin, n);
    axt_read::ints(caller, unit, "DSCN", v.dscsn, n);
}

}  // namespace axt_reader_parts
