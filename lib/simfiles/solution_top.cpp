// The top of the Solution file and the once-per-run step that writes it.
#include "simfiles/solution_top.h"

#include <array>
#include <numeric>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "files/io_failures.h"
#include "files/positioning.h"
#include "har/component_lists.h"
#include "har/model_headers.h"
#include "har/put_routines.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"
#include "har/sequential_search.h"
#include "simfiles/set_headers.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller = "MGSSIM";
// Four blanks that lead the "4b" data records built here. The same text is handed to the block
// writers and to the block reader r1r1bd, so writing and reading must keep using one value.
constexpr std::string_view fill = "    ";

// Long names are made 70 characters long unless a header passes its own length, as VCNM does with
// 41.
std::string lname(std::string_view text, std::size_t length = 70) { return fixed::make(text, length); }

// The writers of one style on the Solution file.
class top_writer {
public:
    // Any style other than "ha" or "4b" ends the run here, so the rest of the code can take "not
    // ha" to mean "4b".
    top_writer(int32_t unit, std::string_view style, std::string& errmes)
        : unit_(unit), style_(style), ha_(style == "ha"), errmes_(errmes) {
        if (!ha_ && style != "4b") {
            error_text::stop_with_errmes(caller, "E-Unexpected WriteType:" + std::string(style),
                                         termination::internal_error, errmes);
        }
    }
    bool ha() const { return ha_; }
    std::string_view style() const { return style_; }

    // An empty table is replaced by one blank element, so the put routine gets real storage and a
    // capacity of 1, while n is still passed as given.
    void texts(std::string_view header, std::span<const std::string> v, int32_t n, int32_t length,
               std::string_view long_name) {
        const std::string one = fixed::blanks(static_cast<std::size_t>(length));
        const std::span<const std::string> arr = v.empty() ? std::span(&one, 1) : v;
        putcv(unit_, header, arr, static_cast<int32_t>(arr.size()), 1, n, length, long_name, errmes_);
    }
    void ints(std::string_view header, std::span<const int32_t> v, int32_t n, std::string_view long_name) {
        const int32_t zero = 0;
        const std::span<const int32_t> arr = v.empty() ? std::span(&zero, 1) : v;
        putiv(unit_, header, arr, static_cast<int32_t>(arr.size()), 1, n, 1, long_name, errmes_);
    }
    // The whole span is written as one column, so its size is the row count. A caller whose table
    // has spare entries must cut the span first, as the SIST header does. With an empty span the
    // row count is 0 and the declared dimension is held at 1.
    void int_matrix(std::string_view header, std::span<const int32_t> v, std::string_view long_name) {
        const auto n = static_cast<int32_t>(v.size());
        const int32_t zero = 0;
        const std::span<const int32_t> arr = v.empty() ? std::span(&zero, 1) : v;
        putim(unit_, header, arr, std::max(n, 1), 1, n, 1, long_name, errmes_);
    }
    void real_matrix(std::string_view header, std::span<const float> v, std::string_view long_name) {
        const auto n = static_cast<int32_t>(v.size());
        const float zero = 0.0f;
        const std::span<const float> arr = v.empty() ? std::span(&zero, 1) : v;
        putrm(unit_, header, arr, std::max(n, 1), 1, n, 1, long_name, errmes_);
    }
    void pointers(std::string_view header, const pointer_list& l, int32_t nvar, std::string_view long_name) {
        const int32_t none = 0;
        const std::span<const int32_t> list = l.list.empty() ? std::span(&none, 1) : std::span(l.list);
        wrptr(unit_, header, style_, long_name, nvar, l.counts, l.length, list, errmes_);
    }
    // A "4b" record: the tag record, or one data record with its fill.
    void record(std::initializer_list<std::span<const std::byte>> pieces) {
        // The pieces go out one after another as a single record. A nonzero status ends the run,
        // so callers have nothing to test.
        if (const int32_t ios = sequential_blocks::write_next_record(unit_, pieces); ios != 0) {
            stop_on_write_failure(caller, "E-Write error", ios, unit_, errmes_);
        }
    }
    // A tag record holds the header's characters alone, without the leading fill that data records
    // have.
    void tag(std::string_view header) { record({std::as_bytes(std::span(header.data(), header.size()))}); }

