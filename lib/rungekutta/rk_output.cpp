/*
 * Reports the outcome of a Runge-Kutta run from the state held in rkenv(). rk_output_interface
 * settles the accuracy file's name, then has the step summary written to the terminal, a unit or a
 * header array, and then the error estimates to the accuracy file. That second part treats the
 * estimates as one flat array, cut into variables by walking the in-system variables in order and
 * counting their components. While the program starts, a namer built on the run's tables is also
 * handed to the integrator, so that its messages can name components. A flag set when the accuracy
 * file closes without error lets rk_keep_accuracy_file act after a failed run.
 */
#include "rungekutta/rk_output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/error_text.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/file_suffixes.h"
#include "files/open_file.h"
#include "files/result_files.h"
#include "files/unit_pool.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "har/putheaders.h"
#include "rungekutta/rungekutta.h"
#include "tables/element_names.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace rungekutta {

namespace {

void say(const m_str::str& s) { kv_output::kv_to_out_1('t', 0, s); }

// The in-system variables (status "c" or "b") in variable order.
std::vector<int32_t> in_system_variables() {
    const auto& m = mrmgcom1::vars();
    std::vector<int32_t> v;
    for (int32_t k = 1; k <= m.numvc; ++k) {
        if (m.vcstat(k) == "c" || m.vcstat(k) == "b") v.push_back(k);
    }
    return v;
}

// The set numbers of all variables lie end to end in one list, so a variable's own start after the
// counts of those before it. With counts 2, 1 and 3, the sets of variable 3 are entries 4 to 6.
std::vector<int32_t> argument_sets(int32_t vcno) {
    const auto& m = mrmgcom1::vars();
    int64_t skip = 0;
    for (int32_t k = 1; k < vcno; ++k) skip += m.vcnind(k);
    std::vector<int32_t> sets;
    for (int32_t i = 1; i <= m.vcnind(vcno); ++i) sets.push_back(m.vcstn(skip + i));
    return sets;
}

// The product of the set sizes. A variable without arguments has one component, and one with an
// empty set has none; a negative size counts as zero, so the result is never negative.
int64_t component_count(int32_t vcno) {
    const auto& m = mrmgcom1::vars();
    int64_t n = 1;
    for (const int32_t s : argument_sets(vcno)) n *= std::max(m.ssz(s), 0);
    return n;
}

// kvcta2 fills a blank buffer of 512 characters and gives the length used in lchar; the text is
// cut to that length, or to nothing if the length is negative.
std::string text_of(int32_t vcno, int64_t cmpno) {
    std::string chr(512, ' ');
    int32_t lchar = 0;
    std::string errmes(80, ' ');
    kvcta2(vcno, static_cast<int32_t>(cmpno), mrmgcom1::vars(), pvinc3::vars(), ",", true, chr, lchar, errmes);
    return chr.substr(0, static_cast<std::size_t>(std::max(lchar, 0)));
}

// Components named from the run's tables: the bvcvarnum-th in-system variable.
struct table_namer : component_namer {
    // The integrator counts just the in-system variables, so its number is a rank in that list and
    // not a variable number. If variables 2 and 5 are the first two in the system, rank 2 means
    // variable 5. A rank outside the list still gives a usable text with both numbers.
    std::string component(int32_t bvcvarnum, int64_t cmpno) const override {
        const std::vector<int32_t> v = in_system_variables();
        if (bvcvarnum < 1 || bvcvarnum > static_cast<int32_t>(v.size())) {
            return "component " + std::to_string(cmpno) + " of variable " + std::to_string(bvcvarnum);
        }
        return text_of(v[static_cast<std::size_t>(bvcvarnum - 1)], cmpno);
    }
};

const table_namer run_tables_namer;

// The constructor runs during static initialisation and passes on the address of run_tables_namer,
// which is defined just above and therefore already constructed. The integrator keeps the pointer,
// so the namer needs static lifetime.
struct namer_installer {
    namer_installer() { set_component_namer(&run_tables_namer); }
} install_namer;

// Turns the largest estimate into a face from 10 (best) to 1, losing one for each full 0.02 above
// 0.001. For 0.05, (0.05 - 0.001) / 0.02 is 2.45, so d is 2 and the face is 8. No estimates at all
// give 10, and d of 9 or more gives 1.
int32_t face_number(const std::vector<double>& estimates) {
    double w = -std::numeric_limits<double>::infinity();
    bool any_nan = false;
    for (const double x : estimates) {
        if (std::isnan(x)) {
            any_nan = true;
        } else {
            w = std::max(w, x);
        }
    }
    // An estimate that is not a number is no sign of accuracy: the lowest face.
    if (any_nan) return 1;
    if (estimates.empty() || w < static_cast<double>(0.001f)) return 10;
    if (w > static_cast<double>(0.201f)) return 1;
    const auto d = static_cast<int64_t>(std::floor((w - static_cast<double>(0.001f)) / static_cast<double>(0.02f)));
    return d <= 8 ? static_cast<int32_t>(10 - d) : 1;
}

// Writes one variable's values as a real array labelled with its sets and elements. The values
// must be in component order and fill the whole array, since it is written in one piece from
// position 1 in each dimension. At most seven sets are passed on.
void write_variable_header(int32_t unit, int32_t count, int32_t vcno, const std::vector<float>& values,
                           std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& store = pvinc3::vars();
    const std::vector<int32_t> sets = argument_sets(vcno);
    std::array<int64_t, 7> dims{1, 1, 1, 1, 1, 1, 1};
    const std::array<int64_t, 7> first{1, 1, 1, 1, 1, 1, 1};
    std::vector<std::string> stname;
    std::string stelst;
    std::vector<int32_t> elno, elad;
    for (std::size_t k = 0; k < sets.size() && k < 7; ++k) {
        dims[k] = std::max(m.ssz(sets[k]), 0);
        stname.push_back(fixed::make(m.stnam(sets[k]), 12));
        stelst += m.stelst(sets[k]) == "k" ? 'k' : 'u';
        elno.push_back(0);
        elad.push_back(m.stadd(sets[k]));
    }
    // Headers are named by the running count padded with zeros, so the third variable written gets
    // 0003.
    const std::string header = fortran_format::format_int("I4.4", count);
    const std::string lname = fixed::make(
        "Cumulative Error Metric Estimate for variable " + fixed::make(m.vcnam(vcno), 15), 70);
    const std::string csname = fixed::make(fixed::trim(m.vcnam(vcno)).substr(0, 12), 12);
    putheaders::put7re_args a;
    a.unitnr = unit;
    a.header = header;
    a.arr = values;
    a.dimarr = dims;
    a.stposarray = first;
    a.hmtowritearray = dims;
    a.acdim = static_cast<int32_t>(stname.size());
    a.csname = csname;
    a.ddset = a.acdim;
    a.stname = stname;
    a.stelst = stelst;
    a.elno = elno;
    a.elad = elad;
    // With no elements stored, a single blank name stands in, so mmel is at least 1.
    std::vector<std::string> none{std::string(12, ' ')};
    const std::vector<std::string>& stel = store.stel.store().empty() ? none : store.stel.store();
    a.mmel = static_cast<int32_t>(stel.size());
    a.stel = stel;
    a.lname = lname;
    putheaders::put7re(a, errmes);
}

}  // namespace

