/*
 * Writes the values of one coefficient or variable to a header array file, a display, a text file,
 * the terminal or an array of the caller. The two entry routines at the end check their own
 * destinations, fill one argument record and hand it to mgwcvva. That routine first describes the
 * item (shape, storage, names), then lets parse_subsets link the sets asked for to the item's own
 * sets, and finally passes start positions, counts and chains to one of three writers. Failures
 * travel in errmes: a stop may return, so the text is tested before the results of a step are
 * used.
 */
#include "rwd/value_writes.h"

#include <algorithm>
#include <span>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "har/putheaders.h"
#include "model/argument_sets.h"
#include "model/array_utils.h"
#include "rwd/coefficient_reads.h"
#include "rwd/coefficient_text.h"
#include "rwd/display_blocks.h"
#include "rwd/set_element_checks.h"
#include "rwd/subset_relation.h"
#include "statements/array_headings.h"
#include "statements/coefficient_views.h"
#include "statements/statement_text.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

using statement_text::fatal;
using statement_text::name_of;
using value_writes::args15;
using value_writes::max_args;
using value_writes::max_steps;

constexpr std::size_t long_name_len = 1024;
// The header, display and text routes all refuse an item whose storage has more dimensions than
// this.
constexpr int32_t max_pointer_dims = 9;

// What is written: the item's shape, its storage and its names.
struct item {
    int32_t nind = 0;
    std::array<int64_t, max_args> dimarray{};
    // The sets the item is declared over. They stay as they are when the write ranges over smaller
    // sets, and the subset chains end at them.
    args15 fullsets{};
    std::string name;
    char type = 'r';  // r, i, s
    // At most one of the two is set, and neither for integers and strings, where type decides.
    bool single = false, dbl = false;
    // Characters per string; it stays 0 unless the type is s.
    int32_t chlen = 0;
    // Views of the item's storage, filled by the describe routines. Which of them counts follows
    // from single, dbl and type.
    mgbas1::tpcsvcrpointers cvrp;
    mgbas1::tpcsvcdpointers cvdp;
    mgbas1::tpcsvcipointers cvip;
    mgbas1::tpcscpointers cscp;
};

bool is_arr(std::string_view dest) { return dest == "arr-gaps" || dest == "arr-nogaps"; }

// Fills the item from the coefficient tables. Each failed test returns at once because fatal can
// come back; the caller then sees the E at the start of errmes. With copy_real the values must go
// to a real or double array, which rules out some types.
void describe_coefficient(const value_writes::mgwcvva_args& a, bool copy_real, item& it, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    const int32_t cs = a.csvcno;
    if (cs < 1 || cs > t.numcs) return fatal("MGWCVVA", "E - csno out of range", termination::internal_error, errmes);
    // Updated values are taken only for a real coefficient whose postsim flag is n and whose
    // csiufm flag is y.
    if (a.writeupdatedvalues) {
        if (t.cspostsim(cs) != "n") {
            return fatal("MGWCVVA", "E-Write for updated postsim /= n", termination::internal_error, errmes);
        }
        if (t.csiufm(cs) != "y") {
            return fatal("MGWCVVA", "E-Write for updated without formula", termination::internal_error, errmes);
        }
        if (t.cstp(cs) != "r") return fatal("MGWCVVA", "E-Write for updated not real", termination::internal_error, errmes);
    }
    it.nind = t.csnind(cs);
    for (int32_t i = 0; i < it.nind; ++i) {
        it.dimarray[static_cast<std::size_t>(i)] = t.csdim(cs)[static_cast<std::size_t>(i)];
        // The sets of a coefficient's arguments stand next to each other in one shared list: with
        // csstnp 40 and two arguments they are entries 40 and 41.
        it.fullsets[static_cast<std::size_t>(i)] = t.csstn(t.csstnp(cs) + i);
    }
    it.name = t.csnam(cs);
    // An empty type becomes a blank, which the test for a copy to reals refuses along with other
    // unknown types.
    it.type = t.cstp(cs).empty() ? ' ' : t.cstp(cs)[0];
    // The precision of real coefficients is one setting for the whole program, not a property of
    // the coefficient.
    it.single = it.type == 'r' && !mgbas1::vars().usedoublec;
    it.dbl = it.type == 'r' && mgbas1::vars().usedoublec;
    if (it.type == 's') it.chlen = t.cschlen(cs);
    // An integer coefficient passes when the caller set writereal. The result matters only under
    // copy_real; other destinations take integers and strings as well.
    const bool refused = it.type == 's' || (it.type == 'i' && !a.writereal) || (it.type != 'r' && it.type != 'i');
    // Strings are singled out because the user's own input can lead here, so a message names the
    // coefficient. The remaining refusals are internal errors.
    if (copy_real && it.type == 's') {
        // A shock from a coefficient, a levels coefficient or a write to a GAMS file names it.
        statement_text::say(" %% Coefficient \"" + name_of(it.name) + "\"" +
                            " holds strings, which cannot be taken here: the values must come from a real or "
                            "integer coefficient.");
        return fatal("MGWCVVA", "E-Cannot copy to out array in integer case here", termination::reached_by_input,
                     errmes);
    }
    if (copy_real && refused) {
        return fatal("MGWCVVA", "E-Cannot copy to out array in integer case here", termination::internal_error, errmes);
    }
    const auto& p = psimmod1::vars();
    // Updated values have their own storage, reached through mgutp4. Once postsimpass2 is set, the
    // ordinary storage is used even for an updated write.
    if (a.writeupdatedvalues && !p.postsimpass2) {
        if (it.type != 'r') return fatal("MGWCVVA", "E-Expect CSTP real here", termination::internal_error, errmes);
        mgutp4(cs, it.cvrp, it.cvdp, it.cvip, it.cscp, errmes);
    } else {
        mgctp(cs, it.cvrp, it.cvdp, it.cvip, it.cscp, errmes);
    }
}

