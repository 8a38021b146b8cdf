/*
 * Fills a coefficient, or the block of it that a READ's arguments select, from a header-array or
 * text file. mgrdpcu obtains views of the storage, turns each argument into a start position, an
 * extent and a chain of subset maps, and flattens the storage into one linear span of the
 * coefficient's type. A text file then goes through read_text to rwrictxss; a header array goes to
 * getv3hacess, with mgcse checking the labelling afterwards. The chains of all arguments lie end
 * to end in one array, in argument order, and read_text walks them in that same order.
 */
#include "rwd/coefficient_reads.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/units.h"
#include "har/labelled_reads.h"
#include "model/array_utils.h"
#include "rwd/coefficient_text.h"
#include "rwd/set_element_checks.h"
#include "rwd/subset_relation.h"
#include "statements/coefficient_views.h"
#include "statements/statement_text.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

using statement_text::fatal;
using statement_text::name_of;

// One limit for all arguments of a READ together, not for each: it sizes ssdecn in mgrdpcu and
// ssmpsk in read_text, and is the bound handed to mrsmis.
constexpr int32_t max_steps = 60;

// A negative n counts as 0 and an n beyond the span yields the whole span, so subspan never gets a
// count past the end. The result can therefore be shorter than n.
template <class T>
std::span<T> first(std::span<T> s, int64_t n) {
    return s.subspan(0, std::min<std::size_t>(s.size(), static_cast<std::size_t>(std::max<int64_t>(n, 0))));
}

// The READ from a text data file: the chains of subset maps become positions in the model's
// map store (or intertemporal subset numbers), and the text layer places the values.
void read_text(const coefficient_reads::mgrdpcu_args& a, int32_t nind, const block_shape& shape,
               const std::array<int32_t, 15>& nssmap, std::span<const int32_t> ssdecn, const block_target& target,
               std::string& txoo, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    int32_t steps = 0;
    // The sign of an entry gives the kind of chain and its size the number of maps, hence the
    // absolute value: entries 2, 0 and -1 make 3 steps.
    for (int32_t k = 0; k < nind; ++k) steps += std::abs(nssmap[static_cast<std::size_t>(k)]);
    if (steps > max_steps) {
        statement_text::say("DimSSMPSK=" + std::to_string(max_steps) + ", Number of subset maps is " +
                            std::to_string(steps));
        return fatal("MGRDPCU", "E-DimSSMPSK in MGRDPCU is too small", termination::internal_error, errmes);
    }
    std::array<int64_t, max_steps> ssmpsk{};
    int32_t at = 0;
    // `at` runs on across the arguments and must not restart: with entries 2, 0 and -1, slots 0
    // and 1 belong to the first argument and slot 2 to the third.
    for (int32_t k = 0; k < nind; ++k) {
        const int32_t n = nssmap[static_cast<std::size_t>(k)];
        for (int32_t j = 0; j < std::abs(n); ++j, ++at) {
            const int32_t subset = ssdecn[static_cast<std::size_t>(at)];
            // A positive chain stores where the map starts, less one (a start of 41 becomes 40); a
            // negative chain keeps the subset number itself.
            ssmpsk[static_cast<std::size_t>(at)] = n > 0 ? t.ssmpst(subset) - 1 : subset;
        }
    }
    coefficient_text::coefficient_args r;
    auto& x = r.text;
    x.acttp = "r";
    x.actun = a.readunit;
    x.knosz = true;
    x.fixdim = false;
    x.csdim = nind;
    x.dimarray = shape.dimarray;
    x.stposarray = shape.stposarray;
    x.hmtoreadorwritearray = shape.hmtoreadarray;
    auto& v = x.values;
    v.usesinglearray = target.readintosingle;
    v.singlearray = target.singlearr;
    v.usedoublearray = target.readintodouble;
    v.doublearray = target.doublearr;
    v.useintarray = target.readintoint;
    v.intarray = target.intarr;
    v.usechararray = target.readintochar;
    v.chararray = target.chararr;
    v.lenstringsinmemory = target.lenstringsinmemory;
    v.charstpos = 1;
    v.lenstringstoreadorwrite = target.lenstringstoread;
    x.datsep = ",";
    x.solnfl = false;
    x.neltx = true;
    x.usesei = false;
    x.csname = " ";
    x.report = a.report;
    r.nssmap = nssmap;
    r.ssmpsk = std::span<const int64_t>(ssmpsk.data(), static_cast<std::size_t>(steps));
    bool doneok = true;
    rwrictxss(r, doneok, errmes);
    if (!doneok) return fatal("MGRDPCU", "E-Error from RWRI[C]TXSS", termination::ordinary_error, errmes);
    // Taken only after the transfer, since rwrictxss sets dftopt in the arguments it was given
    // while reading.
    fixed::assign(txoo, x.dftopt);
}

}  // namespace

