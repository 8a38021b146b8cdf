// The Closure Information and Set/Variable Information files.
#include "simfiles/information_files.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "model/solution_storage.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/lengths.h"
#include "tables/mrmgcom1.h"

namespace {

// Wide enough for the last field vncsvi places: the label starts in column 26 + l and is at most
// 175 - l wide, so it ends by column 200 whatever l is.
constexpr std::size_t ncv_line_length = 200;

// Trailing blanks do not matter but case does: a status "B" is not a result variable, so mgwcli
// skips it and vncsvi lists it.
bool is_result(std::string_view status) {
    const std::string_view s = fixed::trim(status);
    return s == "c" || s == "b";
}

[[noreturn]] void internal(std::string_view caller, const std::string& text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// Views the first n entries, with n held between 0 and the table's size, so a negative count gives
// an empty view and one too large gives the whole table. The view owns nothing: the vector has to
// outlive it.
template <class T>
std::span<const T> first(const std::vector<T>& v, int64_t n) {
    return std::span<const T>(v).first(static_cast<std::size_t>(std::clamp<int64_t>(n, 0, std::ssize(v))));
}

}  // namespace

// Opens the file, compacts the result variables in one pass, and then hands the writer a set of
// views. Some of these point at local vectors and the rest at the shared tables, so the writer may
// use them only during its call.
void mgwcli(std::string_view action, std::string_view clifil, int32_t& cliun, bool wrss,
            const information_files::text_writer& write, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWCLI"};
    kv_callinfo::call_frame frame(name);
    const bool cli = action == "cli";
    if (!cli && action != "svi") internal("MGWCLI", "E-Unexpected ACTION " + std::string(action), errmes);

    std::string desc = "CLIUN ";
    kvuni2("new", cliun, desc, errmes);
    kvunit("w132", cliun, errmes);
    bool openok = false;
    opflpn(cliun, clifil, "new", "formatted", openok, errmes);
    if (!openok) {
        error_text::stop_with_errmes("MGWCLI", "E-Unable to open Closure Info file", termination::ordinary_error,
                                     errmes);
    }

    const auto& m = mrmgcom1::vars();
    auto& r = pvinc1::vars();
    const int32_t numvc = m.numvc;
    // Every table the loop indexes up to numvc is measured here once, so the loop itself has to
    // test only the running positions.
    if (numvc < 0 || m.vcnam.size() < numvc || m.vcnind.size() < numvc || m.vcstat.size() < numvc ||
        m.vclb.size() < numvc || m.ncp.size() < numvc) {
        internal("MGWCLI", "E-Variable tables shorter than NUMVC", errmes);
    }
    // The compacted copies of the labels and statuses, and the exogenous count of each
    // result variable (0 for a backsolved one).
    std::vector<std::string> vclb, vcstat;
    std::vector<int32_t> exogenous;
    int32_t k = 0, kcvc = 0;
    // p counts the argument entries passed in vcstn, q those copied to bvcstn. With argument
    // counts 2, 1, 3 and the second variable not a result, the third is read from vcstn 4 to 6 and
    // stored in bvcstn 3 to 5.
    int64_t p = 0, q = 0;
    for (int32_t i = 1; i <= numvc; ++i) {
        const int32_t n = m.vcnind(i);
        // Tested for every variable, result or not, because p moves past the arguments of all of
        // them. The sum is formed in 64 bits and cannot wrap before the comparison.
        if (n < 0 || p + n > m.vcstn.size()) internal("MGWCLI", "E-VCSTN shorter than its arguments", errmes);
        if (is_result(m.vcstat(i))) {
            ++k;
            if (k > r.bvcnin.size() || k > r.bvcnam.size() || k > r.bvcncp.size() || k > r.mmnbvc) {
                internal("MGWCLI", "E-MMNBVC error", errmes);
            }
            r.bvcnin(k) = n;
            r.bvcnam(k) = fixed::make(m.vcnam(i), lengths::llvc);
            r.bvcncp(k) = m.ncp(i);
            if (fixed::trim(m.vcstat(i)) == "b") {
                exogenous.push_back(0);
            } else {
                // excmp has entries for the condensed variables only, so it is indexed by their
                // own counter kcvc. Using k would go wrong after the first backsolved variable.
                ++kcvc;
                if (kcvc > r.excmp.size()) internal("MGWCLI", "E-MMNCVC error", errmes);
                exogenous.push_back(r.excmp(kcvc));
            }
            vclb.push_back(m.vclb(i));
            vcstat.push_back(m.vcstat(i));
            // Both limits count: dbvcsn is the declared room and size() the storage that is really
            // there.
            if (q + n > r.dbvcsn || q + n > r.bvcstn.size()) internal("MGWCLI", "E-DBVCSN error", errmes);
            for (int32_t j = 1; j <= n; ++j) r.bvcstn(q + j) = m.vcstn(p + j);
            q += n;
        }
        p += n;
    }
    // Set only once the whole pass has succeeded. The types in bvctp are not filled here: they are
    // taken as they stand, and the test makes sure there is one for each result variable.
    r.numbvc = k;
    if (r.bvctp.size() < k) internal("MGWCLI", "E-BVCTP shorter than NUMBVC", errmes);

    const auto& e = pvinc3::vars();
    const auto& sol = pvinc5::sol();
    const int32_t numst = m.numst;
    if (numst < 0 || m.stnam.size() < numst || m.stlb.size() < numst || m.stelst.size() < numst ||
        m.ssz.size() < numst || m.stadd.size() < numst) {
        internal("MGWCLI", "E-Set tables shorter than NUMST", errmes);
    }
    if (wrss && (m.numss < 0 || m.ssltsn.size() < m.numss || m.ssbgsn.size() < m.numss)) {
        internal("MGWCLI", "E-Subset tables shorter than NUMSS", errmes);
    }
    // The entries are copied into 64-bit ones, the type writer_tables views. The iterator range is
    // valid because stadd was measured against numst above.
    std::vector<int64_t> elad(m.stadd.store().begin(), m.stadd.store().begin() + numst);

    information_files::writer_tables t;
    t.action = action;
    t.cliun = cliun;
    t.numst = numst;
    t.stnam = first(m.stnam.store(), numst);
    t.stlb = first(m.stlb.store(), numst);
    t.stelst = first(m.stelst.store(), numst);
    t.ssz = first(m.ssz.store(), numst);
    t.elad = elad;
    t.stel = e.stel.store();
    t.numvc = k;
    t.vcnam = first(r.bvcnam.store(), k);
    t.vclb = vclb;
    t.vcnind = first(r.bvcnin.store(), k);
    t.vectle = first(r.bvcncp.store(), k);
    t.orexco = exogenous;
    t.vcstn = first(r.bvcstn.store(), q);
    t.orexli = first(sol.exlst.store(), sol.texlst);
    t.wrstat = true;
    t.vcstat = vcstat;
    t.vctp = first(r.bvctp.store(), k);
    t.wrss = wrss;
    // Without subsets the count is 0 and both lists stay empty, so a writer that looks at numss
    // alone still finds nothing to read.
    t.numss = wrss ? m.numss : 0;
    if (wrss) {
        t.ssltsn = first(m.ssltsn.store(), m.numss);
        t.ssbgsn = first(m.ssbgsn.store(), m.numss);
    }
    // Calling an empty std::function would throw, so a writer that was not bound ends the run with
    // a message instead.
    if (!write) internal("MGWCLI", "E-No closure information writer", errmes);
    write(t, errmes);

    kviefn(0, cliun, cli ? "Closure Information file is" : "Set/Variable Information file is", errmes);
}

// Goes through the variables twice, because the count comes before the list. Both passes must use
// the same status test, or the count would not match the entries that follow.
void vncsvi(std::string_view action, int32_t unit, std::string& errmes) {
    static const kv_callinfo::routine_name name{"VNCSVI"};
    kv_callinfo::call_frame frame(name);
    const bool svi = action == "svi";
    if (!svi && action != "min") internal("VNCSVI", "E-Unexpected ACTION", errmes);
    const auto& m = mrmgcom1::vars();
    const int32_t numvc = m.numvc;
    // The component counts are required only for "svi", since "min" writes -1 and never reads ncp.
    if (numvc < 0 || m.vcnam.size() < numvc || m.vcnind.size() < numvc || m.vcstat.size() < numvc ||
        m.vclb.size() < numvc || (svi && m.ncp.size() < numvc)) {
        internal("VNCSVI", "E-Variable tables shorter than NUMVC", errmes);
    }
    const auto direct = [&](std::string_view text) {
        if (const int32_t ios = units::write_line(unit, text); ios != 0) {
            stop_on_write_failure("VNCSVI", "E-Write error", ios, unit, errmes);
        }
    };
    int32_t count = 0;
    for (int32_t i = 1; i <= numvc; ++i) count += is_result(m.vcstat(i)) ? 0 : 1;
    direct("#NCVARIABLES");
    direct(fortran_format::format_int("I5", count));

    constexpr std::size_t l = lengths::llvc;
    int64_t p = 0;
    for (int32_t i = 1; i <= numvc; ++i) {
        const int32_t n = m.vcnind(i);
        if (n < 0 || p + n > m.vcstn.size()) internal("VNCSVI", "E-VCSTN shorter than its arguments", errmes);
        if (!is_result(m.vcstat(i))) {
            std::string line(ncv_line_length, ' ');
            // Columns are counted from 1. The text replaces as many characters as it has, so the
            // line keeps its length and the other fields stay in their columns.
            const auto put = [&](std::size_t column, std::string_view text) {
                line.replace(column - 1, text.size(), text);
            };
            // Bringing the status to one character first means there is a character to take even
            // if the status is empty. An upper-case B is written as s.
            char status = fixed::make(m.vcstat(i), 1)[0];
            if (status == 'B') status = 's';
            // This is the variable's number among all numvc variables, not its place in this list,
            // so the numbers written can have gaps.
            put(1, fortran_format::format_int("I5", i));
            put(7, fixed::make(m.vcnam(i), l));
            put(8 + l, fortran_format::format_int("I10", svi ? m.ncp(i) : -1));
            put(19 + l, fortran_format::format_int("I5", n));
            put(25 + l, std::string(1, status));
            put(26 + l, fixed::make(m.vclb(i), std::min<std::size_t>(lengths::llabel, 175 - l)));
            kv_output::kv_to_out_1('u', unit, std::string(fixed::trim(line)));
            // A variable without arguments has no second line, so a reader has to look at the
            // argument count to know whether one follows.
            if (n > 0) {
                std::vector<fortran_format::item> sets;
                for (int32_t j = 1; j <= n; ++j) sets.emplace_back(m.vcstn(p + j));
                kv_output::kv_to_out_1('u', unit, std::string(fixed::trim(fortran_format::format_items("(7I5)", sets))));
            }
        }
        // The arguments of result variables are passed over as well. Otherwise the next variable
        // listed would show the set numbers of an earlier one.
        p += n;
    }
}
