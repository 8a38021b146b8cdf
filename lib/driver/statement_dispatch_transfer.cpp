// The transfer half of mgdorwd: the first row of the dispatcher's table that matches the
// statement decides which READ/WRITE service moves the values.
#include <algorithm>
#include <string>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "driver/run_order.h"
#include "driver/statement_dispatch.h"
#include "driver/statement_dispatch_call.h"
#include "har/har_files.h"
#include "model/coefficient_memory.h"
#include "model/work_arrays.h"
#include "rwd/coefficient_reads.h"
#include "rwd/labelled_lines.h"
#include "rwd/mapping_reads.h"
#include "rwd/mapping_writes.h"
#include "rwd/set_writes.h"
#include "rwd/table_writes.h"
#include "rwd/value_writes.h"
#include "statements/array_headings.h"
#include "statements/mgchel.h"
#include "statements/statement_text.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace statement_dispatch {
namespace {

using statement_text::fatal;
using statement_text::name_of;
using statement_text::nl;
using statement_text::quoted;
using statement_text::say;

constexpr std::string_view caller = "MGDORWD";
constexpr std::size_t long_name_length = 70;
// The headers of the table file that list what a WRITE reads: its coefficients, a table's columns.
constexpr std::string_view statement_lists = "the coefficients of the statements, header CSRI";
constexpr std::string_view table_lists = "the columns of the table, headers WRTN and WRCV";

// The element names of one set.
void write_one_set(const call& c, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const int32_t set = c.one_set;
    std::string lname = fixed::blanks(long_name_length);
    if (c.long_name_given) {
        lname = c.mir_long_name;
    } else if (!c.blank_long_name && c.ha) {
        fixed::assign(lname, "Set " + name_of(m.stnam(set)) + " " + std::string(fixed::trim(m.stlb(set))));
    }
    if (!c.ha) {
        kv_output::kv_to_out('u', c.unit, std::string(nl), "! Elements of the set '", name_of(m.stnam(set)), "'",
                             std::string(nl), "! -------------------------", std::string(nl));
    }
    mgwse(c.format, c.unit, set, c.header, lname, errmes);
}

// The label of the coefficient or variable the statement names.
const std::string& label_of(const call& c) {
    const auto& m = mrmgcom1::vars();
    return c.variable ? m.vclb(c.csno) : m.cslb(c.csno);
}

// A coefficient or variable as a GAMS PARAMETER, through the real work array.
void write_gams(const call& c, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    if (c.csno <= 0) return fatal(caller, "E-Expect CSNO>0 for write to GAMS file", termination::internal_error, errmes);
    if (c.nind > 7) {
        say(std::string(nl) + " Sorry, writes to GAMS files not yet implemented" + std::string(nl) +
            "   for Coefficients with more than 7 arguments..");
        return fatal(caller, "E-GAMS writes not implemented NIND>7", termination::ordinary_error, errmes);
    }
    if (c.datatype == 'i') say(" [Writing integer coefficient " + quoted(c.name) + " as reals.]");
    gams_array a;
    a.dattp = 'r';
    a.csdim = c.nind;
    a.csname = c.name;
    int64_t size = 1;
    for (int32_t i = 0; i < c.nind; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        a.stn[ii] = c.fullargsetno[ii];
        a.d[ii] = std::max(1, m.ssz(c.fullargsetno[ii]));
        size *= a.d[ii];
    }
    kvrwk::kvarwi8(c.variable ? size : m.cssize(c.csno), errmes);
    if (error_text::is_error(errmes)) return;
    value_writes::caller_arrays arrays;
    arrays.outarray = std::span<float>(kvrwk::vars().rwork.store());
    mgccuvv(c.csvctp(), c.csno, false, "arr-nogaps", true, arrays, errmes);
    if (error_text::is_error(errmes)) return;
    a.arr = arrays.outarray;
    std::string setdn = fixed::blanks(static_cast<std::size_t>(std::max(1, m.numst)));
    mgwrig(data_files::run_units().wrun, a, mgrun1::dispatch().echo1, false, setdn, true, label_of(c), errmes);
    if (error_text::is_error(errmes)) return;
    kvrwk::kvdrw(errmes);
}

// A set mapping.
void write_mapping(const call& c, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const std::string lname = c.long_name_given ? c.mir_long_name : fixed::blanks(long_name_length);
    mgwmap(c.flno, c.header, m.wrmaptp(c.t)[0], c.csno, m.wrarg(c.t)[0], c.fullargsetno, c.argsetno, c.argeltno,
           !c.long_name_given && !c.blank_long_name, lname, c.unit, c.numsstouse, c.ignorepostsimss, errmes);
}

// The long name of a header-array WRITE of values: the model's own, else that of the
// first earlier initial READ of the coefficient from a header-array file, else the label,
// else the name.
std::string values_long_name(const call& c) {
    const auto& m = mrmgcom1::vars();
    if (c.blank_long_name) return "%none%";
    if (c.long_name_given) return c.mir_long_name;
    if (!c.variable) {
        for (int32_t ig = 1; ig < c.ig; ++ig) {
            if (m.igtp(ig) != "rd") continue;
            const int32_t r = m.igtbn(ig);
            const int32_t f = m.rdfln(r);
            if (m.rdcsn(r) == c.csno && f > 0 && m.flfm(f) == "h" && m.rdinit(r) == "y" && !fixed::is_blank(m.rdlnm(r))) {
                return fixed::make(m.rdlnm(r), long_name_length);
            }
        }
    }
    if (!fixed::is_blank(label_of(c))) return fixed::make(label_of(c), long_name_length);
    return c.name;
}

// A WRITE with the TABLE qualifier.
void write_table(const call& c, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    // The labelled lines take a coefficient: a table whose first column is a variable goes
    // the ordinary road.
    if (mgdebg::debg(232) != 0 && !c.ha && c.flno > 0 && !c.variable) {
        std::array<int32_t, 15> sizes{}, sets{}, elements{}, wrarg{}, wrsets{};
        sizes.fill(1);
        for (int32_t i = 0; i < c.nind; ++i) {
            const auto ii = static_cast<std::size_t>(i);
            sets[ii] = c.argsetno[ii], elements[ii] = c.argeltno[ii];
            sizes[ii] = c.argeltno[ii] > 0 ? 1 : m.ssz(c.argsetno[ii]);
            if (ii < m.wrarg(c.t).size()) wrarg[ii] = m.wrarg(c.t)[ii], wrsets[ii] = m.wrseteltisin(c.t)[ii];
        }
        const std::string type(1, c.datatype);
        mghwct2(c.unit, c.name, type, c.nind, sizes, ",", m.cslb(c.csno), sets, elements, errmes);
        if (error_text::is_error(errmes)) return;
        mgwctxa(c.csno, 15, wrarg, wrsets, c.unit, c.numsstouse, errmes);
        return;
    }
    mgwrtbl(c.ig, c.t, data_files::run_units().wrun, errmes);
    if (error_text::is_error(errmes)) return;
    mgchmemaftig(c.ig, errmes);
}

// In the minimum-memory mode coefficient csno, which the WRITE or DISPLAY reads, back from
// its scratch copy unless the statement was done ahead of its place.
void bring_back(const call& c, int32_t csno, std::string& errmes) {
    if (!mrmgcom1::vars().igdone(c.ig) && mgdebg::debg(234) == 0) mgbringbackcs(csno, errmes);
}

// Outside the low-memory modes every coefficient of a part is allocated while the part runs:
// one that a WRITE or DISPLAY finds unallocated belongs to the other part, which only damaged
// description files give (the coefficient's CSPI and the statement's IGPS of the table file).
void refuse_unallocated(const call& c, int32_t csno) {
    const auto& m = mrmgcom1::vars();
    say(" %% Statement " + std::to_string(c.ig) + " writes or displays coefficient " + quoted(name_of(m.csnam(csno))) +
        ", which is not allocated there: the auxiliary table file gives the coefficient the post-simulation letter "
        "(CSPI) \"" + std::string(fixed::trim(m.cspostsim(csno))) + "\" and the statement (IGPS) \"" +
        std::string(fixed::trim(m.igpostsim(c.ig))) + "\". The description files are damaged: make them anew.");
}

// Whether coefficient csno, which the WRITE or DISPLAY reads, has its values in place: a
// statement done ahead of its place in the low-memory mode is passed over (one not in memory
// under debug switch 234 is told before the transfer). Any other coefficient unallocated
// there comes from damaged description files: `lists` names the headers of the table file that
// list it.
bool values_in_place(const call& c, int32_t csno, std::string_view lists, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    if (m.csisallocated(csno)) return true;
    if (!mgbas1::modes().datamaniplowmem) {
        refuse_unallocated(c, csno);
        fatal(caller, "E-Coefficient to be written/displayed is not allocated", termination::reached_by_input, errmes);
    }
    if (m.igdone(c.ig)) return false;
    const std::string name = quoted(name_of(m.csnam(csno)));
    say("MGDORWD. DataManipLowMem. Write/display of " + name + " should have been brought forward.");
    // The coefficients that the table file lists for each statement (CSRI) are allocated before
    // it and kept while a later statement lists them: a WRITE that meets its coefficient
    // unallocated comes before every statement that gives it values, by a damaged file.
    say(" %% Statement " + std::to_string(c.ig) + " writes or displays coefficient " + name +
        " before any statement gives it values (" + std::string(lists) +
        " of the auxiliary table file). The description files are damaged: make them anew.");
    fatal(caller, "E-Expect this to have been done (brought forward)", termination::reached_by_input, errmes);
}

// Values of a coefficient or variable to a file, the Display file or the terminal.
// Returns false when nothing was written because the statement was done ahead of its place.
bool write_values(const call& c, std::string_view layout, std::string_view separator, std::string& errmes) {
    if (!c.variable) bring_back(c, c.csno, errmes);
    if (!c.variable && !values_in_place(c, c.csno, statement_lists, errmes)) return false;
    std::string_view destination = "txt";
    if (c.is("ds")) {
        destination = "dsp";
    } else if (c.ha) {
        destination = "har";
    } else if (c.terminal()) {
        destination = "ter";
    }
    const std::string lname = destination == "har" ? values_long_name(c) : std::string();
    value_writes::mgwcvva_args a;
    a.csvctp = c.csvctp();
    a.csvcno = c.csno;
    a.writeupdatedvalues = c.updated_values;
    a.writeto = destination;
    a.thiswrun = c.unit;
    a.headin = c.header;
    a.speclname = lname;
    a.writetextarrayheading = true;
    a.txoo = layout;
    a.datsep = separator;
    a.neltx = mgrun1::dispatch().neltx;
    a.writereal = c.datatype == 'i' && c.nind > 2 && (destination == "har" || destination == "dsp");
    a.usearginfo = true;
    a.argsetno = c.argsetno;
    a.argeltno = c.argeltno;
    a.ignorepostsimss = c.ignorepostsimss;
    a.numsstouse = c.numsstouse;
    mgwcvva(a, errmes);
    return true;
}

// A READ into the coefficient.
void read_values(call& c, std::string& errmes) {
    auto& m = mrmgcom1::vars();
    const auto& d = mgrun1::dispatch();
    if (c.csno <= 0) return fatal(caller, "E-Expect CSNO>0 for read here", termination::internal_error, errmes);
    const bool from_terminal = c.terminal() && !c.ha;
    coefficient_reads::mgrdpcu_args a;
    a.readunit = c.unit;
    a.filetype = c.ha ? "h" : "t";
    a.header = c.header;
    a.actp = "cs";
    a.csno = c.csno;
    for (std::size_t i = 0; i < a.rdargsetno.size(); ++i) a.rdargsetno[i] = c.argsetno[i], a.rdargeltno[i] = c.argeltno[i];
    a.doingpostsim = m.igpostsim(c.ig) == "y";
    const std::string chstel = mgrun1::counters().ksint == 1 && mgrun1::dispatch().calc1 ? mgchel::vars().chstel : "nnnn";
    a.chstel = chstel;
    a.report = mgrun1::dispatch().echo1;
    std::string layout = fixed::blanks(3);
    mgrdpcu(a, layout, errmes);
    if (error_text::is_error(errmes)) return;
    fixed::assign(m.rdtxor(c.t), layout);
    if (!(pvinc1::run().prelim && from_terminal)) return;
    // Kept for the first pass, which reads it back instead of asking again.
    const std::string number = fortran_format::format_int("I4.4", c.t);
    value_writes::mgwcvva_args keep;
    keep.csvctp = "cs";
    keep.csvcno = c.csno;
    keep.writeto = "har";
    keep.thiswrun = d.rdtun;
    keep.headin = number;
    const std::string lname = "Read number " + number + " from terminal";
    keep.speclname = lname;
    keep.usearginfo = true;
    keep.argsetno = c.argsetno;
    keep.argeltno = c.argeltno;
    keep.ignorepostsimss = c.ignorepostsimss;
    keep.numsstouse = c.numsstouse;
    mgwcvva(keep, errmes);
}

}  // namespace