// Fills the item from the variable tables. The type stays at its default r, so a variable is
// written as single or double reals and its string length remains 0.
void describe_variable(const value_writes::mgwcvva_args& a, item& it, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    const int32_t vc = a.csvcno;
    if (a.writeupdatedvalues) {
        return fatal("MGWCVVA", "E-Impossible write for variable and update", termination::internal_error, errmes);
    }
    if (vc < 1 || vc > t.numvc) return fatal("MGWCVVA", "E - vcno out of range", termination::internal_error, errmes);
    const std::string& stat = t.vcstat(vc);
    // Only variables with status B, b or c have values to write. The user can cause the other
    // case, so it is an ordinary error and the message names the variable.
    if (stat != "B" && stat != "b" && stat != "c") {
        statement_text::say(" Variable " + name_of(t.vcnam(vc)) + " number " + std::to_string(vc) +
                            " has been subbed out or omitted\\\\n    so cannot write its values.");
        return fatal("MGWCVVA", "E-Cannot write subbed out variable", termination::ordinary_error, errmes);
    }
    it.nind = t.vcnind(vc);
    for (int32_t i = 0; i < it.nind; ++i) {
        it.dimarray[static_cast<std::size_t>(i)] = t.vcdim(vc)[static_cast<std::size_t>(i)];
        it.fullsets[static_cast<std::size_t>(i)] = t.vcstn(t.vcstnp(vc) + i);
    }
    it.name = t.vcnam(vc);
    // Variables follow usedoublev, separate from the usedoublec of coefficients, so the two kinds
    // can differ in precision in one run.
    it.dbl = mgbas1::vars().usedoublev;
    it.single = !it.dbl;
    mgvtp(vc, it.cvrp, it.cvdp, it.cvip, it.cscp, errmes);
}

// A blank speclname asks for the default: the name for a coefficient, or the name, a #, the label
// and a closing # for a variable. The text %none% leaves the long name blank, and other text is
// used as given.
std::string long_name(const value_writes::mgwcvva_args& a, const item& it) {
    std::string text;
    if (fixed::is_blank(a.speclname)) {
        if (a.csvctp == "cs") {
            text = it.name;
        } else {
            const auto& t = mrmgcom1::vars();
            text = std::string(fixed::trim(name_of(t.vcnam(a.csvcno)) + " #" + t.vclb(a.csvcno)));
            // Cut to 1023 characters first, so that the closing # still fits in the 1024.
            text = text.substr(0, long_name_len - 1) + "#";
        }
    } else if (fixed::trim(a.speclname) != "%none%") {
        text = std::string(a.speclname);
    }
    return fixed::make(text, long_name_len);
}

}  // namespace

