// Page control of the printed tables.
#include "textdata/printed_tables_pages.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "terminal/prompted_input.h"

namespace {

enum class heading { columns, columns_and_totals, totals_only };

// One slot per column: its number right-justified in 4 characters, centred in the value
// width (four asterisks when it needs more).
std::string number_slot(int32_t number, int32_t valwid) {
    const int32_t lsp = (valwid - 3) / 2;
    std::string four;
    try {
        four = fortran_format::format_int("I4", number);
    } catch (const fortran_format::format_error&) {
        four = "****";
    }
    return std::string(static_cast<std::size_t>(lsp), ' ') + four +
           std::string(static_cast<std::size_t>(std::max(valwid - 3 - lsp, 0)), ' ');
}

// The two column heading lines joined by the new-line escape.
std::string column_heading(heading kind, int32_t first, int32_t last, int32_t valwid) {
    const std::string lsp(static_cast<std::size_t>((valwid - 3) / 2), ' ');
    std::string line1 = "  COLUMN" + std::string(9, ' ');
    std::string line2 = "  ROW";
    if (kind == heading::totals_only) {
        line1 = std::string(17, ' ') + lsp + "ROW";
        line2 = "  ROW" + std::string(12, ' ') + lsp + "TOTALS";
    } else {
        for (int32_t c = first; c <= last; ++c) line1 += number_slot(c, valwid);
        if (kind == heading::columns_and_totals) {
            line1 += lsp + "ROW";
            line2 += std::string(12, ' ') +
                     std::string(static_cast<std::size_t>((last - first + 1) * (valwid + 1)), ' ') + lsp + "TOTALS";
        }
    }
    return std::string(fixed::trim(line1)) + "\\\\n" + std::string(fixed::trim(line2));
}

// Lines of the heading block written before a block's first row on a page.
int32_t heading_block_lines(const page_control& pc, const printed_layout& layout, int32_t nmhdsk) {
    const int32_t matrix_lines = nmhdsk < layout.nmhead ? layout.nmhead - nmhdsk + 1 : 0;
    return matrix_lines + 3 + (fixed::is_blank(pc.chhead) ? 0 : 1);
}

[[noreturn]] void invalid(std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop("CHKNPG", text, termination::internal_error);
}

}  // namespace

void chknpg(page_control& pc, printed_layout& layout, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CHKNPG"};
    kv_callinfo::call_frame frame(name);
    const int32_t luout = layout.lout;
    layout.intres = "c";
    const int32_t nmhdsk = pc.lfpfm ? 0 : layout.nemhst;
    const std::string blank_line;
    std::vector<std::string> pars = {std::to_string(pc.pgenum), std::to_string(pc.row + pc.rowoff), "",
                                     std::to_string(pc.firstc + pc.coloff), std::to_string(pc.lastc + pc.coloff)};
    auto lines = [&](const std::vector<std::string>& list, int32_t first, int32_t last) {
        std::vector<int32_t> lenpar;
        for (const auto& p : pars) lenpar.push_back(static_cast<int32_t>(p.size()));
        wrparl(luout, list, first, last, pars, lenpar, pc.pgewid, errmes);
    };

    bool new_page = pc.newpge == 1 || pc.newpge == 2;
    if (pc.newpge == 0) {
        if (pc.row == pc.s1) {
            const int32_t need = (fixed::is_blank(pc.chhead) ? 0 : 1) + layout.nmhead - nmhdsk + pc.curlin + 1;
            new_page = !(need < pc.pgelen - pc.minlin);
        } else if (!(pc.e1 - pc.row < pc.pgelen - pc.curlin)) {
            // Near the foot, the rows left go to a new page together when too few of them would
            // follow this page's last one; but a page whose rows of the block began that near the
            // foot is filled, and so is one whose rows left would not all fit on a new page: on a
            // short page the break would otherwise come again before every row.
            const int32_t keep_from = pc.pgelen - pc.minlin;
            const int32_t new_page_rows = pc.pgelen - layout.nphead - heading_block_lines(pc, layout, nmhdsk);
            new_page = pc.curlin >= pc.pgelen ||
                       (pc.curlin >= keep_from && pc.e1 - pc.row - (pc.pgelen - pc.curlin) < pc.minlin &&
                        pc.blktop < keep_from && pc.e1 - pc.row + 1 <= new_page_rows);
        }
        if (new_page) pc.newpge = 1;
    }
    if (new_page) {
        if (pc.chkpft == 1 && layout.npfoot > 0) {
            if (luout != 0) {
                // The body's unused lines, none when the totals ran past it, then the gap before the footer.
                const int32_t blanks = std::max(pc.pgelen - pc.curlin + 1, 0) + 1;
                for (int32_t k = 0; k < blanks; ++k) kv_output::kv_to_out_1('f', luout, blank_line);
            } else {
                kv_output::kv_to_out_1('t', 0, blank_line);
            }
            lines(layout.pfoot, 1, layout.npfoot);
        }
        if (pc.newpge == 2) {
            pc.curlin = pc.pgelen;
            return;
        }
        ++pc.pgenum;
        pars[0] = std::to_string(pc.pgenum);
        if (luout != 0) {
            kv_output::kv_to_out_1('f', luout, std::string(1, pc.ffch));
        } else if (layout.intflg) {
            std::string answer(1, ' ');
            kvpaus(answer, errmes);
            if (answer == "F" || answer == "f") {
                layout.intres = "f";
                return;
            }
            if (answer == "N" || answer == "n") {
                layout.intres = "n";
                layout.intflg = false;
                layout.npfoot = 0;
            }
        } else {
            kv_output::kv_to_out_1('t', 0, blank_line);
        }
        pc.chkpft = 1;
        if (layout.nphead > 0) lines(layout.phead, 1, layout.nphead);
        pc.curlin = layout.nphead;
    } else if (pc.row != pc.s1) {
        return;
    }

    // The heading block of a column block.
    if (nmhdsk < layout.nmhead) {
        kv_output::kv_to_out_1('u', luout, blank_line);
        lines(layout.mhead, nmhdsk + 1, layout.nmhead);
        pc.lfpfm = false;
    }
    kv_output::kv_to_out_1('u', luout, blank_line);
    heading kind = heading::columns;
    if (pc.conten == 3 || pc.lastcl != 0) {
        if (pc.lastcl == 1 && pc.ncleft >= 1) {
            if (pc.conten == 1 || pc.conten == 5) kind = heading::columns_and_totals;
            else if (pc.conten != 2 && pc.conten != 4) return invalid("E-Invalid format mix with last column", errmes);
        } else if (pc.sloop == 1) {
            kind = heading::totals_only;
        } else {
            return invalid("E-Invalid format mix", errmes);
        }
    } else if (pc.sloop != 0) {
        return invalid("E-Invalid format mix", errmes);
    }
    kv_output::kv_to_out_1('u', luout,
                           column_heading(kind, pc.firstc + pc.coloff, pc.lastc + pc.coloff, pc.valwid));
    if (!fixed::is_blank(pc.chhead)) kv_output::kv_to_out_1('u', luout, std::string(fixed::trim(pc.chhead)));
    pc.curlin += heading_block_lines(pc, layout, nmhdsk);
    pc.blktop = pc.curlin;
}
