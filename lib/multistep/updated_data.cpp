/*
 * Turns the values that one to three multi-step calculations left for each updated coefficient
 * into one final set, by extrapolating component by component. For each coefficient the values are
 * read from the UC files into one work vector, reduced to its first block, copied into the update
 * array, written to UC8 and, if asked, tested against a range. With three calculations each
 * component also gets an accuracy code and a number of agreeing figures, carried from one
 * subinterval to the next in pvinc5's datnfga. The vector copy, mgvtcuv, checks its target and
 * source before it writes anything.
 */
#include "multistep/updated_data.h"

#include <algorithm>
#include <cfenv>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/array_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/mgdebg.h"
#include "base/run_cleanup.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/labelled_reads.h"
#include "har/new_file_close.h"
#include "model/argument_sets.h"
#include "model/array_utils.h"
#include "model/solution_storage.h"
#include "multistep/range_test.h"
#include "multistep/richardson.h"
#include "statements/arithmetic_checks.h"
#include "statements/coefficient_views.h"
#include "statements/component_values.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"
#include "tables/pointer_records.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

// Does not return, so the code after a check may take the checked condition as true.
[[noreturn]] void stop(std::string_view caller, std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

void say(std::string_view text) { kv_output::kv_to_out_1('t', 0, m_str::str(std::string(text))); }

bool in(int32_t x, std::initializer_list<int32_t> list) { return std::find(list.begin(), list.end(), x) != list.end(); }

// Pads with zeros on the left, so 7 becomes "0007"; a longer number such as 12345 is left as it
// is.
std::string four_digits(int32_t csno) {
    const std::string text = std::to_string(csno);
    return text.size() >= 4 ? text : std::string(4 - text.size(), '0') + text;
}

// FE_INEXACT and FE_UNDERFLOW are left out: ordinary rounding raises the first all the time, and a
// result too small to hold does not count as a problem here.
constexpr uint32_t float_problems = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

// One UC file of the subinterval on its own pool unit.
struct uc_file {
    int32_t unit = 0;
    std::string desc = "UC5678";
    std::string name;
};

// kmstsl 1 to 3 names the file of that calculation, 4 the UC8 file. The unit comes from the pool
// before the file is opened on it, and the caller gives it back with kvuni2 "end" after closing. A
// failed opening stops the run, so on return f has an open file.
void open_uc(uc_file& f, int32_t kmstsl, int32_t ksint, bool create, std::string& errmes) {
    std::string name(512, ' ');
    mgbas1::getucxfilename(kmstsl, ksint, name, errmes);
    f.name = std::string(fixed::trim(name));
    f.unit = 0;
    kvuni2("new", f.unit, f.desc, errmes);
    bool openok = false;
    opflpn(f.unit, f.name, create ? "new" : "old", "header", openok, errmes);
    if (!openok) {
        // The opening has said why (a full disk, a folder one may not write in).
        error_text::stop_with_errmes("MGEXTDAT",
                                     std::string(create ? "E-Error opening UC8 file: " : "E-Error opening UC5/6/7 file: ") +
                                         f.name,
                                     termination::ordinary_error, errmes);
    }
    // Only the file being created is registered with "delete"; the files opened for reading
    // existed before.
    if (create) termination_types::set_file_handle(f.unit, "UC8 file", "delete");
}

// The number of values of coefficient csno and its extents (dimensions 7..15 folded into 7).
int32_t values_of(int32_t csno, pvinc5::fifteen& sizes, std::array<int64_t, 7>& seven, std::string& errmes) {
    int64_t n = 0;
    mgcvsizi8("cs", csno, n, errmes);
    pvinc5::getsizesarray("cs", csno, sizes, errmes);
    seven.fill(1);
    for (std::size_t d = 0; d < sizes.size(); ++d) {
        const int64_t s = std::max(sizes[d], 0);
        if (d < 6) {
            seven[d] = s;
        } else {
            // Dimension 7 starts the product and the later ones multiply into it: extents 4 and 5
            // followed by ones give 20. A zero or negative extent among them makes the whole
            // product 0.
            seven[6] = d == 6 ? s : seven[6] * s;
        }
    }
    return static_cast<int32_t>(n);
}

}  // namespace