void mgwcvva(const value_writes::mgwcvva_args& a, std::string& errmes) {
    // The buffer has to outlive destination, which is a view into it. Its ten characters just hold
    // the longest name, arr-nogaps.
    std::string dest = fixed::make(fixed::trim(a.writeto), 10);
    std::string_view destination = fixed::trim(dest);
    std::string layout = fixed::make(a.txoo, 3);
    // Copies to double or integer arrays are asked for by flag, and make sense only with one of
    // the two array destinations.
    const bool other_copy = a.arrays.copytooutarraydbl || a.arrays.copytooutintarray;
    if (other_copy && !is_arr(destination)) {
        return fatal("MGWCVVA", "E-Unexpected LocalWriteTo for copying to DBL: " + dest, termination::internal_error,
                     errmes);
    }
    std::string header = fixed::blanks(40);
    int32_t unit = a.thiswrun;
    // Without gaps the output is shaped by the sets asked for, so the caller has to state them.
    if (destination == "arr-nogaps" && !a.usearginfo) {
        return fatal("MGWCVVA", "E-Expect UseArgInfo true in arr-nogaps case", termination::internal_error, errmes);
    } else if (destination == "han" || destination == "har") {
        // Both header spellings become one here, so the later code tests for har alone.
        destination = "har";
        fixed::assign(header, a.headin);
    } else if (destination == "ter") {
        // The terminal is unit 0, whatever unit the caller gave. From here it shares the text
        // route.
        unit = 0;
    } else if (destination != "dsp" && destination != "txt" && destination != "arr-gaps" &&
               destination != "arr-nogaps") {
        return fatal("MGWCVVA", "E-Invalid WriteTo value:" + std::string(a.writeto), termination::ordinary_error,
                     errmes);
    }
    const bool copying = is_arr(destination);
    // An array destination with neither the double nor the integer flag means the single-precision
    // array.
    const bool copy_single = copying && !other_copy;

    item it;
    if (a.csvctp == "cs") {
        // An integer copy passes false here, so the test that the values can go to reals is left
        // out for it.
        describe_coefficient(a, copy_single || (copying && a.arrays.copytooutarraydbl), it, errmes);
    } else if (a.csvctp == "vc") {
        describe_variable(a, it, errmes);
    } else {
        return fatal("MGWCVVA", "E - bad csvctp (cs/vc)", termination::internal_error, errmes);
    }
    // A stop that returned (under an error hook) leaves nothing sound to write.
    if (fixed::begins_with(errmes, 'E')) return;
    // Strings have no numeric display, so they go through the text writer in row layout. This must
    // follow the description, which sets the type, and precede the choice of writer.
    if (destination == "dsp" && it.type == 's') destination = "txt", layout = "row";

    int32_t pointerdim = 1;
    mgptrdim(a.csvctp, a.csvcno, pointerdim, errmes);
    const std::string lname = long_name(a, it);
    // A nonzero debug setting 233 clears writse for the header writer and sets neltx for the text
    // writer.
    const bool labelled = mgdebg::debg(233) == 0;

    // Without argument information the write covers the item's own sets with no element fixed, so
    // parse_subsets finds nothing to link and all its step counts stay 0.
    args15 localsets = it.fullsets, localelts{};
    int32_t numss = mrmgcom1::vars().numss;
    if (a.usearginfo) {
        for (int32_t i = 0; i < it.nind; ++i) {
            const auto ii = static_cast<std::size_t>(i);
            // An argument needs a valid set number in both cases: with element 0 it is taken
            // whole, and with a positive element that element is picked. Negative element numbers
            // are refused.
            if (a.argeltno[ii] != 0 && (a.argsetno[ii] < 1 || a.argeltno[ii] < 0)) {
                return fatal("MGWCVVA", "E-Invalid input ArgSet/EltNo information", termination::internal_error, errmes);
            }
            if (a.argeltno[ii] == 0 && a.argsetno[ii] < 1) {
                return fatal("MGWCVVA", "E-Invalid input ArgSetNo information", termination::internal_error, errmes);
            }
        }
        localsets = a.argsetno;
        localelts = a.argeltno;
        // The caller also limits which subset statements count; without argument information all
        // numss of the model do.
        numss = a.numsstouse;
    }
    value_writes::subset_chain chain;
    parse_subsets(it.name, it.nind, chain, a.ignorepostsimss, numss, localelts, localsets, it.fullsets, errmes);
    if (fixed::begins_with(errmes, 'E')) return;

    // Everything starts at 1, so the places beyond the item's arguments are single steps that
    // leave products and loops unchanged. The same is done for dimarray below, which also lets a
    // scalar be written as one dimension of size 1.
    std::array<int64_t, max_args> outdims, stpos, count;
    outdims.fill(1), stpos.fill(1), count.fill(1);
    for (int32_t i = 0; i < max_args; ++i) {
        if (i >= it.nind) it.dimarray[static_cast<std::size_t>(i)] = 1;
    }
    const auto& t = mrmgcom1::vars();
    for (int32_t i = 0; i < it.nind; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        outdims[ii] = std::max(1, t.ssz(it.fullsets[ii]));
        // An argument at element 4 starts at 4 and counts 1. An argument over a subset of 3
        // elements starts at 1 and counts 3, and the chain leads those three to their places in
        // the item's set. No chain is applied to an element number: it serves as the start
        // position unchanged.
        if (localelts[ii] > 0) {
            stpos[ii] = localelts[ii];
        } else {
            count[ii] = t.ssz(localsets[ii]);
        }
    }
    // The header writer gets a pointer to this, so it has to live until that call returns.
    kvbas1_procedures::tphasetandeltinfo labelling;
    mghasecv(a.csvctp, a.csvcno, a.usearginfo, a.argsetno, a.argeltno, labelling, errmes);
    // This must come after the loop, which has set the sizes of the full sets that only the layout
    // with gaps uses.
    if (destination == "arr-nogaps") outdims.fill(1);

    // The number of values in the item's full storage, not the number written: dimensions 3 and 4
    // give 12 even if one element is asked for. It bounds the spans handed to the writers.
    int64_t total = 1;
    for (int32_t i = 0; i < it.nind; ++i) total *= it.dimarray[static_cast<std::size_t>(i)];

    pvinc3::vars().mmeli8 = pvinc3::vars().mmel;
    std::span<float> reals;
    std::span<double> doubles;
    std::span<int32_t> ints;
    // Turns the storage, whatever its number of dimensions, into flat spans. The single, dbl and
    // type fields tell which span to use.
    array_utils::flatten_ptr_array(it.cvrp, it.cvdp, it.cvip, reals, doubles, ints, pointerdim);

    // Header files and caller arrays share one writer; the copy flags tell it where the values go.
    if (destination == "har" || copying) {
        if (pointerdim > max_pointer_dims) {
            statement_text::say("NIND=" + std::to_string(it.nind));
            return fatal("MGWCVVA", "E-This NIND (V3) not implemented yet", termination::internal_error, errmes);
        }
        const auto& m = pvinc6::vars();
        putheaders::putv3haess_args w;
        w.unitnr = unit;
        w.header = header;
        // Off whenever the double or integer copy was asked for, so the single array is not filled
        // by default beside them.
        w.copytooutarray = copy_single;
        w.outarray = a.arrays.outarray;
        w.outarraystartpos = a.arrays.outarraystartpos;
        w.copytooutarraydbl = copying && a.arrays.copytooutarraydbl;
        w.outarraydbl = a.arrays.outarraydbl;
        w.outarraydblstartpos = a.arrays.outarraydblstartpos;
        w.copytooutintarray = copying && a.arrays.copytooutintarray;
        w.outintarray = a.arrays.outintarray;
        w.outintarraystartpos = a.arrays.outintarraystartpos;
        w.copystyle = destination == "arr-nogaps" ? "nogaps" : "gaps";
        w.outarraydims = outdims;
        // A scalar has no arguments but is passed as one dimension, whose size was set to 1 above.
        w.numdims = std::max(it.nind, 1);
        w.dimarray = it.dimarray;
        w.writefromsingle = it.single;
        // Only the span that matches the item's type has a length; the other two are empty. The
        // shorter of the storage and the computed total is taken, so a span cannot run past its
        // data.
        w.singlearr = reals.subspan(0, std::min<std::size_t>(reals.size(), it.single ? static_cast<std::size_t>(total) : 0));
        w.writefromdouble = it.dbl;
        w.doublearr = doubles.subspan(0, std::min<std::size_t>(doubles.size(), it.dbl ? static_cast<std::size_t>(total) : 0));
        w.writefromint = it.type == 'i';
        w.intarr = ints.subspan(0, std::min<std::size_t>(ints.size(), it.type == 'i' ? static_cast<std::size_t>(total) : 0));
        w.writefromchar = it.type == 's';
        w.lenstringsinmemory = it.chlen;
        w.lenstringstowrite = it.chlen;
        if (it.type == 's') {
            const auto& v = it.cscp.pcvalues1;
            // Strings are stored as plain characters, so the length is values times characters: 12
            // strings of 8 take 96. The extent of the storage caps it.
            const int64_t n = std::min<int64_t>(v.extent(1), total * it.chlen);
            w.chararr = std::span<const char>(v.data, static_cast<std::size_t>(std::max<int64_t>(n, 0)));
        }
        w.writeassingle = it.single;
        w.stposarray = stpos;
        w.hmtowritearray = count;
        w.nssmap = chain.nssmap;
        // This writer takes the subset numbers of the chain together with the map tables. The
        // display and text writers instead take ssmpsk, where parse_subsets has already worked out
        // the map starts.
        w.ssdecn = chain.ssdecn;
        w.ssmp = m.ssmp.store();
        w.ssmpst = t.ssmpst.store();
        w.ssios = t.ssios.store();
        w.writse = labelled;
        w.hsei = &labelling;
        w.lname = lname;
        w.report = true;
        putheaders::putv3haess(w, errmes);
    } else if (destination == "dsp") {
        if (pointerdim > max_pointer_dims) {
            return fatal("MGWCVVA", "E-Not implemented for PointerDim>9", termination::internal_error, errmes);
        }
        // The display needs both set lists: the item's own sets to find the values and the smaller
        // ones to know what to show.
        display_item d;
        d.dspun = unit;
        d.cname = it.name;
        d.cdim = it.nind;
        d.dimarray = it.dimarray;
        d.stposarray = stpos;
        d.hmtowritearray = count;
        d.bigsetnoarray = it.fullsets;
        d.smallsetnoarray = localsets;
        std::copy(localelts.begin(), localelts.end(), d.eltnoarray.begin());
        d.usesinglearray = it.single;
        d.singlearray = reals;
        d.usedoublearray = it.dbl;
        d.doublearray = doubles;
        d.useintarray = it.type == 'i';
        d.intarray = ints;
        d.label = {fixed::blanks(80)};
        mgdspss(d, chain.nssmap, chain.ssmpsk, display_blocks::vars().settings, errmes);
    } else {
        if (a.writetextarrayheading) {
            // In the sso and sse layouts with a comma between data, the sets in the heading are
            // separated by a colon, so the two uses of the comma do not mix. Otherwise the
            // separator is a comma.
            const std::string setsep = (layout == "sso" || layout == "sse") && a.datsep == "," ? ":" : ",";
            // The heading routine takes 32-bit counts, so the 64-bit ones are copied over.
            std::array<int32_t, max_args> num{};
            for (std::size_t i = 0; i < num.size(); ++i) num[i] = static_cast<int32_t>(count[i]);
            mghwct2(unit, it.name, std::string(1, it.type), it.nind, num, setsep, " ", localsets, localelts, errmes);
        }
        if (pointerdim > max_pointer_dims) {
            return fatal("MGWCVVA", "E-Not implemented for NIND>10 [text write]", termination::internal_error, errmes);
        }
        coefficient_text::coefficient_args w;
        auto& x = w.text;
        x.acttp = "w";
        x.actun = unit;
        x.knosz = true;
        x.fixdim = false;
        x.csdim = it.nind;
        x.dimarray = it.dimarray;
        x.stposarray = stpos;
        x.hmtoreadorwritearray = count;
        auto& v = x.values;
        v.usesinglearray = it.single;
        v.usedoublearray = it.dbl;
        v.useintarray = it.type == 'i';
        v.usechararray = it.type == 's';
        if (it.single) v.singlearray = reals.first(std::min<std::size_t>(reals.size(), static_cast<std::size_t>(total)));
        if (it.dbl) v.doublearray = doubles.first(std::min<std::size_t>(doubles.size(), static_cast<std::size_t>(total)));
        if (it.type == 'i') v.intarray = ints.first(std::min<std::size_t>(ints.size(), static_cast<std::size_t>(total)));
        if (it.type == 's') {
            const auto& c = it.cscp.pcvalues1;
            // Null string storage gives an empty span, as the extent is read only when there is
            // data.
            const int64_t n = c.data ? std::min<int64_t>(c.extent(1), total * it.chlen) : 0;
            v.chararray = std::span<char>(c.data, static_cast<std::size_t>(std::max<int64_t>(n, 0)));
        }
        v.lenstringsinmemory = it.chlen;
        v.charstpos = 1;
        v.lenstringstoreadorwrite = it.chlen;
        x.dftopt = layout;
        x.datsep = a.datsep;
        x.solnfl = false;
        kvbnf1("mxrecl", x.mcprow, errmes);
        // Set when the caller asks for it, or when the debug setting above has turned labels off.
        x.neltx = a.neltx || !labelled;
        x.usesei = true;
        x.csname = it.name;
        x.setnoarray = localsets;
        std::copy(localelts.begin(), localelts.end(), x.eltnoarray.begin());
        x.report = true;
        x.wrhdln = false;
        w.nssmap = chain.nssmap;
        w.ssmpsk = chain.ssmpsk;
        // The text writer reports failure in its own flag besides errmes, and a false flag stops
        // the write as an ordinary error.
        bool doneok = true;
        rwrictxss(w, doneok, errmes);
        if (!doneok) return fatal("MGWCVVA", "E-Stop because of RWRICTXSS error", termination::ordinary_error, errmes);
    }
}