void rk::writestepsummary(int32_t unitnr, bool ishar) {
    static const kv_callinfo::routine_name name{"RKwriteStep"};
    kv_callinfo::call_frame frame(name);
    // init puts four heading lines in the list before any step is taken, so more than four means
    // that at least one step was recorded.
    if (!adaptive || kv_list_str::list_str_size(adaptivestepsummary) <= 4) return;
    const int32_t n = kv_list_str::list_str_size(adaptivestepsummary);
    if (ishar) {
        std::string errmes(80, ' ');
        if (unitnr == 0) {
            error_text::stop_with_errmes("RKwriteStep", "require nonzero UnitNr", termination::internal_error,
                                         errmes);
        }
        std::vector<std::string> lines;
        for (int32_t k = 1; k <= n; ++k) {
            // A character header holds lines of one length, so each is padded or cut to 80.
            lines.push_back(fixed::make(m_str::s2c(kv_list_str::list_str_get(adaptivestepsummary, k)), 80));
        }
        putcv(unitnr, "SSUM", lines, n, 1, n, 80,
              fixed::make("Collection of all step size adjustment during adaptive run", 70), errmes);
        return;
    }
    if (unitnr != 0) {
        for (int32_t k = 1; k <= n; ++k) kv_output::kv_to_out_1('f', unitnr, kv_list_str::list_str_get(adaptivestepsummary, k));
        return;
    }
    say("");
    for (int32_t k = 1; k <= n; ++k) say(kv_list_str::list_str_get(adaptivestepsummary, k));
    say("");
}