namespace multistep {

// The rules are tried from top to bottom and the first that fits decides. Old code 5 with new code
// 3 gives 7, higher than either. The arguments are not interchangeable: old 2 with new 9 gives 8,
// while old 9 with new 2 gives 9.
int32_t combined_code(int32_t c0, int32_t q) {
    if (in(q, {3, 4}) && c0 == 5) return 7;
    if (in(q, {3, 4}) && c0 == 6) return 8;
    if (q == 5 && in(c0, {3, 4})) return 7;
    if (q == 6 && in(c0, {3, 4})) return 8;
    // Here the result can be lower than the larger code: old 14 with new 5 gives 8.
    if (q >= 3 && q <= 8 && in(c0, {9, 14, 15})) return 8;
    if (in(q, {9, 14, 15}) && c0 >= 1 && c0 <= 8) return 8;
    if (q == 9 && c0 == 10) return 9;
    if (q == 10 && c0 == 9) return 9;
    // Code 15 gives way in either order: 14 with 15 gives 14, and so does 9 with 15.
    if (in(q, {9, 14}) && c0 == 15) return 14;
    if (q == 15 && in(c0, {9, 14})) return 14;
    return std::max(c0, q);
}

std::string_view accuracy_code_abbreviation(int32_t code) {
    static constexpr std::array<std::string_view, 18> table = {"EMA", "ERA", "XMA", "XRA", "C0 ", "FC0",
                                                               "CX ", "FCX", "MVC", "MN0", "MC?", "MD?",
                                                               "MD!", "OVC", "ON0", "OC?", "OD?", "OD!"};
    // A code outside 1..18 gives three blanks, so the result has the same width for any code.
    return code >= 1 && code <= 18 ? table[static_cast<std::size_t>(code - 1)] : std::string_view("   ");
}

}  // namespace multistep