// Finds, for each argument, the statements that lead from the set asked for to the item's set. The
// first pass stores the statement numbers of all arguments back to back in ssdecn and their signed
// counts in nssmap. The second pass turns them into the starting values in ssmpsk.
void parse_subsets(std::string_view csname, int32_t nind, value_writes::subset_chain& chain, bool ignorepostsimss,
                   int32_t localnumsstouse,
                   const args15& localargeltno, const args15& localargsetno, const args15& fullargsetno,
                   std::string& errmes) {
    // Arguments passed over below keep 0, meaning that the position needs no translation.
    chain.nssmap.fill(0);
    const auto& t = mrmgcom1::vars();
    int32_t offset = 0;
    for (int32_t i = 0; i < nind; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        // An argument fixed at an element, or over the item's own set, takes no space in the
        // chain.
        if (localargeltno[ii] != 0 || localargsetno[ii] == fullargsetno[ii]) continue;
        bool answer = false;
        int32_t level = 0;
        // The offset places this argument's statements after those of the earlier ones. If
        // arguments 1 and 3 need one statement each, they take entries 0 and 1. The limit
        // max_steps therefore holds for all arguments together.
        mrsmis(localargsetno[ii], fullargsetno[ii], ignorepostsimss, localnumsstouse, answer, level, max_steps,
               "DSSDECN local to parse_subsets", offset, chain.ssdecn, subset_search::single_statements, errmes);
        if (!answer) {
            statement_text::say("LocalArgSetNo(i)=" + std::to_string(localargsetno[ii]) +
                                ", FullArgSetNo(i)=" + std::to_string(fullargsetno[ii]));
            statement_text::say(" %% Argument " + std::to_string(i + 1) + " of this write of '" + name_of(csname) +
                                "' ranges over set '" + statement_text::set_name(localargsetno[ii]) +
                                "', which is no subset of the item's set '" +
                                statement_text::set_name(fullargsetno[ii]) +
                                "' (for a WRITE or DISPLAY of the model: header WRAG or DSAG of the auxiliary table "
                                "file).");
            return fatal("parse_subsets", "E-Not a subset", termination::reached_by_input, errmes);
        }
        // The sign records the kind of step: positive for a set of type n, which goes through
        // maps, and negative for the other types, which keep subset numbers.
        chain.nssmap[ii] = t.sttp(localargsetno[ii]) == "n" ? level : -level;
        offset += level;
    }
    // The second pass has to visit the arguments in the same order and advance by the same counts,
    // since the place of a chain is not stored anywhere.
    offset = 0;
    for (int32_t i = 0; i < nind; ++i) {
        const int32_t n = chain.nssmap[static_cast<std::size_t>(i)];
        for (int32_t j = 0; j < std::abs(n); ++j) {
            const auto at = static_cast<std::size_t>(offset + j);
            // A map start is kept less one, so that a 1-based position can be added directly:
            // start 101 becomes 100, and position 1 gives entry 101. Negative counts copy the
            // subset number unchanged.
            chain.ssmpsk[at] = n > 0 ? t.ssmpst(chain.ssdecn[at]) - 1 : chain.ssdecn[at];
        }
        offset += std::abs(n);
    }
}

