// Closure records of Environment and LU files, and the closure of a Solution file.
#include "closure/environment_file.h"

#include <algorithm>
#include <span>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/sequential_files.h"
#include "har/component_lists.h"
#include "har/get_routines.h"
#include "har/model_headers.h"
#include "har/sequential_search.h"
#include "har/write_style.h"

namespace {

constexpr std::size_t long_name_length = 70;

[[noreturn]] void internal_stop(std::string_view caller, std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// Names the variable and the file, then ends the run: the file does not fit its own
// variables.
[[noreturn]] void refuse_file(std::string_view caller, int32_t unit, std::string_view variable, std::string_view what,
                              std::string_view text, std::string& errmes) {
    kv_output::kv_to_out('t', 0, "\\\\n %% ", what, " of variable '", fixed::trim(variable), "'.");
    kviefn(0, unit, " The file is", errmes);
    error_text::stop_with_errmes(caller, text, termination::ordinary_error, errmes);
}

// As refuse_file, for counts of the file that do not agree with each other.
[[noreturn]] void refuse_counts(std::string_view caller, int32_t unit, std::string_view what, std::string_view text,
                                std::string& errmes) {
    kv_output::kv_to_out('t', 0, "\\\\n %% ", what, ".");
    kviefn(0, unit, " The file is", errmes);
    error_text::stop_with_errmes(caller, text, termination::ordinary_error, errmes);
}

void show_model(bool echmod, const environment_file::closure& c, std::string& errmes) {
    if (!echmod) return;
    kv_output::kv_to_out_1('t', 0, " INFORMATION FROM THE OLD FILE IS AS FOLLOWS:");
    tmodel(0, c.model, c.versn, c.modid, errmes);
}

// The counts and list under `header`, over the variables of sizes `sizes`, into vectors of
// their final lengths.
void read_list(int32_t unit, std::string_view header, std::string_view style, std::span<const int32_t> sizes,
               int32_t mmlist, std::string_view name3, std::vector<int32_t>& counts, int32_t& total,
               std::vector<int32_t>& list, std::string& errmes) {
    const auto nvar = static_cast<int32_t>(sizes.size());
    counts.assign(sizes.size(), 0);
    list.assign(static_cast<std::size_t>(std::max(mmlist, 0)), 0);
    rptrd(unit, header, true, style, nvar, sizes, counts, total, name3, list, errmes);
    list.resize(static_cast<std::size_t>(total));
}

// Each variable's components are all exogenous or endogenous, none both: the lists were
// read apart and their consumers take one as the complement of the other.
void check_complements(int32_t unit, const environment_file::closure& c, int32_t maxncomp, std::string& errmes) {
    std::vector<int32_t> work(static_cast<std::size_t>(std::max(maxncomp, 0)));
    int32_t ex_cursor = 0;
    int32_t end_cursor = 0;
    for (std::size_t i = 0; i < c.vnam.size(); ++i) {
        const int32_t size = c.ncomp[i];
        if (int64_t{c.excmp[i]} + c.endcmp[i] != size) {
            refuse_file("RDEN4", unit, c.vnam[i], "Exogenous and endogenous counts do not add up to the size",
                        "E-Closure on file does not cover its variables", errmes);
        }
        if (c.excmp[i] == 0 || c.endcmp[i] == 0) continue;
        vlset(size, size, 0, 0, {}, ex_cursor, work, errmes);
        vlset(size, c.excmp[i], 1, c.texlst, c.exlst, ex_cursor, work, errmes);
        const auto endogenous = std::span(c.endlst).subspan(static_cast<std::size_t>(end_cursor),
                                                            static_cast<std::size_t>(c.endcmp[i]));
        for (const int32_t k : endogenous) {
            if (work[static_cast<std::size_t>(k - 1)] != 0) {
                refuse_file("RDEN4", unit, c.vnam[i], "A component is both exogenous and endogenous",
                            "E-Closure on file does not cover its variables", errmes);
            }
        }
        end_cursor += c.endcmp[i];
    }
}

}  // namespace

void wren4(int32_t unit, const environment_file::closure& c, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WREN4"};
    kv_callinfo::call_frame frame(name);
    const std::string style = kvbas1_variables::vars().programenvfilewritetype;
    wmodel(unit, style, fixed::make(c.model, environment_file::model_length), c.versn,
           fixed::make(c.modid, environment_file::modid_length), errmes);
    wrvars(unit, style, '?', c.nvar, c.vnam, c.ncomp, errmes);
    wrptr(unit, "OREX", style, "Exogenous components", c.nvar, c.excmp, c.texlst, c.exlst, errmes);
    wrptr(unit, "ORND", style, "Endogenous components", c.nvar, c.endcmp, c.tndlst, c.endlst, errmes);
}

void rden4(int32_t unit, int32_t mmnvar, std::string_view name1, int32_t mmlist, std::string_view name3,
           bool echmod, environment_file::closure& c, int32_t& maxncomp, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDEN4"};
    kv_callinfo::call_frame frame(name);
    std::string style(2, ' ');
    kvflwt("rd", unit, style, errmes);
    rmodel(unit, true, style, c.model, c.versn, c.modid, errmes);
    show_model(echmod, c, errmes);
    c.vnam.assign(static_cast<std::size_t>(std::max(mmnvar, 1)), std::string(environment_file::name_length, ' '));
    c.ncomp.assign(c.vnam.size(), 0);
    rdvars(unit, true, style, name1, maxncomp, c.nvar, c.vnam, c.ncomp, errmes);
    c.vnam.resize(static_cast<std::size_t>(c.nvar));
    c.ncomp.resize(c.vnam.size());
    read_list(unit, "OREX", style, c.ncomp, mmlist, name3, c.excmp, c.texlst, c.exlst, errmes);
    read_list(unit, "ORND", style, c.ncomp, mmlist, name3, c.endcmp, c.tndlst, c.endlst, errmes);
    check_complements(unit, c, maxncomp, errmes);
}

void rdensl(int32_t rdunit, bool justnumcvcfile, int32_t& numcvcfile, int32_t mmcomp, int32_t mmlist,
            std::string_view name3, bool echmod, environment_file::closure& c, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDENSL"};
    kv_callinfo::call_frame frame(name);
    std::string style(2, ' ');
    kvflwt("rd", rdunit, style, errmes);
    if (style != "ha") {
        // The base file of a closure analysis is named by the user and not checked before.
        kv_output::kv_to_out('t', 0, " %% File '", units::file_name(rdunit),
                             "' is not a Solution file of header-array style: name one in the statement that gives it.");
        error_text::stop_with_errmes("RDENSL", "E-Can only read HA Solution file", termination::reached_by_input, errmes);
    }
    bool found = false;
    int32_t numbvcfile = 0;
    rhmdv2(rdunit, style, "VARS", true, found, numbvcfile, errmes);
    const std::string blank_name(environment_file::name_length, ' ');
    std::vector<std::string> bnames(static_cast<std::size_t>(numbvcfile), blank_name);
    std::vector<int32_t> bsizes(bnames.size());
    int32_t maxle = 0;
    int32_t nread = 0;
    rdvars(rdunit, true, style, "numbvcFile in RDENSL", maxle, nread, bnames, bsizes, errmes);
    tsteqi(nread, numbvcfile, "E 1 110", errmes);
    int32_t numvcfile = 0;
    rhmdv2(rdunit, style, "VCNM", true, found, numvcfile, errmes);
    std::vector<std::string> names(static_cast<std::size_t>(numvcfile), blank_name);
    std::vector<std::string> statuses(names.size(), std::string(1, ' '));
    std::string lname(long_name_length, ' ');
    getcvc(rdunit, "VCNM", names, numvcfile, 1, numvcfile, static_cast<int32_t>(blank_name.size()), lname, errmes);
    getcvc(rdunit, "VCS0", statuses, numvcfile, 1, numvcfile, 1, lname, errmes);
    numcvcfile = static_cast<int32_t>(std::count(statuses.begin(), statuses.end(), "c"));
    if (justnumcvcfile) return;

    rmodel(rdunit, true, style, c.model, c.versn, c.modid, errmes);
    show_model(echmod, c, errmes);
    std::vector<int32_t> bexcmp;
    read_list(rdunit, "OREX", style, bsizes, mmlist, name3, bexcmp, c.texlst, c.exlst, errmes);

    c.nvar = numcvcfile;
    c.vnam.clear(), c.ncomp.clear(), c.excmp.clear();
    std::size_t kcondplusbs = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const char status = statuses[i][0];
        if (status != 'c' && status != 'b') continue;
        // VARS holds the condensed and backsolved variables in the order of VCNM.
        if (kcondplusbs >= bnames.size()) {
            refuse_file("RDENSL", rdunit, names[i], "Header VARS lacks the entry",
                        "E-KCONDPLUSBS,NUMBVCFILE problem", errmes);
        }
        bool same = false;
        icceq2(bnames[kcondplusbs], names[i], same, errmes);
        if (!same) {
            refuse_file("RDENSL", rdunit, names[i], "Headers VCNM and VARS disagree on the name",
                        "E-VCNM and VARS do not agree", errmes);
        }
        if (status == 'b' && bexcmp[kcondplusbs] != 0) {
            refuse_file("RDENSL", rdunit, names[i], "Exogenous components on header OREX for the backsolved form",
                        "E-Expect EXCMPFile=0", errmes);
        }
        if (status == 'c') {
            c.vnam.push_back(names[i]);
            c.ncomp.push_back(bsizes[kcondplusbs]);
            c.excmp.push_back(bexcmp[kcondplusbs]);
        }
        ++kcondplusbs;
    }
    if (static_cast<int32_t>(c.vnam.size()) != numcvcfile) {
        internal_stop("RDENSL", "E-KCOND,NUMCVCFILE problem", errmes);
    }
    if (kcondplusbs != bnames.size()) {
        refuse_counts("RDENSL", rdunit, "Header VARS lists more variables than the condensed and backsolved ones of VCNM",
                      "E-KCONDPLUSBS,NUMBVCFILE problem", errmes);
    }
    if (std::any_of(c.ncomp.begin(), c.ncomp.end(), [mmcomp](int32_t n) { return n > mmcomp; })) {
        refuse_counts("RDENSL", rdunit, "A variable of the file has more components than any of this model",
                      "E-MMCOMP too small", errmes);
    }
    std::vector<int32_t> cmplst(static_cast<std::size_t>(std::max(mmcomp, 0)));
    c.endcmp.assign(c.ncomp.size(), 0);
    c.endlst.assign(static_cast<std::size_t>(std::max(mmlist, 0)), 0);
    opptr(numcvcfile, c.ncomp, c.excmp, c.texlst, c.exlst, c.endcmp, c.tndlst, c.endlst, cmplst, errmes, rdunit);
    c.endlst.resize(static_cast<std::size_t>(c.tndlst));
}