// Opens the files once and goes through the updated coefficients one by one, so that memory need
// hold only the largest of them, once per calculation. With no updated coefficient it returns
// before the arguments are checked, with contsi true and dsum, dnpfig and rtsiok untouched.
void mgextdat(int32_t ksint, int32_t mmres, std::span<int32_t> dsum, int32_t mmfig, std::span<int32_t> dnpfig,
              bool autacc, std::string_view udrtst, double silen, float minsil, std::string_view minsfl, bool& rtsiok,
              bool& contsi, const multistep::updated_data_setting& setting, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGEXTDAT"};
    kv_callinfo::call_frame frame(name);
    contsi = true;
    const auto& m = mrmgcom1::vars();
    std::vector<int32_t> updated;
    for (int32_t cs = 1; cs <= m.numcs; ++cs) {
        if (m.csiufm(cs) == "y") updated.push_back(cs);
    }
    if (updated.empty()) return;
    // The check on entry has its own text, so that trouble from earlier work can be told apart
    // from trouble in the extrapolation.
    kvaprw(fixed::make("before calling subroutine MGEXTDAT", 63), " ", errmes);
    // There are 18 accuracy codes, and the figures run from 0 to 20, which is why dnpfig needs 21
    // places.
    if (mmres != 18 || mmfig != 20) stop("MGEXTDAT", "E-LMMRES,LMMFIG problem", errmes);
    if (dsum.size() < 18 || dnpfig.size() < 21) stop("MGEXTDAT", "E-LMMRES,LMMFIG problem", errmes);

    int32_t machf = 0;
    kvbnf1("machf", machf, errmes);
    multistep::extrapolation_setting ext;
    ext.method = pvinc1::run().method;
    ext.machf = machf;
    // With machf 6 a request for 9 figures becomes 6. The inner max keeps the upper bound from
    // falling below 0, since std::clamp is undefined when its bounds cross.
    ext.reqf = std::clamp(setting.reqf, 0, std::max(machf, 0));
    std::array<int32_t, 18> sum{};
    std::array<int32_t, 18> minf{};
    // Starts at machf so that the running minimum works; a code that no value receives keeps
    // machf.
    minf.fill(machf);
    tstlei(machf, mmfig, "E 1 861", errmes);
    std::fill(dnpfig.begin(), dnpfig.begin() + 21, 0);
    std::fill(dsum.begin(), dsum.begin() + 18, 0);

    auto& s = pvinc5::sol();
    const int32_t nmstsl = s.nmstsl;
    if (nmstsl < 1 || nmstsl > 3) stop("MGEXTDAT", "E-Unexpected NMSTSL", errmes);
    const std::span<const int32_t> mstsl(s.mstsl.data(), static_cast<std::size_t>(nmstsl));
    // Codes and figures come from comparing three results, so with fewer calculations none are
    // worked out.
    const bool codes = nmstsl == 3;
    const bool keep_figures = autacc || mgrun1::counters().nsint > 1;

    // The setting read here is put back after the files are closed. No return lies between, and a
    // new one would have to restore it too.
    std::string saved_eha(5, ' ');
    kveha(saved_eha, errmes);
    kvseha("off", errmes);

    std::vector<uc_file> uc(static_cast<std::size_t>(nmstsl) + 1);
    for (int32_t k = 1; k <= nmstsl; ++k) open_uc(uc[static_cast<std::size_t>(k - 1)], k, ksint, false, errmes);
    // The reference stays valid because the vector already has its full size and does not grow.
    uc_file& uc8 = uc.back();
    open_uc(uc8, 4, ksint, true, errmes);

    int32_t nmax = 0;
    for (const int32_t cs : updated) {
        int64_t n = 0;
        mgcvsizi8("cs", cs, n, errmes);
        nmax = std::max(nmax, static_cast<int32_t>(n));
    }
    std::vector<double> values;
    std::vector<float> single;
    try {
        // One block per calculation, sized for the largest coefficient and used again for each.
        // The max with 1 keeps the vectors from being empty when no updated coefficient has
        // values.
        values.assign(static_cast<std::size_t>(nmstsl) * static_cast<std::size_t>(std::max(nmax, 1)), 0.0);
        single.assign(static_cast<std::size_t>(std::max(nmax, 1)), 0.0f);
    } catch (const std::bad_alloc&) {
        // Too little memory is the machine's, not a fault of the program: the run ends as
        // every failed allocation does.
        fixed::assign(errmes, "E-Allocation error for work vectors");
        termination::error_stop("MGEXTDAT", errmes, termination::allocation_error, memory_checks::no_memory_status);
    }

    // Position in datnfga of the current coefficient's first value. Coefficients of 6 and 4 values
    // take records 1..6 and 7..10, so the updated coefficients and their sizes must be the same in
    // each subinterval for a value to find its own record again.
    int64_t r0 = 1;
    for (const int32_t cs : updated) {
        const std::string header = four_digits(cs);
        pvinc5::fifteen sizes{};
        std::array<int64_t, 7> seven{};
        const int32_t n = values_of(cs, sizes, seven, errmes);
        for (int32_t k = 1; k <= nmstsl; ++k) {
            vector_targets into;
            into.readintodoublevector = true;
            into.doublevector = values;
            // Blocks are packed by this coefficient's own n, not by nmax: with n = 100,
            // calculation 2 starts at 101 and calculation 3 at 201. The lookup in the loop below
            // relies on the same layout.
            into.doublevectorstartpos = (k - 1) * n + 1;
            std::string lname(70, ' ');
            grdvc(uc[static_cast<std::size_t>(k - 1)].unit, header, into, sizes, false, lname, errmes);
        }
        // A single calculation leaves nothing to extrapolate: its values, already in block 1, are
        // taken as they are.
        if (nmstsl >= 2) {
            if (codes && keep_figures && r0 - 1 + n > s.datnfga.size()) stop("MGEXTDAT", "E-DATNFGA too small", errmes);
            for (int32_t i = 1; i <= n; ++i) {
                const auto at = [&](int32_t k) { return values[static_cast<std::size_t>((k - 1) * n + i - 1)]; };
                const double x1 = at(1);
                const double x2 = at(2);
                const double x3 = codes ? at(3) : 0.0;
                double e = x2;
                const multistep::compared_values of{"cs", cs, i};
                mgrex1(nmstsl, mstsl, x1, x2, x3, ext, e, errmes, of);
                // The result takes the place of calculation 1's value, so x1 is copied out
                // beforehand for mgtds to use.
                values[static_cast<std::size_t>(i - 1)] = e;
                if (codes) {
                    int32_t q = 0;
                    int32_t f = 0;
                    int32_t lnfig = 0;
                    // The agreement is judged on values cut to single precision, while the
                    // extrapolation above works in double.
                    mgtds(3, mstsl, static_cast<float>(x1), static_cast<float>(x2), static_cast<float>(x3), ext, q, f,
                          ' ', lnfig, errmes, of);
                    if (mgdebg::is_on(84)) {
                        say(" Component number " + std::to_string(i) + ": " + std::to_string(f) +
                            " figures agree, code " + std::string(multistep::accuracy_code_abbreviation(q)) + ".");
                    }
                    if (q >= 1 && q <= 18) {
                        const auto qi = static_cast<std::size_t>(q - 1);
                        ++sum[qi];
                        minf[qi] = std::min(minf[qi], f);
                    }
                    // A negative f is not counted here, and in the record below it stands as machf
                    // in subinterval 1.
                    if (f >= 0 && f <= 20) ++dnpfig[static_cast<std::size_t>(f)];
                    if (keep_figures) {
                        std::string& record = s.datnfga(r0 + i - 1);
                        // Four characters per value: the smallest figures before this subinterval
                        // and now, then the accuracy code before and now. Each is a number added
                        // to '0', so code 10 is held as ':' and a reader must subtract '0' again.
                        record.resize(4, ' ');
                        const char fig = static_cast<char>('0' + (f < 0 ? machf : f));
                        if (ksint == 1) {
                            // Nothing came before, so the earlier figures start at machf and both
                            // code places take q.
                            record[0] = static_cast<char>('0' + machf);
                            record[1] = fig;
                            record[2] = record[3] = static_cast<char>('0' + q);
                        } else {
                            const int32_t c0 = record[3] - '0';
                            // The old entries move aside before they are replaced. Figures 4 and
                            // code 3, met by f = 5 and q = 5, give 4, 4, 3, 7: the smaller figures
                            // stay, and codes 3 and 5 combine to 7. A negative f leaves the
                            // figures as they were.
                            record[0] = record[1];
                            if (f >= 0) record[1] = std::min(record[1], static_cast<char>('0' + f));
                            record[2] = record[3];
                            record[3] = static_cast<char>('0' + multistep::combined_code(c0, q));
                        }
                    }
                }
                // Tested after each component so that the message can name it; the flags stay
                // raised until something clears them.
                if (std::fetestexcept(static_cast<int>(float_problems)) != 0) {
                    std::string component(256, ' ');
                    int32_t length = 0;
                    mgcvac("cs", cs, true, i, {}, ",", true, component, length, errmes);
                    if (mgdebg::is_on(44)) {
                        std::string shown = " Values ";
                        for (int32_t k = 1; k <= nmstsl; ++k) shown += m_str::str_from_re(static_cast<float>(at(k))).chars() + " ";
                        say(shown + "extrapolate to " + m_str::str_from_re(static_cast<float>(e)).chars());
                    }
                    kvaprw("while extrapolating to find updated values",
                           "  of " + std::string(fixed::trim(component)), errmes);
                }
            }
        }
        mgvtcuv("uc", cs, true, 0, {}, 1, static_cast<int32_t>(values.size()), values, 1, errmes);
        const std::string lname =
            ("Updated " + std::string(fixed::trim(m.csnam(cs))) + " end subint " + std::to_string(ksint)).substr(0, 70);
        // The request names the coefficient but carries no values, so the update array has to be
        // filled before this point.
        program_hooks::value_write w;
        w.csvctp = "uc";
        w.csvcno = cs;
        w.writeto = "har";
        w.wrun = uc8.unit;
        w.headin = header;
        w.speclname = lname;
        mgwcuvv(w, errmes);
        // The test runs on a single-precision copy, and only when udrtst begins with e, b or w.
        if (m.csvrp(cs) != 0 && !udrtst.empty() && in(udrtst[0], {'e', 'b', 'w'})) {
            for (int32_t i = 0; i < n; ++i) single[static_cast<std::size_t>(i)] = static_cast<float>(values[static_cast<std::size_t>(i)]);
            // Starts true for each coefficient, and contsi is only ever lowered here, so a later
            // coefficient that passes cannot undo an earlier failure.
            bool local = true;
            mgcuv(cs, "e", seven, std::span<const float>(single.data(), static_cast<std::size_t>(n)), seven, silen, minsil,
                  minsfl, rtsiok, local, errmes);
            if (autacc && !local) contsi = false;
        }
        r0 += n;
    }

    // Each file is closed before its unit goes back to the pool, so that no unit is handed out
    // while still open. UC8 gets the same status as the files that were read.
    const std::string_view close_as = mgdebg::is_on(6) ? "keep" : "delete";
    for (int32_t k = 1; k <= nmstsl; ++k) {
        uc_file& f = uc[static_cast<std::size_t>(k - 1)];
        clseq(f.unit, close_as, errmes);
        kvuni2("end", f.unit, f.desc, errmes);
    }
    clnwhf(uc8.unit, close_as, errmes);
    kvuni2("end", uc8.unit, uc8.desc, errmes);
    kvseha(saved_eha, errmes);

    if (codes) {
        say(R"(\\n NEXT SUMMARY IS FOR ALL UPDATED DATA)");
        if (setting.summary) {
            // The spans point at arrays local to this call and at the caller's dnpfig, so the
            // writer must copy whatever it wants to keep.
            multistep::updated_data_summary summary;
            summary.machf = machf;
            summary.sum = sum;
            summary.minf = minf;
            summary.dnpfig = std::span<const int32_t>(dnpfig.data(), 21);
            summary.overall = ksint == 1;
            setting.summary(summary, errmes);
        }
    }
    kvaprw(fixed::make("while updating coefficients in subroutine MGEXTDAT", 63), " ", errmes);
}