    int32_t unit_;
    // The style is a view and the message a reference, both owned by the caller. A writer must
    // therefore stay local to the call that received them, as it does below.
    std::string_view style_;
    bool ha_;
    std::string& errmes_;
};

// Gives a view of the characters, not a copy, so the text must outlive the record call that uses
// it.
std::span<const std::byte> bytes(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

}  // namespace

void write_top_headers(int32_t slnun, std::string_view style, const solution_top& top, std::string& errmes) {
    top_writer w(slnun, style, errmes);
    const auto& m = mrmgcom1::vars();
    const auto& r = pvinc1::vars();
    const int32_t numvc = m.numvc;
    const int32_t numbvc = r.numbvc;
    // The result-variable lists must describe the result variables.
    for (const pointer_list* l : {&top.exogenous, &top.endogenous, &top.shocked, &top.retained}) {
        // The pointer headers below pass numbvc next to these counts, so each list needs exactly
        // one count per result variable, including those with no components. The optional xac list
        // is not tested here.
        tsteqi(static_cast<int32_t>(l->counts.size()), numbvc, "E 3 931", errmes);
    }
    w.texts("VCNM", m.vcnam.store(), numvc, lengths::llvc, lname("VCNAM(NUMVC) - names of all the variables", 41));
    w.ints("VCNI", m.vcnind.store(), numvc, lname("VCNIND(NUMVC) - how many arguments each variable has"));
    w.ints("VCSP", m.vcstnp.store(), numvc, lname("VCSTNP(NUMVC) - pointers into VCSTN array for each variable"));
    w.ints("VCSN", m.vcstn.store(), m.nvcstn,
           lname("VCSTN(NVCSTN) - set numbers arguments range over var1,var2 etc"));
    // The statuses are changed in a copy, because the model table must keep its own values:
    // set_submatrix_flags reads vcstat later in the same run.
    std::vector<std::string> status(m.vcstat.store().begin(), m.vcstat.store().end());
    for (auto& s : status) {
        // Only the capital "B" is rewritten. Statuses "b", "s", "B" go out as "b", "s", "s".
        if (s == "B") s = "s";
    }
    w.texts("VCS0", status, numvc, 1, lname("VCSTAT(NUMVC) - c=condensed b=backsolved o=omitted s=subbed out"));
    w.texts("VCT0", m.vctp.store(), numvc, 1, lname("VCTP(NUMVC) p=%-change, c=change"));
    w.texts("VCL0", m.vclb.store(), numvc, lengths::llabel, lname("VCLB(NUMVC) - Labelling information for variables"));
    w.texts("VPQ0", m.vcvpqtype.store(), numvc, 1,
            lname("VPQType(NUMVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified"));
    wmodel(slnun, style, top.model, top.version, top.modid, errmes);

    std::vector<std::string> desc;
    // Each line is brought to 79 characters, the element length that both branches below state to
    // their writers.
    for (const auto& d : top.desc) desc.push_back(fixed::make(d, 79));
    const auto numdes = static_cast<int32_t>(desc.size());
    if (w.ha()) {
        w.texts("VDSC", desc, numdes, 79, lname("Verbal description of this simulation", 37));
    } else {
        w.tag("VDSC");
        const std::string one = fixed::blanks(79);
        wr1c1b(slnun, desc.empty() ? std::span(&one, 1) : std::span<const std::string>(desc), 79, 1, numdes, top.mmc,
               fill, errmes);
    }
    wrvars(slnun, style, 'b', numbvc, r.bvcnam.store(), r.bvcncp.store(), errmes);
    w.pointers("OREX", top.exogenous, numbvc, lname("Exogenous components (condensed+backsolved)"));
    w.pointers("ORND", top.endogenous, numbvc, lname("Endogenous components (condensed+backsolved)"));
    if (w.ha()) {
        const std::array<float, 1> u{top.ulu28};
        putrv(slnun, "UVAL", u, 1, 1, 1, 1, lname("Value of pivot U parameter"), errmes);
    } else {
        w.tag("UVAL");
        // The record is four blanks followed by the bytes of the single float, 8 bytes in all.
        w.record({bytes(fill), std::as_bytes(std::span(&top.ulu28, 1))});
    }
    w.pointers("SHCK", top.shocked, numbvc, lname("Shocked components (condensed+backsolved)"));
    if (w.ha()) {
        w.int_matrix("PSHK", start_positions(top.shocked.counts),
                     lname("Start pos of shocks for vars [header VARS] in shocks [header SHOC]"));
        w.real_matrix("SHOC", top.shock, lname("Shock values (nonzero ones only)", 32));
    } else {
        const float zero = 0.0f;
        // In "4b" the shock values follow the SHCK records directly: no tag is written before them
        // and no PSHK positions. The order of these two writes is thus part of the layout. mmr
        // limits the record length.
        wr1r1b(slnun, top.shock.empty() ? std::span(&zero, 1) : std::span<const float>(top.shock), 1,
               static_cast<int32_t>(top.shock.size()), top.mmr, fill, errmes);
    }
    // "y" needs both conditions. With ssl 'n' and no subtotals the answer is "y"; ssl 'l' with
    // none, or ssl 'n' with 2 subtotals, gives "b".
    const std::string cumans = top.ssl == 'n' && top.nsubtoac == 0 ? "y" : "b";
    const std::string indivcolans = "n";
    if (w.ha()) {
        const std::array<std::string, 2> cina{cumans, indivcolans};
        w.texts("CINA", cina, 2, 1,
                lname("Cumulative answer (b=cum+subtotals, y=cum only) and Indiv col answer"));
    } else {
        w.tag("CINA");
        w.record({bytes(fill), bytes(cumans), bytes(indivcolans)});
    }
    w.pointers("CMND", top.retained, numbvc,
               lname("Cumulatively-retained endogenous components (condensed+backsolved)"));
    w.int_matrix("PCUM", start_positions(top.retained.counts),
                 lname("Start pos of results for vars [header VARS] in cum've or subtot sols"));
    if (top.closure_analysis) {
        // One zero is written per retained component: counts 3, 0, 2 give 5 zeros. The sum is
        // taken in 64 bits.
        const int64_t totalc = std::accumulate(top.retained.counts.begin(), top.retained.counts.end(), int64_t{0});
        const std::vector<float> zeros(static_cast<std::size_t>(totalc), 0.0f);
        w.real_matrix("CUMS", zeros, lname("Cumulative solution (cum-retained endogenous components only)"));
    }
}