// Entry for writes of a whole item to a file, a display or the terminal. It refuses the array
// destinations, which need a caller's array that this parameter list cannot supply.
void mgwcuvv(std::string_view csvctp, int32_t csvcno, std::string_view writeto, int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             std::string& errmes) {
    const std::string_view dest = fixed::trim(writeto);
    if (dest != "dsp" && dest != "han" && dest != "har" && dest != "ter" && dest != "txt") {
        return fatal("MGWCUVV", "E-Invalid WriteTo value for MGWCUVV: " + std::string(writeto),
                     termination::internal_error, errmes);
    }
    value_writes::mgwcvva_args a;
    // The kind uc is a coefficient whose updated values are wanted. It is split here into cs and a
    // flag, because mgwcvva accepts only cs and vc.
    if (csvctp == "uc") {
        a.csvctp = "cs";
        a.writeupdatedvalues = true;
    } else if (csvctp == "cs" || csvctp == "vc") {
        a.csvctp = csvctp;
    } else {
        return fatal("MGWCUVV", "E-Unexpected CSVCTP: " + std::string(csvctp), termination::internal_error, errmes);
    }
    a.csvcno = csvcno;
    a.writeto = writeto;
    a.thiswrun = wrun;
    a.headin = headin;
    a.speclname = speclname;
    a.writetextarrayheading = writetextarrayheading;
    a.writereal = writereal;
    a.numsstouse = mrmgcom1::vars().numss;
    mgwcvva(a, errmes);
}

