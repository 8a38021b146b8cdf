/*
 * Writes the work file of subtotals, one run of records per subtotal, from the Command file's
 * statements and, on request, the approximate run's cumulative solution. nvuist looks ahead for an
 * unused statement, opens the file only when there is something to write, then lets the reader
 * take each statement in turn. What the reader chose is cut down to the shocked components by
 * restrict_choice and written by write_subtotal under the next number. The statement store's used
 * marks, kept as the sign of st, drive the loop, so each pass must leave its statement marked.
 */
#include "shocks/subtotals_file.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "closure/subtotal_count.h"
#include "cmdfile/statement_lookup.h"
#include "files/file_suffixes.h"
#include "files/io_failures.h"
#include "files/open_file.h"
#include "har/sequential_blocks.h"
#include "shocks/shocked_components.h"

namespace {

constexpr std::string_view caller_name = "NVUIST";
constexpr int32_t record_length = 8000;
constexpr std::size_t description_length = 77;

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller_name, text, type, errmes);
}

// The next subtotal statement not yet used, left unused for the reader; 0 when none is left.
int32_t subtotal_ahead(kvcm::statement_store& store, std::string& errmes) {
    int32_t number = 0;
    cmgnck("subtotal", number, store, errmes);
    // A negative st means the statement is used. Taking the absolute value clears that mark, so
    // the reader, which does its own search, finds this same statement next.
    if (number != 0) store.st(number) = std::abs(store.st(number));
    return number;
}

void write(int32_t unit, std::initializer_list<std::span<const std::byte>> pieces, std::string& errmes) {
    const int32_t ios = units::write_record(unit, pieces);
    if (ios != 0) stop_on_write_failure(caller_name, "E-Error writing subtotals file", ios, unit, errmes);
}

// The view points at the caller's own integer and copies nothing, so that integer must live until
// the record is written.
std::span<const std::byte> bytes(const int32_t& value) { return std::as_bytes(std::span<const int32_t>(&value, 1)); }
std::span<const std::byte> bytes(std::string_view text) { return std::as_bytes(std::span<const char>(text)); }

// Groups 1 to 5 of one subtotal.
void write_subtotal(int32_t unit, int32_t number, std::string_view description, const component_choice& c,
                    std::string& errmes) {
    constexpr std::string_view fill = "    ";
    const std::string text = fixed::make(description, description_length);
    // total is the length of the pointer list, not the number of components chosen, because a
    // wholly chosen variable has no list entries. With sizes 3 and 4 and counts 3 and 2, total is
    // 2, not 5.
    const auto total = static_cast<int32_t>(c.list.size());
    write(unit, {bytes(fill), bytes(number)}, errmes);
    write(unit, {bytes(fill), bytes(text)}, errmes);
    write(unit, {bytes(fill), bytes(total)}, errmes);
    // The counts go before the list since the list cannot be divided among the variables without
    // them.
    wr1i1b(unit, c.counts, 1, static_cast<int32_t>(c.counts.size()), record_length, fill, errmes);
    wr1i1b(unit, c.list, 1, total, record_length, fill, errmes);
}

void approximate_run_subtotal(const nvuist_args& a, int32_t unit, int32_t& nsubto, std::string& errmes) {
    // The number is raised before writing, so with nsubto at 0 and 'f' this subtotal is number 1
    // and the first statement becomes number 2.
    ++nsubto;
    write_subtotal(unit, nsubto, "Cumulative solution from approximate run", a.shocked, errmes);
    kv_output::kv_to_out('t', 0, "\\\\n SUBTOTAL NUMBER ", m_str::str_from_int(nsubto),
                         " will be the cumulative\\\\n    solution from the approximate run.\\\\n");
}

}  // namespace

std::string subtotals_file_name(std::string_view basfil) {
    std::string name(fixed::trim(basfil));
    std::string errmes(80, ' ');
    const std::string suffix = file_suffix("sln", errmes);
    // The name must be longer than the suffix, so a name that is nothing but the suffix is kept
    // whole. "run.SL4" gives "run.sbt", while ".sl4" gives ".sl4.sbt". Only the copied tail is put
    // in lower case; the rest of the name keeps its case.
    if (name.size() > suffix.size()) {
        std::string tail = name.substr(name.size() - suffix.size());
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (tail == suffix) name.resize(name.size() - suffix.size());
    }
    return name + file_suffix("sbt", errmes);
}