void write_top_sets(int32_t slnun, std::string_view style, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    const auto& e = pvinc3::vars();
    // The current echo setting is kept here and put back at the end, so the caller's choice
    // survives the "off" below. A failure in between ends the run, so no other path needs to
    // restore it.
    std::string echo = fixed::blanks(5);
    kveha(echo, errmes);
    kvseha("off", errmes);
    const auto& setflags = t.stpostsim.store();
    const auto& subsetflags = t.sspostsim.store();
    const auto dim = static_cast<int32_t>(setflags.size());
    // The pair true, false says that the post-simulation flags are known but not to be ignored.
    // Every set is written and keeps its own number, which the element and subset headers below
    // rely on as well.
    wrsts(slnun, style, t.mmnst, t.numst, t.stnam.store(), t.ssz.store(), t.stlb.store(), true, false, dim, setflags,
          errmes);
    top_writer w(slnun, style, errmes);
    // This must come before the cut on the next statement: taking more leading entries than a span
    // holds is undefined.
    tstlei(t.numst, static_cast<int32_t>(t.stist.size()), "E 3 933", errmes);
    w.int_matrix("SIST", std::span(t.stist.store()).first(static_cast<std::size_t>(t.numst)),
                 lname("STIST - intertemporal set start positions", 41));
    w.texts("STIM", t.stistm.store(), t.numst, lengths::llistm, lname("STISTM - intertemporal set element stems", 40));
    wrstel(slnun, style, t.mmnst, t.numst, t.ssz.store(), t.stelst.store(), e.mmel, e.stel.store(), true, false, dim,
           setflags, true, t.stadd.store(), errmes);
    // The tables carry 64-bit offsets and maps, hence the wrssmpi8 form, which ends the run if a
    // value does not fit in 32 bits.
    const subset_tables<int64_t> ss = run_subset_tables();
    wrssmpi8(slnun, style, ss, t.mmnst, t.numst, t.sttp.store(), t.ssz.store(), true, false, dim, setflags,
             static_cast<int32_t>(subsetflags.size()), subsetflags, errmes);
    kvseha(fixed::trim(echo), errmes);
}

