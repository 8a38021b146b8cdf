// Sizes the model's tables of READ, WRITE and DISPLAY statements and of logical files for a
// test, every entry blank; the test then fills in the entries it needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "driver/statement_dispatch.h"
#include "files/sequential_files.h"
#include "runfiles/data_files.h"
#include "tables/mrmgcom1.h"

namespace statement_tables {

// numig statements, all to be done, none done yet.
inline void size_statements(int32_t numig) {
    auto& m = mrmgcom1::vars();
    m.numig = m.mmnig = numig;
    m.igtp.assign(numig, "  ");
    m.igtbn.assign(numig, 0);
    m.doig.assign(numig, "y");
    m.igpostsim.assign(numig, "n");
    m.igdone.assign(numig, false);
}

inline void size_reads(int32_t nrd) {
    auto& m = mrmgcom1::vars();
    m.numrd = m.mmnrd = nrd;
    m.rdcsn.assign(nrd, 0), m.rdfln.assign(nrd, 0), m.rdhd.assign(nrd, "    ");
    m.rdinit.assign(nrd, "y"), m.rdtp.assign(nrd, " "), m.rdifheaderexists.assign(nrd, "n");
    m.rdarg.assign(nrd, {}), m.rdseteltisin.assign(nrd, {}), m.rdlnm.assign(nrd, fixed::blanks(70));
}

inline void size_writes(int32_t nwr) {
    auto& m = mrmgcom1::vars();
    m.numwr = m.mmnwr = nwr;
    m.wrcsn.assign(nwr, 0), m.wrfln.assign(nwr, 0), m.wrhd.assign(nwr, "    "), m.wrln.assign(nwr, fixed::blanks(70));
    m.wrarg.assign(nwr, {}), m.wrseteltisin.assign(nwr, {}), m.wrvar.assign(nwr, false), m.wrtp.assign(nwr, " ");
    m.wrmaptp.assign(nwr, " "), m.wrtabletype.assign(nwr, "n"), m.wrlb.assign(nwr, fixed::blanks(80));
}

// Logical files of the given actual names, all new, in form `form`, row order.
inline void size_files(const std::vector<std::string>& names, const std::string& form) {
    auto& m = mrmgcom1::vars();
    const auto nfl = static_cast<int32_t>(names.size());
    m.numfl = m.mmnfl = nfl;
    m.flfm.assign(nfl, form), m.fltoo.assign(nfl, "row"), m.flspsp.assign(nfl, ","), m.flrls.assign(nfl, 0);
    m.fltyp.assign(nfl, "new");
    m.afn.assign(nfl, mrmgcom1::blank_array<mrmgcom1::max_actual_files>(512));
    m.afs.assign(nfl, mrmgcom1::blank_array<mrmgcom1::max_actual_files>(1));
    m.fllnam.assign(nfl, "");
    for (int32_t f = 1; f <= nfl; ++f) {
        m.afn(f)[0] = fixed::make(names[static_cast<std::size_t>(f - 1)], 512);
        m.fllnam(f) = names[static_cast<std::size_t>(f - 1)];  // the logical name as the actual one
    }
}

// Blank labels of sets and coefficients, no element-name headers, every coefficient of size 1.
inline void blank_labels() {
    auto& m = mrmgcom1::vars();
    m.stelhd.assign(m.numst, "    ");
    m.stlb.assign(m.numst, fixed::blanks(80));
    m.cslb.assign(m.numcs, fixed::blanks(80));
    m.cssize.assign(m.numcs, 1);
}

// The read and write units of a pass taken from the pool, both for file statement 1, and the
// statements echoed, as a pass that does the reads and writes has them.
inline void take_run_units(std::string& errmes) {
    kvunit("new", data_files::run_units().rdun, errmes);
    kvunit("new", data_files::run_units().wrun, errmes);
    data_files::run_units().rdfsno = data_files::run_units().wrfsno = 1;
    mgrun1::dispatch().echo1 = true;
}

}  // namespace statement_tables