bool transfer(call& c, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& d = mgrun1::dispatch();
    const auto& u = mgrun1::dispatch();
    if (c.is("wr") && c.one_set > 0) {
        write_one_set(c, errmes);
        return false;
    }
    if (c.is("wr") && c.all_sets) {
        if (!c.ha) {
            // The model compiler writes every set to a Header Array file only: damaged
            // description files have another kind of file there.
            const std::string file = c.flno > 0 ? name_of(m.fllnam(c.flno)) : std::string("the terminal");
            say(" %% Statement " + std::to_string(c.ig) + " of the description files " + mgbas1::description_files() +
                " writes every set to file " + quoted(file) + ", which is not a Header Array file: the files are"
                " damaged. Run the program with its own description files.");
            fatal(caller, "E-Expect write of all sets to go to HA file", termination::reached_by_input, errmes);
        }
        mgwase('h', data_files::run_units().wrun, u.calc1 && mgrun1::counters().ksinta == 1, d.postsimpass3, errmes);
        return false;
    }
    if (c.is("rd") && c.ha && m.rdifheaderexists(c.t) == "y" && !har_files::file_has_header(c.unit, c.header)) {
        if (mgrun1::dispatch().echo1) say("  [Header " + quoted(c.header) + " does not exist so nothing read.]");
        return false;
    }
    // No release follows a GAMS write: what it brings back stays allocated, as it stays in
    // the low-memory mode.
    if (c.is("wr") && c.format == 'g') {
        if (!c.variable && c.csno > 0) bring_back(c, c.csno, errmes);
        if (!c.variable && c.csno > 0 && !values_in_place(c, c.csno, statement_lists, errmes)) return false;
        write_gams(c, errmes);
        return false;
    }
    const std::string layout = c.flno > 0 ? m.fltoo(c.flno) : u.wtmo;
    const std::string separator = c.flno > 0 ? m.flspsp(c.flno) : std::string(" ");
    if (c.is("wr") && c.mapping) {
        if (!values_in_place(c, c.csno, statement_lists, errmes)) return false;
        write_mapping(c, errmes);
        return false;
    }
    if (c.is("rd") && m.rdtp(c.t) == "e") {
        std::string dftopt = fixed::blanks(3);
        const stored_strings stored{.fstpas = mgrun1::counters().fstpas, .prelim = pvinc1::run().prelim, .rdtun = d.rdtun};
        mgrmpe(c.ig, c.unit, c.fullargsetno, c.argsetno, c.argeltno, c.numsstouse, c.ignorepostsimss, stored, dftopt,
               errmes);
        if (!error_text::is_error(errmes)) fixed::assign(mrmgcom1::vars().rdtxor(c.t), dftopt);
        return false;
    }
    if (c.is("wr") && m.wrtabletype(c.t) != "n") {
        // Every column is read; the release after the table frees its first only.
        const auto columns = mrmgcom1::table_columns(c.t);
        for (const int32_t column : columns) {
            if (column > 0) bring_back(c, column, errmes);
        }
        for (const int32_t column : columns) {
            if (column > 0 && !values_in_place(c, column, table_lists, errmes)) return false;
        }
        write_table(c, errmes);
        return false;
    }
    if (c.is("wr") || c.is("ds")) return write_values(c, layout, separator, errmes);
    read_values(c, errmes);
    return true;
}

}  // namespace statement_dispatch