int32_t read_swk_shocks(int32_t swkun, std::span<float> shock, std::string& errmes) {
    // Rewinding makes the search for "SHOC" independent of where earlier reads left the unit. The
    // read must then follow the search at once, since it starts at the position found.
    kvrew(swkun, errmes);
    std::string& tfilpb = kvbas1_variables::vars().tfilpb;
    posfil(swkun, "SHOC", tfilpb, errmes);
    int32_t tshock = 0;
    r1r1bd(swkun, "MMSHK", shock, 1, tshock, fill, tfilpb, errmes);
    return tshock;
}

void set_submatrix_flags(std::string& errmes) {
    auto& m = mrmgcom1::vars();
    const auto& r = pvinc1::vars();
    // Counts condensed variables only, because endcmp and shcomp are indexed by that number and
    // not by i. With statuses c, b, c the third variable uses entry 2; if entry 1 has no
    // endogenous or shocked components and entry 2 has 4 endogenous ones, the flags become n, n,
    // y.
    int32_t kcvc = 0;
    for (int32_t i = 1; i <= m.numvc; ++i) {
        bool moves = false;
        if (m.vcstat(i) == "c") {
            ++kcvc;
            // Tested before the two arrays are indexed, so that more "c" statuses than numcvc end
            // the run instead of reading past the entries.
            tstlei(kcvc, r.numcvc, "E 3 932", errmes);
            moves = r.endcmp(kcvc) > 0 || r.shcomp(kcvc) > 0;
        }
        m.smnd(i) = moves ? "y" : "n";
    }
}

void mgssim(std::string_view action, int32_t slnun, std::string_view style, std::string_view cndwkfil,
            const top_steps& steps, top_state& state, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSSIM"};
    kv_callinfo::call_frame frame(name);
    const auto internal = [&](std::string_view text) {
        error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
    };
    if (action != "all" && action != "notstss" && action != "juststss") {
        internal("E-Unexpected ACTION:" + std::string(action));
    }
    const bool top = action != "juststss";
    if (top) {
        // Leaves before prepare is called, with state unchanged, so wrtpsl stays false after this
        // return.
        if (steps.accurate_complementarity_run) return;
        if (steps.step_redone) internal("E-Expect CPRDOS false here");
        const solution_top t = steps.prepare();
        // Both "all" and "notstss" pass this test and set the flag, so only one of them can run
        // per state. "juststss" neither tests nor sets it.
        if (state.wrtpsl) internal("E-Top of Solution file written twice");
        state.wrtpsl = true;
        write_top_headers(slnun, style, t, errmes);
        if (action == "all") write_top_sets(slnun, style, errmes);
        steps.condensed_variable_headers();
        set_submatrix_flags(errmes);
        // A closure-analysis run stops here: no CND Work file is written, and state.cnd and
        // state.tcndr keep the values they had on entry.
        if (t.closure_analysis) {
            steps.end_closure_analysis();
            return;
        }
        // A null pointer tells the writer that no XAC-retained list was chosen. Otherwise it
        // points into t, which lives until this function returns.
        state.cnd = write_cnd_work_file(cndwkfil, pvinc1::vars().numbvc, t.retained, t.xac ? &*t.xac : nullptr, errmes);
        state.tcndr = std::accumulate(t.endogenous.counts.begin(), t.endogenous.counts.end(), 0);
        return;
    }
    // Reached only for "juststss", since each path of the other two actions has returned above.
    write_top_sets(slnun, style, errmes);
}