component_choice restrict_choice(const component_choice& choice, const component_choice& within,
                                 std::span<const int32_t> sizes, std::string& errmes) {
    if (choice.counts.size() != sizes.size() || within.counts.size() != sizes.size())
        stop("E-Component choices of other variables", termination::internal_error, errmes);
    component_choice result;
    // These two positions run on through the lists from one variable to the next, so the variables
    // must be taken in order and none skipped.
    std::size_t at_choice = 0;
    std::size_t at_within = 0;
    for (std::size_t v = 0; v < sizes.size(); ++v) {
        const std::vector<int32_t> chosen = shocked_components::pointer_list_components(
            choice.counts, choice.list, v, sizes[v], at_choice, errmes);
        const std::vector<int32_t> allowed = shocked_components::pointer_list_components(
            within.counts, within.list, v, sizes[v], at_within, errmes);
        std::vector<int32_t> both;
        // set_intersection needs both sequences in ascending order; component numbers out of order
        // would silently lose matches.
        std::set_intersection(chosen.begin(), chosen.end(), allowed.begin(), allowed.end(), std::back_inserter(both));
        result.counts.push_back(static_cast<int32_t>(both.size()));
        // A variable whose components are all kept is told by its count alone and adds nothing to
        // the list. With size 4, chosen 1 2 3 and allowed 2 3 4, the count is 2 and the list gains
        // 2 3.
        if (static_cast<int32_t>(both.size()) != sizes[v]) result.list.insert(result.list.end(), both.begin(), both.end());
    }
    return result;
}

void nvuist(const nvuist_args& a, bool& sbtope, int32_t sbtuni, int32_t& nsubto, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVUIST"};
    kv_callinfo::call_frame frame(name);
    if (a.caller != "mg") stop("E-Unexpected CALLER", termination::internal_error, errmes);
    kvcm::statement_store& store = *a.store;
    if (a.reexamineall) {
        for (int32_t i = 1; i <= store.ncm; ++i)
            if (is_subtotal_statement(store.text(i))) store.st(i) = std::abs(store.st(i));
    }
    // The look ahead comes before the file is opened, so a run with neither statements nor an
    // approximate-run subtotal returns with sbtope false and creates no file.
    int32_t statement = a.iscmdf ? subtotal_ahead(store, errmes) : 0;
    sbtope = false;
    if (statement == 0 && a.cpapproxassubtot == ' ') return;
    bool openok = false;
    opflpn(sbtuni, subtotals_file_name(a.basfil), "new", "unformatted", openok, errmes);
    if (!openok) stop("E--could not open .sbt file.", termination::ordinary_error, errmes);
    termination_types::set_file_handle(sbtuni, "subtotals work file", "delete");
    sbtope = true;

    if (a.cpapproxassubtot == 'f') approximate_run_subtotal(a, sbtuni, nsubto, errmes);
    while (statement != 0) {
        // The number is provisional: nsubto moves only once the statement has been read without
        // being passed over, so the next statement reuses the number of one that was.
        const int32_t number = nsubto + 1;
        kv_output::kv_to_out('t', 0, "\\\\n SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER ", m_str::str_from_int(number),
                             " \\\\n");
        if (!a.read_subtotal) stop("E-No subtotal statement reader", termination::internal_error, errmes);
        subtotal_choice choice;
        component_choice shocked_part;
        // Everything that can reject the statement happens inside this function, and the writing
        // happens after it. A statement passed over halfway therefore leaves no records behind.
        const auto read = [&] {
            a.read_subtotal(choice, errmes);
            if (choice.chosen == 0) {
                kv_output::kv_to_out_1('t', 0, m_str::str(" No exogenous components chosen to be summed over."));
                stop("E-Nothing summed over", termination::ordinary_error, errmes);
            }
            shocked_part = restrict_choice(choice.components, a.shocked, a.vectle, errmes);
        };
        const bool passed_over = a.pass_over ? a.pass_over(read) : (read(), false);
        if (passed_over) {
            store.st(statement) = -std::abs(store.st(statement));  // used, wherever its reading stopped
        } else {
            nsubto = number;
            write_subtotal(sbtuni, number, choice.description, shocked_part, errmes);
        }
        // The loop ends only because each statement is marked used by now, by the reader or by the
        // branch above; otherwise the search would return the same one again.
        statement = subtotal_ahead(store, errmes);
    }
    if (a.cpapproxassubtot == 'l') approximate_run_subtotal(a, sbtuni, nsubto, errmes);
}