// Entry for copies into a caller's array. It accepts only the two array destinations, so unit,
// header, long name and layout are passed empty.
void mgccuvv(std::string_view csvctp, int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             bool writereal, const value_writes::caller_arrays& arrays, std::string& errmes) {
    if (!is_arr(fixed::trim(writeto))) {
        return fatal("MGCCUVV", "E-Unexpected WriteTo: " + std::string(writeto), termination::internal_error, errmes);
    }
    int32_t nind = 0;
    pvinc5::fifteen fullsets{};
    pvinc5::getfullargsetno(csvctp, csvcno, nind, fullsets, errmes);
    value_writes::mgwcvva_args a;
    a.csvctp = csvctp;
    a.csvcno = csvcno;
    a.writeupdatedvalues = writeupdatedvalues;
    a.writeto = writeto;
    a.thiswrun = 0;
    a.headin = "";
    a.speclname = "";
    a.txoo = "";
    a.datsep = "";
    a.writereal = writereal;
    a.arrays = arrays;
    // The item's sets are passed as explicit argument information because arr-nogaps insists on
    // it. Where they equal the sets that mgwcvva finds itself, parse_subsets passes over the
    // argument, and the zero numsstouse is never consulted.
    a.usearginfo = true;
    a.argsetno = fullsets;
    a.ignorepostsimss = false;
    a.numsstouse = 0;
    mgwcvva(a, errmes);
}
