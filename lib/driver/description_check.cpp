/*
 * Compares what the generated program holds in its description with the model tables and the
 * auxiliary statement file, and reports the first difference found. check_program takes the
 * coefficients first, then the variables, then the library-written submatrices. The first two walk
 * the tables entry by entry and report through axt_read::refuse under the name of the header
 * concerned; the third rereads section BEQS and words its own message. The model tables must be
 * filled before the call, because all three comparisons read mrmgcom1.
 */
#include "driver/description_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"
#include "driver/coefficient_storage.h"
#include "driver/variable_storage.h"
#include "har/sequential_search.h"
#include "model/axt_reader_io.h"
#include "runfiles/run_files.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace description_check {

namespace {

constexpr std::string_view caller = "REVERI";

// Names match without regard to case or to what fixed::trim removes; names of different length
// differ, since both ends are given to std::equal. The casts to unsigned char are needed because
// std::tolower is undefined for negative values.
bool same_name(std::string_view a, std::string_view b) {
    a = fixed::trim(a);
    b = fixed::trim(b);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string quoted(std::string_view name) { return "'" + std::string(fixed::trim(name)) + "'"; }

std::string set_name(int32_t setno) {
    const auto& m = mrmgcom1::vars();
    // A number outside 1 to numst is printed as a number, so a damaged set number never indexes
    // the name table.
    if (setno >= 1 && setno <= m.numst) return "set " + quoted(m.stnam(setno));
    return "set number " + std::to_string(setno);
}

std::string sets_text(int32_t n) { return std::to_string(n) + (n == 1 ? " argument set" : " argument sets"); }

// The headers of one kind of entry (coefficients or variables) in the table file.
struct headers {
    // kind is the word used in the messages; the other three are the header names to report when a
    // name, an argument count or an argument set differs.
    std::string_view kind, names, counts, sets;
};

// Entry k's argument sets in the files (count, the first at position first of `sets`)
// against the indices over which the program stores it.
template <class Sets>
void check_arguments(int32_t axtun, const headers& h, int32_t k, std::string_view name,
                     const std::vector<coefficient_storage::index>& indices, int32_t count, int64_t first,
                     const Sets& sets) {
    const auto held = static_cast<int32_t>(indices.size());
    // The counts are compared before the sets, because the loop below takes its length from the
    // program's side and reads that many positions of the files' list.
    if (count != held) {
        axt_read::refuse(caller, axtun, h.counts,
                         "entry " + std::to_string(k) + " gives " + std::string(h.kind) + " " + quoted(name) + " " +
                             sets_text(count) + ", where the program stores it over " + sets_text(held));
    }
    for (int32_t j = 1; j <= held; ++j) {
        const int32_t stored = indices[static_cast<std::size_t>(j - 1)].setno;
        // The list holds the argument sets of the entries in one run, counted from 1. With first =
        // 5 and two arguments, j = 1 reads position 5 and j = 2 reads position 6.
        const int32_t described = sets(first + j - 1);
        // A stored set number of 0 accepts whatever set the files give for that argument.
        if (stored == 0 || stored == described) continue;
        axt_read::refuse(caller, axtun, h.sets,
                         "argument " + std::to_string(j) + " of " + std::string(h.kind) + " " + quoted(name) +
                             " is over " + set_name(described) + ", where the program stores it over " +
                             set_name(stored));
    }
}

// A name the program does not know (empty) is not checked.
void check_name(int32_t axtun, const headers& h, int32_t k, std::string_view described, std::string_view stored) {
    if (stored.empty() || same_name(described, stored)) return;
    axt_read::refuse(caller, axtun, h.names,
                     "entry " + std::to_string(k) + " is " + quoted(described) + ", where the program's " +
                         std::string(h.kind) + " " + std::to_string(k) + " is " + quoted(stored));
}

void check_coefficients(int32_t axtun, const coefficient_storage::store& s) {
    const auto& m = mrmgcom1::vars();
    // The width is a single flag for the whole file, so it is tested once, ahead of the entries.
    if (mgbas1::vars().usedoublec) {
        axt_read::refuse(caller, axtun, "COPR",
                         "8 bytes a coefficient value, where the program stores 4 (single precision)");
    }
    const headers h{"coefficient", "CSNM", "CNIN", "CSTN"};
    // Entries are paired by number, and only numbers present on both sides are compared. With 12
    // in the files and 10 in the program, entries 1 to 10 are looked at.
    for (int32_t cs = 1; cs <= std::min(m.numcs, s.count()); ++cs) {
        const coefficient_storage::coefficient& c = s.entry(cs);
        // An unnamed coefficient passes an empty name, which check_name skips; its type and
        // arguments are still checked.
        check_name(axtun, h, cs, m.csnam(cs), c.named ? c.name : std::string_view());
        const std::string_view type = fixed::trim(m.cstp(cs));
        const bool real = c.type == coefficient_storage::element::real;
        // Only the types "r" and "i" are held against the program; another type letter passes. On
        // the program's side whatever is not real counts as integer.
        if ((type == "r" && !real) || (type == "i" && real)) {
            axt_read::refuse(caller, axtun, "CSTP",
                             "entry " + std::to_string(cs) + " is \"" + std::string(type) + "\", where the program " +
                                 "stores coefficient " + quoted(c.name) + " as " + (real ? "real" : "integer") +
                                 " values");
        }
        check_arguments(axtun, h, cs, c.name, c.indices, m.csnind(cs), m.csstnp(cs),
                        [&m](int64_t p) { return m.csstn(p); });
    }
}

void check_variables(int32_t axtun, const variable_storage::store& s) {
    const auto& m = mrmgcom1::vars();
    const headers h{"variable", "VCNM", "VNIN", "VSTN"};
    for (int32_t vc = 1; vc <= std::min(m.numvc, s.count()); ++vc) {
        const variable_storage::variable& v = s.entry(vc);
        check_name(axtun, h, vc, m.vcnam(vc), v.name);
        // A variable that is not stored has its name checked but not its arguments, as there is no
        // storage layout to compare.
        if (!v.stored) continue;
        check_arguments(axtun, h, vc, v.name, v.indices, m.vcnind(vc), m.vcstnp(vc),
                        [&m](int64_t p) { return m.vcstn(p); });
    }
}

// The equation and variable of each library-written submatrix the statement file describes
// after "BEQS", in order, up to the tag of the next section. A record it cannot take apart
// ends the list: the submatrix's own reader reports the damage when it meets it.
std::vector<std::array<int32_t, 2>> described_terms(int32_t axsun) {
    std::string tag(4, ' '), errmes(70, ' ');
    posfil(axsun, "BEQS", tag, errmes);
    std::vector<std::array<int32_t, 2>> terms;
    std::vector<std::byte> r;
    const auto text = [&r](std::size_t at, std::size_t n) {
        // A record too short for the text asked for gives an empty view, so the tag comparisons
        // below are simply false and nothing is read past its end.
        return r.size() < at + n ? std::string_view() : std::string_view(reinterpret_cast<const char*>(r.data()) + at, n);
    };
    const auto integer = [&r](std::size_t at) {
        int32_t v = 0;
        // There is no length test here: the caller must first know that the record reaches at + 4
        // bytes. Copying the bytes also avoids a misaligned read.
        std::memcpy(&v, r.data() + at, sizeof v);
        return v;
    };
    while (units::read_record(axsun, r) == 0) {
        // After an "sf" record the next one replaces it in r, and it is that record which is
        // tested for length and taken apart below.
        if (text(4, 2) == "sf" && units::read_record(axsun, r) != 0) break;
        if (r.size() < 18) break;  // a tag, or no record B
        // Equation at byte 4, variable at byte 8; the test for 18 bytes above covers both. The
        // pair is added before record C is read, so it stays in the list even if record C cannot
        // be read.
        terms.push_back({integer(4), integer(8)});
        if (units::read_record(axsun, r) != 0) break;  // record C
        if (text(5, 2) == "cf" && units::skip_record(axsun) != 0) break;  // record D
    }
    return terms;
}

std::string term_text(std::string_view equation, std::string_view variable) {
    return "variable " + quoted(variable) + " in equation " + quoted(equation);
}

void check_library_terms(const std::vector<generated_program::description::library_term>& program) {
    const auto& m = mrmgcom1::vars();
    const int32_t axsun = run_files::vars().mgun1.axsun;
    const std::vector<std::array<int32_t, 2>> files = described_terms(axsun);
    std::string what;
    // The lists are compared in order and the loop ends at the first difference, so a difference
    // in length is reported only when all earlier pairs agree. With 2 pairs in the files and 3 in
    // the program, k = 2 gives the message, naming the program's third term.
    for (std::size_t k = 0; k < std::max(files.size(), program.size()) && what.empty(); ++k) {
        const std::string number = "library-written submatrix " + std::to_string(k + 1);
        if (k >= files.size()) {
            what = "it describes " + std::to_string(files.size()) + " library-written submatrices, where the " +
                   "program forms " + std::to_string(program.size()) + " (the next for " +
                   term_text(program[k].equation, program[k].variable) + ")";
            break;
        }
        const auto [eq, vc] = files[k];
        // Both numbers must be in range before a name is looked up; otherwise the message gives
        // the bare numbers, and the pair counts as a mismatch.
        const bool known = eq >= 1 && eq <= m.numeq && vc >= 1 && vc <= m.numvc;
        const std::string described = known ? term_text(m.eqnam(eq), m.vcnam(vc)) : "equation number " +
                                                  std::to_string(eq) + ", variable number " + std::to_string(vc);
        // This case has to come before the name comparison, which indexes program[k].
        if (k >= program.size()) {
            what = "it describes " + std::to_string(files.size()) + " library-written submatrices, where the " +
                   "program forms " + std::to_string(program.size()) + ": " + number + " (" + described +
                   ") would never be formed";
        } else if (!known || !same_name(m.eqnam(eq), program[k].equation) ||
                   (!program[k].variable.empty() && !same_name(m.vcnam(vc), program[k].variable))) {
            what = number + " is for " + described + ", where the program forms it for " +
                   term_text(program[k].equation, program[k].variable);
        }
    }
    if (what.empty()) return;
    kv_output::kv_to_out('t', 0, " %% Section 'BEQS' of auxiliary statement file '", units::file_name(axsun), "': ",
                         what, ".");
    kv_output::kv_to_out('t', 0, " %% The description files ", mgbas1::description_files(),
                         " are not the files the program was made with, or are damaged.");
    termination::error_stop(caller, "E-Bad auxiliary statement file", termination::ordinary_error);
}

}  // namespace

void check_program(const generated_program::description& d) {
    const int32_t axtun = run_files::vars().mgun1.axtun;
    // A null pointer means the program gives no such storage to compare, and that check is left
    // out.
    if (d.coefficients != nullptr) check_coefficients(axtun, *d.coefficients);
    if (d.variables != nullptr && mrmgcom1::vars().numvc > 0) check_variables(axtun, *d.variables);
    // Files without a condensed variable form no submatrix at all: the closure set-up refuses
    // them, naming header VCST.
    const auto& m = mrmgcom1::vars();
    bool condensed = false;
    // One variable whose status is "c" is enough, so the search stops at the first.
    for (int32_t vc = 1; vc <= m.numvc && !condensed; ++vc) condensed = fixed::trim(m.vcstat(vc)) == "c";
    if (d.library_terms && m.numeq > 0 && condensed) check_library_terms(*d.library_terms);
}

}  // namespace description_check