// Builds the names with the same getucxfilename call as open_uc, so the two must keep the same
// numbering. Removal through an error_code does not throw, and a file that is not there is passed
// over.
void mgdropuc(int32_t ksint, int32_t nmstsl, std::string& errmes) {
    if (mgdebg::is_on(6)) return;
    for (int32_t k = 1; k <= nmstsl; ++k) {
        std::string name(512, ' ');
        mgbas1::getucxfilename(k, ksint, name, errmes);
        const std::string file(fixed::trim(name));
        std::error_code ec;
        std::filesystem::remove(file, ec);
        run_cleanup::forget_file(file);
    }
}

// The number is checked before it indexes a table, then the storage is looked up by kind, then
// both sizes are checked; only after that does one of four copies run, chosen by the precision of
// source and target.
void mgvtcuv(std::string_view csvctp, int32_t csvcno, bool copyfromdouble, int32_t dimsinglevector,
             std::span<const float> singlevector, int32_t singlevectorstartpos, int32_t dimdoublevector,
             std::span<const double> doublevector, int32_t doublevectorstartpos, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGVTCUV"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    const bool variable = csvctp == "vc";
    if (csvctp != "cs" && csvctp != "uc" && !variable) {
        stop("MGVTCUV", "E - bad csvctp (cs/ud/vc): " + std::string(csvctp), errmes);
    }
    if (variable) {
        if (csvcno < 1 || csvcno > m.numvc) stop("MGVTCUV", "E - vcno out of range", errmes);
        const std::string& st = m.vcstat(csvcno);
        if (st != "b" && st != "c" && st != "B") {
            say(" Variable\"" + std::string(fixed::trim(m.vcnam(csvcno))) + "\" number " + std::to_string(csvcno) +
                " is not in condensed model");
            stop("MGVTCUV", "E-Variable not in condensed model", errmes);
        }
    } else {
        if (csvcno < 1 || csvcno > m.numcs) stop("MGVTCUV", "E - csno out of range", errmes);
        if (m.cstp(csvcno) == "i") stop("MGVTCUV", "E-Integer Coeffs not allowed here", errmes);
        // Only a real coefficient that is updated, and not a post-simulation one, is accepted for
        // "uc".
        if (csvctp == "uc" && (m.csiufm(csvcno) != "y" || m.cstp(csvcno) != "r" || m.cspostsim(csvcno) == "y")) {
            say("Coefficient is \"" + std::string(fixed::trim(m.csnam(csvcno))) + "\" - not updated");
            stop("MGVTCUV", "E-Invalid CSNO", errmes);
        }
    }
    int64_t n = 0;
    mgcvsizi8(variable ? "vc" : "cs", csvcno, n, errmes);
    const int32_t nind = variable ? m.vcnind(csvcno) : m.csnind(csvcno);
    if (nind > 10) stop("MGVTCUV", "E-Not implemented for NIND>10", errmes);
    coefficient_views::flat_values view;
    if (csvctp == "cs") {
        mgctp(csvcno, view.cvrp, view.cvdp, view.cvip, view.cscp, errmes);
    } else if (csvctp == "uc") {
        mgutp(csvcno, view.cvrp, view.cvdp, errmes);
    } else {
        mgvtp(csvcno, view.cvrp, view.cvdp, view.cvip, view.cscp, errmes);
    }
    int32_t ptrdim = 1;
    mgptrdim(csvctp, csvcno, ptrdim, errmes);
    array_utils::flatten_ptr_array(view.cvrp, view.cvdp, view.cvip, view.reals, view.doubles, view.integers, ptrdim);
    const auto& o = mgbas1::vars();
    const bool todouble = csvctp == "cs" ? o.usedoublec : csvctp == "uc" ? o.usedoubleu : o.usedoublev;
    // The source and the target must both hold the n values: a short one would be read or
    // written past its end.
    const int64_t target = todouble ? static_cast<int64_t>(view.doubles.size()) : static_cast<int64_t>(view.reals.size());
    if (target < n) stop("MGVTCUV", "E-Target array too small", errmes);
    const int64_t start = copyfromdouble ? doublevectorstartpos : singlevectorstartpos;
    // The smaller of the stated dimension and the span's real size counts, so an overstated
    // dimension cannot lead past the end.
    const int64_t dim = copyfromdouble ? std::min<int64_t>(dimdoublevector, static_cast<int64_t>(doublevector.size()))
                                       : std::min<int64_t>(dimsinglevector, static_cast<int64_t>(singlevector.size()));
    // With start 3 and n = 5 the last element read is 7, so dim must be at least 7.
    if (start < 1 || start - 1 + n > dim) stop("MGVTCUV", "E-Source vector too small", errmes);
    const auto from = static_cast<std::size_t>(start - 1);
    if (copyfromdouble) {
        const std::span<const double> source = doublevector.subspan(from);
        if (todouble) {
            kvcdtd(n, source, view.doubles, errmes);
        } else {
            kvcdtr(n, source, view.reals, errmes);
        }
    } else {
        const std::span<const float> source = singlevector.subspan(from);
        if (todouble) {
            kvcrtd(n, source, view.doubles, errmes);
        } else {
            kvcrtr(n, source, view.reals, errmes);
        }
    }
}