// mgutp receives just the real and double records; the integer and character records go through
// their own initialisers, so the caller gets all four set up as it does from mgctp.
void mgutp4(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
            mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp, std::string& errmes) {
    mgutp(csno, cvrp, cvdp, errmes);
    mgbas1::mginitipv3(cvip, errmes);
    mgbas1::mginitcp(cscp, errmes);
}

// File type, storage kind, argument sets and coefficient type are all checked before the first
// value is placed, because both routes write straight into the coefficient's storage.
void mgrdpcu(const coefficient_reads::mgrdpcu_args& a, std::string& txoo, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRDPCU"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "MGRDPCU";
    fixed::assign(txoo, "");
    block_shape shape;
    // Dimensions past the last argument stay 1, so a product over the whole array, as rwrictxss
    // forms it, still equals the size of the block.
    shape.dimarray.fill(1), shape.stposarray.fill(1), shape.hmtoreadarray.fill(1);
    block_subset_maps maps;
    std::array<int32_t, max_steps> ssdecn{};

    if (a.filetype != "h" && a.filetype != "t") {
        return fatal(caller, "E-Unexpected FileType: " + std::string(a.filetype), termination::internal_error, errmes);
    }
    auto& t = mrmgcom1::vars();
    const int32_t cs = a.csno;
    mgbas1::tpcsvcrpointers cvrp;
    mgbas1::tpcsvcdpointers cvdp;
    mgbas1::tpcsvcipointers cvip;
    mgbas1::tpcscpointers cscp;
    if (a.actp == "cs") {
        // Storage is allocated on first use, and this has to come before mgctp takes the views of
        // it.
        if (!t.csisallocated(cs)) mgal1c(cs, errmes);
        mgctp(cs, cvrp, cvdp, cvip, cscp, errmes);
    } else if (a.actp == "uc") {
        mgutp4(cs, cvrp, cvdp, cvip, cscp, errmes);
    } else {
        return fatal(caller, "E-Unexpected ACTP: " + std::string(a.actp), termination::internal_error, errmes);
    }
    int32_t pointerdim = 1;
    mgptrdim("cs", cs, pointerdim, errmes);

    const int32_t nind = t.csnind(cs);
    // The READ's argument arrays hold max_args entries, so this must precede the loop that indexes
    // them by argument.
    if (nind > coefficient_reads::max_args) {
        return fatal(caller, "E-MMCSARG too small", termination::internal_error, errmes);
    }
    int32_t ssdcsk = 0;
    for (int32_t k = 0; k < nind; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const int32_t own = t.csstn(t.csstnp(cs) + k);
        shape.dimarray[kk] = t.csdim(cs)[kk];
        // A fixed element keeps extent 1 and gets no subset chain. For a 5 by 4 coefficient read
        // at element 3 of its second argument, the starts are 1 and 3 and the extents 5 and 1.
        if (a.rdargeltno[kk] != 0) {
            shape.stposarray[kk] = a.rdargeltno[kk];
            continue;
        }
        const int32_t rdset = a.rdargsetno[kk];
        shape.hmtoreadarray[kk] = t.ssz(rdset);
        bool answer = false;
        int32_t level = 0;
        // ssdcsk is the number of chain entries already used by earlier arguments; adding level
        // after each search makes the next chain follow directly.
        mrsmis(rdset, own, !a.doingpostsim, t.numss, answer, level, max_steps, "DSSDECN", ssdcsk, ssdecn,
               subset_search::single_statements, errmes);
        if (!answer) {
            statement_text::say("RDArgSetNo set is \"" + name_of(t.stnam(rdset)) + "\" " + std::to_string(rdset) +
                                ", CS set is \"" + name_of(t.stnam(own)) + "\" " + std::to_string(own));
            // The table file's READ argument sets (RDAG) are not checked against the
            // coefficient's when it is read: a damaged table file, the user's to replace.
            statement_text::say(" %% Header 'RDAG' of the auxiliary table file: argument " + std::to_string(k + 1) +
                                " of the READ of '" + name_of(t.csnam(cs)) + "' ranges over set '" +
                                name_of(t.stnam(rdset)) + "', which is no subset of the coefficient's set '" +
                                name_of(t.stnam(own)) + "'.");
            return fatal(caller, "E-Expect subset", termination::reached_by_input, errmes);
        }
        // The sign carries the set's type along with the chain length: positive for type "n",
        // negative otherwise. A level of 0 means no map is needed.
        maps.nssmap[kk] = t.sttp(rdset) == "n" ? level : -level;
        ssdcsk += level;
    }

    const char type = t.cstp(cs).empty() ? ' ' : t.cstp(cs)[0];
    if (type != 'r' && type != 'i' && type != 's') {
        return fatal(caller, "E-What is happening here?", termination::internal_error, errmes);
    }
    // This is the size of the full coefficient, not of the part read: a 5 by 4 coefficient gives
    // 20 even when 5 values come in, because the start positions count within the whole array.
    int64_t total = 1;
    for (int32_t k = 0; k < nind; ++k) total *= shape.dimarray[static_cast<std::size_t>(k)];

    if (a.filetype == "t") {
        if (type == 's' && pointerdim != 1) {
            return fatal(caller, "E-Expect PointerDim=1 when are reading into char", termination::internal_error,
                         errmes);
        }
        if (pointerdim > 10) {
            return fatal(caller, "E-Not implemented for NIND>10 [text case]", termination::internal_error, errmes);
        }
    } else if (pointerdim < 1 || pointerdim > 8) {
        return fatal(caller, "E-Expect NIND at most 7", termination::internal_error, errmes);
    }
    std::span<float> reals;
    std::span<double> doubles;
    std::span<int32_t> ints;
    array_utils::flatten_ptr_array(cvrp, cvdp, cvip, reals, doubles, ints, pointerdim);
    block_target target;
    // The type was checked above, so exactly one of the four flags below becomes true; rwrictxss
    // stops the run on any other number.
    const bool usedoublec = mgbas1::vars().usedoublec;
    target.readintosingle = type == 'r' && !usedoublec;
    target.readintodouble = type == 'r' && usedoublec;
    target.readintoint = type == 'i';
    target.readintochar = type == 's';
    if (target.readintosingle) target.singlearr = first(reals, total);
    if (target.readintodouble) target.doublearr = first(doubles, total);
    if (target.readintoint) target.intarr = first(ints, total);
    if (target.readintochar) {
        const int32_t chlen = t.cschlen(cs);
        const auto& v = cscp.pcvalues1;
        // The span is counted in characters, not strings: 20 strings of length 12 need 240. A null
        // data pointer gives an empty span.
        target.chararr = first(std::span<char>(v.data, static_cast<std::size_t>(v.data ? v.extent(1) : 0)), total * chlen);
        target.lenstringsinmemory = chlen;
        target.lenstringstoread = chlen;
    }
    // The text route ends here and sets txoo itself; the header-array route leaves it blank as
    // assigned at the start.
    if (a.filetype == "t") return read_text(a, nind, shape, maps.nssmap, ssdecn, target, txoo, errmes);
    // The header-array reader gets the chain of subset numbers together with the map store and its
    // start table, where read_text looks the starts up beforehand.
    maps.ssdecn = ssdecn;
    maps.ssmp = pvinc6::vars().ssmp.store();
    maps.ssmpst = t.ssmpst.store();
    maps.ssios = t.ssios.store();

    std::string lname(1024, ' ');
    int32_t numdimonfile = 0;
    kvbas1_procedures::tphasetandeltinfo labelling;
    kvbas1_procedures::tphabasicinfo basic;
    getv3hacess(a.readunit, a.header, target, shape, maps, a.report, lname, numdimonfile, true, labelling, basic,
                errmes);
    bool ok = true;
    // The check needs the labelling and basic records that were passed through getv3hacess, so it
    // follows the read; by then the values are already in the coefficient.
    mgcse(a.chstel, a.header, units::file_name(a.readunit), cs, a.rdargsetno, a.rdargeltno,
          std::span<const int64_t>(shape.hmtoreadarray.data(), 7), labelling, basic, ok, errmes);
}
