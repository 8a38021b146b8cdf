// The head block of the statement file: counts taken from the tables built, switches
// that follow from the model unless the source sets them, the creation text.
#include <algorithm>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "builder.h"

namespace describe {

namespace {

// Sum of `values` over the entries whose letter in `letters_of` is one of `letters`.
int32_t sum_where(const column& values, const column& letters_of, const std::string& letters) {
    // The two columns must be parallel, one entry per row. With values 2, 1, 3 and letters c, b,
    // o, the letters "c" give 2 and "cb" give 3.
    int32_t sum = 0;
    for (std::size_t i = 0; i < values.ints.size(); ++i) {
        if (letters.find(letters_of.texts[i][0]) != std::string::npos) sum += values.ints[i];
    }
    return sum;
}

}  // namespace

// Lists stated in the source replace the built ones as a whole; nothing is merged with what
// add_occurrences collected.
builder::occurrence_lists builder::written_occurrences() const {
    if (!top_.has("occurrences")) return occurrences_;
    const source_entry occurrences = top_.child("occurrences");
    occurrences.allow_only({"equations", "variables", "variable_starts"});
    if (occurrences.integers("variable_starts").size() != occurrences.integers("variables").size()) {
        refuse(occurrences.where(), "variable_starts needs as many entries as variables");
    }
    return {occurrences.integers("equations"), occurrences.integers("variables"),
            occurrences.integers("variable_starts")};
}

// Reads finished tables only, so it must run after all entries and statements have been added.
// Anything added later would be missing from the counts.
statement_file_head builder::make_head() const {
    statement_file_head h;
    h.vnofl = top_.integer("version", 62);
    const column& status = variable_rows_["VCST"];
    h.numcvc = count_letters(status, "c");
    h.xcvcsn = sum_where(variable_rows_["VNIN"], status, "c");
    // The "cb" figures include the "c" ones, so numbvc is never below numcvc.
    h.numbvc = count_letters(status, "cb");
    h.xbvcsn = sum_where(variable_rows_["VNIN"], status, "cb");
    h.numig = statement_rows_.entries();
    h.tcsrig = static_cast<int32_t>(statement_coefficients_.size());
    h.tcsmvc = static_cast<int32_t>(variable_submatrix_coefficients_.size());
    h.numin = indices_.size();
    h.numfm = formula_rows_.entries();

    // Taken through written_occurrences so that the totals describe the stated lists when the
    // source gives them. Built lists hold three integers per variable of an equation, so two
    // variables add 6 to topeqoccinfo.
    const occurrence_lists occurrences = written_occurrences();
    h.topeqoccinfo = static_cast<int32_t>(occurrences.equations.size());
    h.topvcoccinfo = static_cast<int32_t>(occurrences.variables.size());

    const int32_t numeq = equation_rows_.entries();
    const bool equations = numeq > 0;
    // Matched to flag_names by position, so the order of both must change together.
    const std::array<bool, 17> defaults = {
        display_rows_.entries() > 0, equations, update_rows_.entries() > 0, equations, equations, false, false,
        write_rows_.entries() > 0,   false,     false, false, false, false, equations, false, assertions_ > 0,
        true};
    h.flags = defaults;
    // Only the flags named here change; the others keep the default derived from the model.
    if (top_.has("flags")) {
        const source_entry flags = top_.child("flags");
        for (const auto& item : flags.value().items()) {
            const auto it = std::find(flag_names.begin(), flag_names.end(), item.key());
            if (it == flag_names.end()) refuse(flags.where(), "unknown flag '" + item.key() + "'");
            h.flags[static_cast<std::size_t>(it - flag_names.begin())] = flags.flag(item.key());
        }
    }
    // The name must be one of flag_names, as the search result is used as an index without a
    // check.
    const auto flag = [&](const char* name) {
        return h.flags[static_cast<std::size_t>(std::find(flag_names.begin(), flag_names.end(), std::string_view(name)) -
                                                flag_names.begin())];
    };
    // Tested after the source's flags are applied, so it judges the final combination. It also
    // holds when PGDOEQ is switched on for a model without equations.
    if (flag("PGDOEQ") && (flag("NDEWK") || flag("UCSHM") || flag("PGDOST") || !flag("PCSHM") || !flag("SKPSMD"))) {
        refuse("flags", "a program with equations needs NDEWK, UCSHM and PGDOST false and PCSHM and SKPSMD true");
    }
    if (equations && !flag("PGDOEQ")) refuse("flags", "a model with equations needs PGDOEQ");

    // Filled by position. The three concatenated sizes are total argument counts: variables with
    // arguments {1, 2} and {3} give 3.
    h.counts = {coefficient_rows_.entries(),
                variable_rows_.entries(),
                numeq,
                files_.size(),
                set_rows_.entries(),
                subset_rows_.entries(),
                read_rows_.entries(),
                write_rows_.entries(),
                display_rows_.entries(),
                static_cast<int32_t>(concatenated(variable_args_).size()),
                static_cast<int32_t>(concatenated(equation_args_).size()),
                static_cast<int32_t>(concatenated(coefficient_args_).size()),
                assertions_,
                transfer_rows_.entries(),
                complementarity_rows_.entries()};
    h.program_counts = {numeq, display_rows_.entries(), write_rows_.entries(),
                        count_letters(equation_rows_["EQST"], "c"), 0};
    // Every stack value starts at 1, and "head" may then replace single ones.
    h.stacks.fill(1);
    if (top_.has("head")) {
        const source_entry head = top_.child("head");
        for (const auto& item : head.value().items()) {
            // Stores the value in the array whose names contain the key and reports whether it
            // did. Stack names are tried first, program counts second, and a key found in neither
            // is refused.
            const auto in = [&](const auto& names, auto& values) {
                const auto it = std::find(names.begin(), names.end(), item.key());
                if (it == names.end()) return false;
                values[static_cast<std::size_t>(it - names.begin())] = head.integer(item.key());
                return true;
            };
            if (!in(stack_names, h.stacks) && !in(program_count_names, h.program_counts)) {
                refuse(head.where(), "unknown value '" + item.key() + "'");
            }
        }
    }
    std::string created = top_.text("created");
    // A stated text is kept as it is, which gives repeatable output; otherwise kvtdc supplies it.
    // Both strings get their full width before the call, 40 and 70 characters.
    if (created.empty()) {
        created.assign(40, ' ');
        std::string errmes(70, ' ');
        kvtdc(created, errmes);
    }
    // Both texts are checked against their field width before being put into fixed form, 40
    // characters here and 512 for the information file.
    h.datexs = fixed::make(checked_width("created", "creation text", created, 40), 40);
    h.inffil = fixed::make(checked_width("information_file", "name", top_.text("information_file"), 512), 512);
    return h;
}

}  // namespace describe