void rk::writeerrorestimate() {
    static const kv_callinfo::routine_name name{"RKwriteErrorEstimate"};
    kv_callinfo::call_frame frame(name);
    if (!haserrorestimate) return;
    // Nearly nothing of the simulation is done, so the estimates would describe no completed step,
    // and the method leaves before a unit is taken or a file opened.
    if (currentpos < static_cast<double>(1e-4f)) {
        say("");
        say("RK | The simulation failed before a single step could be completed.");
        say("RK | Therefore no accuracy file could be produced.");
        say("RK | Try increasing the number of steps so that at least one successful step");
        say("RK | can be performed if you are interested in the accuracy file.");
        say("");
        return;
    }
    const std::string file(fixed::trim(accfilename));
    say("");
    say(m_str::str("RK | Writing file \\\\b") + m_str::str(file) +
        m_str::str(currentpos > static_cast<double>(0.999f) ? "\\\\b which contains error estimates for this simulation"
                                                            : "\\\\b which contains error estimates up to this point"));
    std::string errmes(80, ' ');
    int32_t unit = 0;
    std::string desc = "RKACC ";
    // The unit taken here is given back with "end" on both ways out below, after a failed open and
    // after the close.
    kvuni2("new", unit, desc, errmes);
    bool openok = false;
    opflpn(unit, file, "new", "header", openok, errmes);
    if (!openok) {
        say("RK | Problem opening file for error estimation, file not written.");
        kvuni2("end", unit, desc, errmes);
        return;
    }
    const int32_t face = face_number(errorestimate);
    if (currentpos > static_cast<double>(0.999f)) {
        say("RK |");
        say(m_str::str("RK | Variable accuracy \"face\" number for this simulation is ") + m_str::str_from_int(face) +
            m_str::str(" (out of 10)."));
        say("RK |");
        if (face <= 5) {
            say("RK | This is a low number please investigate the file ");
            say(m_str::str("RK |     ") + m_str::str(file));
            say("RK | to identify potential problem with your simulation.");
            say("RK |");
        }
    }
    const std::vector<int32_t> faces{face};
    putim(unit, "XXAF", faces, 1, 1, 1, 1, fixed::make("Accuracy Face of this simulation", 70), errmes);
    writestepsummary(unit, true);
    // The worst component and one header per in-system variable.
    const std::vector<int32_t> vars = in_system_variables();
    // Finds the largest estimate. The comparison is strict, so the first of equal values wins, and
    // an estimate that is not a number never replaces the current one. If none is above zero, the
    // first variable's component 1 is reported with 0.
    double worst = 0.0;
    int32_t worstvar = vars.empty() ? 0 : vars.front();
    int64_t worstcmp = 1;
    int64_t pos = 0;
    for (const int32_t v : vars) {
        const int64_t n = component_count(v);
        for (int64_t c = 1; c <= n; ++c) {
            const int64_t at = pos + c;
            if (at <= static_cast<int64_t>(errorestimate.size())) {
                const double x = errorestimate[static_cast<std::size_t>(at - 1)];
                if (x > worst) {
                    worst = x;
                    worstvar = v;
                    worstcmp = c;
                }
            }
        }
        // Moves on by the full component count even where the estimates ran out, so that later
        // variables keep their own positions. With counts 3 and 2, the second variable reads
        // entries 4 and 5.
        pos += n;
    }
    if (worstvar > 0) {
        say(m_str::str("RK | worst error estimtate of ") + m_str::str(fortran_format::format_real("F8.6", worst)) +
            m_str::str(" has been found at"));
        say(m_str::str("RK |    ") + m_str::str(text_of(worstvar, worstcmp)));
        say("");
    }
    pos = 0;
    int32_t count = 0;
    for (const int32_t v : vars) {
        const int64_t n = component_count(v);
        // Starts from zeros, so a component beyond the end of the estimates is written as 0.
        std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
        for (int64_t c = 1; c <= n; ++c) {
            const int64_t at = pos + c;
            if (at <= static_cast<int64_t>(errorestimate.size())) {
                values[static_cast<std::size_t>(c - 1)] = static_cast<float>(errorestimate[static_cast<std::size_t>(at - 1)]);
            }
        }
        pos += n;
        write_variable_header(unit, ++count, v, values, errmes);
    }
    clnwhf(unit, "keep", errmes);
    // rk_keep_accuracy_file relies on this flag, so it turns true only if errmes holds no error
    // after the close.
    accfilewritten = !error_text::is_error(errmes);
    kvuni2("end", unit, desc, errmes);
}

std::string accuracy_file_name(std::string_view solution) {
    std::string name(solution);
    std::string errmes(80, ' ');
    kvomsf(name, file_suffix("sln", errmes), errmes);
    return std::string(fixed::trim(name)) + ".acc";
}

}  // namespace rungekutta

// Does nothing unless init has completed. A blank accuracy file name must be filled before
// writeerrorestimate, which opens the file under that name; a name already set is left as it is,
// and without a Solution file name it stays blank.
void rk_output_interface(int32_t unitnr, bool ishar) {
    auto& env = rungekutta::rkenv();
    if (!env.initialised) return;
    if (fixed::is_blank(env.accfilename)) {
        // Named after the Solution file.
        const std::string_view solution = fixed::trim(mgbas1::vars().slnfil);
        if (!solution.empty()) fixed::assign(env.accfilename, rungekutta::accuracy_file_name(solution));
    }
    env.writestepsummary(unitnr, ishar);
    env.writeerrorestimate();
}

void rk_keep_accuracy_file() {
    const auto& env = rungekutta::rkenv();
    // The flag is set as the last result of writing, so a run that stopped before or during that
    // has no accuracy file to keep here.
    if (env.accfilewritten) keep_after_error(env.accfilename, "it holds the error estimates of the steps completed");
}
