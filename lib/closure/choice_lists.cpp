// The LISTS dialogue of the choice menu, and the listings of a choice.
#include <algorithm>
#include <numeric>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/text_fields.h"
#include "base/word_scanning.h"
#include "closure/choice_help.h"
#include "closure/choice_menu.h"
#include "closure/component_numbers.h"
#include "base/state_strings.h"
#include "closure/variable_lists.h"
#include "terminal/prompted_input.h"

namespace {

constexpr int32_t line_length = 200;
constexpr int32_t listing_width = 79;

using kv_output::say;

std::string number(int64_t n) { return std::to_string(n); }

std::size_t at(int32_t v) { return static_cast<std::size_t>(v - 1); }

// A line that holds nothing but this one letter (either case).
bool only(std::string_view line, char letter) {
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t");
    return first != std::string_view::npos && first == last &&
           (line[first] == letter || line[first] == letter - 'a' + 'A');
}

// " All n components of 'v'" or " Just c of the n components of 'v' -- namely components:".
void variable_heading(int32_t unit, int32_t count, int32_t size, std::string_view vname) {
    if (count == size) {
        kv_output::kv_to_out('u', unit, " All ", number(count), " components of '", vname, "'");
    } else {
        kv_output::kv_to_out('u', unit, " Just ", number(count), " of the ", number(size), " components of '", vname,
                             "' -- namely components:");
    }
}

}  // namespace

void chssl(const terminal_choice::menu_args& a, std::span<int32_t> scomp, int32_t& tslist, std::span<int32_t> slist,
           bool& quit, int32_t& nchosn, terminal_choice::choice_order& order, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CHSSL"};
    kv_callinfo::call_frame frame(name);
    const auto& t = a.table;
    order.start();
    const std::vector<std::string> legal{"a", "s", "w", "f", "q", "m", "c", "?"};
    terminal_choice::menu_strings strings(a, scomp, errmes);
    quit = false;
    const terminal_choice::marking m = strings.marks();
    const std::string_view bname = m.bsdesc;
    const std::string_view sname = m.ssdesc;
    std::vector<int32_t> comps = terminal_choice::component_space(t);
    const terminal_choice::component_work work{"COMPS in CHSSL", 0, comps};
    bool isrec = false;
    kvrec(isrec, errmes);
    while (true) {
        say("\\\\n > Next command (or ? for help)");
        std::string line = fixed::blanks(line_length);
        kvincs(line, errmes);
        if (only(line, 'm')) {
            int32_t nfound = 0;
            chsvs(m, 0, {}, nfound, order, errmes);
            continue;
        }
        if (only(line, 'w')) {
            whichc(0, t, a.oldcom, a.totold, a.oldlis, bname, a.llinew, errmes);
            continue;
        }
        if (only(line, 'c')) {
            chwch(0, t, scomp, strings.chosen(), 0, sname, 'y', listing_width, errmes);
            continue;
        }
        if (only(line, 'f')) break;
        if (only(line, 'q')) {
            if (isrec) {
                say("\\\\n Are you sure [y/n] ?   ");
                std::string answer(1, ' ');
                ansck(answer, "yn", errmes);
                if (answer[0] == 'n') continue;
            }
            quit = true;
            break;
        }
        bool found = false;
        int32_t tstart = 0, tend = 0;
        kvgnwl(line, 1, found, tstart, tend, errmes);
        if (!found) continue;
        const std::string_view word =
            std::string_view(line).substr(static_cast<std::size_t>(tstart - 1), static_cast<std::size_t>(tend - tstart + 1));
        int32_t command = 0;
        if (word[0] == '?') {
            command = 8;
        } else {
            bool known = false;
            gicfd(word, legal, 1, static_cast<int32_t>(legal.size()), known, command, errmes);
            if (!known) command = 0;
        }
        if (command == 8) {
            chhlp(line, tstart + 1, bname, sname, static_cast<int32_t>(legal.size()), legal, errmes);
        } else if (command == 1 || command == 2) {
            chasl(line, tend + 1, m, legal[at(command)][0], work, a.ssinav, 15, order, errmes);
        } else {
            say("\\\\n This is not one of the expected commands.");
            if (!isrec) termination::error_stop("CHSSL", errmes, termination::unexpected_input);
            say(" Do you want a list of the legal commands?   [Y/n]");
            std::string answer(1, ' ');
            ansck(answer, " yn", errmes);
            if (answer[0] != 'n') chhlp("? ", 2, bname, sname, static_cast<int32_t>(legal.size()), legal, errmes);
        }
    }
    ssctl('y', strings.chosen(), 1, t.nvar, t.ncomp, scomp, 0, slist, a.name1, 0, tslist, errmes);
    nchosn = std::accumulate(scomp.begin(), scomp.begin() + t.nvar, 0);
}

void whichc(int32_t unit, const closure_tables::variable_table& table, std::span<const int32_t> numcom,
            int32_t totlis, std::span<const int32_t> list, std::string_view descri, int32_t llinew,
            std::string& errmes) {
    (void)totlis;
    tstlei(0, unit, "E 1 110", errmes);
    const int32_t total = std::accumulate(numcom.begin(), numcom.begin() + table.nvar, 0);
    kv_output::kv_to_out('u', unit, "\\\\n  TOTAL NUMBER OF ", fixed::trim(descri), " VARIABLES IS ", number(total),
                         ".\\\\n    THEY ARE AS FOLLOWS:\\\\n");
    int32_t cursor = 0;
    for (int32_t v = 1; v <= table.nvar; ++v) {
        const int32_t count = numcom[at(v)];
        if (count == 0) continue;
        tstlei(0, count, "E 1 110", errmes);
        tstlei(count, table.size(v), "E 1 120", errmes);
        variable_heading(unit, count, table.size(v), fixed::trim(table.name(v)));
        if (count == table.size(v)) continue;
        prcmp(unit, list, count, cursor, llinew, errmes);
        cursor += count;
    }
}

void chwch(int32_t unit, const closure_tables::variable_table& table, std::span<const int32_t> scomp,
           const std::string& sset, int32_t sksset, std::string_view setdes, char setch, int32_t linwid,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"CHWCH"};
    kv_callinfo::call_frame frame(name);
    const int32_t total = std::accumulate(scomp.begin(), scomp.begin() + table.nvar, 0);
    kv_output::kv_to_out('u', unit, "\\\\n  TOTAL NUMBER OF ", fixed::trim(setdes), " VARIABLES (SO FAR) IS ",
                         number(total), ".\\\\n    THEY ARE AS FOLLOWS:\\\\n");
    for (int32_t v = 1; v <= table.nvar; ++v) {
        const int32_t count = scomp[at(v)];
        if (count == 0) continue;
        variable_heading(unit, count, table.size(v), fixed::trim(table.name(v)));
        if (count == table.size(v)) continue;
        std::string line = fixed::blanks(line_length);
        bool islast = false;
        int32_t last = 0, rngst = 0, curend = 0;
        for (int32_t k = 1; k <= table.size(v); ++k) {
            if (sset.at(static_cast<std::size_t>(sksset + table.before(v) + k - 1)) != setch) continue;
            kvlstc(unit, linwid, line, true, k, islast, last, rngst, curend, errmes);
        }
        kvlstc(unit, linwid, line, false, 0, islast, last, rngst, curend, errmes);
    }
}
