// A statement's values into the shock list: an additional statement adds to the shocks its
// columns already have, a target statement replaces them, and the new columns are inserted
// so that the list stays in column order.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "shocks/shock_statement_steps.h"
#include "tables/condensation_tables.h"

namespace shock_steps {

namespace {

constexpr int32_t echo_limit = 10;

bool additional(const statement_in_hand& h) { return h.form->klass == shock_class::additional; }

// The position in the list of the shocked component k of the variable: the list holds the
// variable's columns with these marks.
int64_t list_position(const shock_run& r, const statement_in_hand& h, int32_t k) {
    const std::string_view counted = additional(h) ? "Aay" : "Taty";
    int32_t before = 0;
    for (int32_t j = 1; j <= k; ++j) {
        if (counted.find(r.mark(h.cmpbf + j)) != std::string_view::npos) ++before;
    }
    return int64_t{h.shksk} + before;
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// The merge done a second way (debug switch 257): the variable's old and new values sorted by
// component between the values before and after it.
std::vector<float> merged_by_sorting(shock_run& r, const statement_in_hand& h) {
    const auto at = [&](int64_t i) { return r.value(i); };
    std::vector<float> list;
    for (int64_t i = 1; i <= h.shksk; ++i) list.push_back(at(i));
    std::vector<std::pair<int32_t, float>> variable;
    for (int32_t j = 0; j < h.orshkc; ++j)
        variable.emplace_back(h.origshcompthisvar[static_cast<std::size_t>(j)], at(h.shksk + j + 1));
    for (int32_t k = 0; k < h.ncsh; ++k)
        variable.emplace_back(r.comps[static_cast<std::size_t>(k)], at(r.out.tshock + h.ncsh + 1 + k));
    std::sort(variable.begin(), variable.end());
    for (const auto& [component, value] : variable) list.push_back(value);
    for (int64_t i = int64_t{h.shksk} + h.orshkc + 1; i <= r.out.tshock; ++i) list.push_back(at(i));
    return list;
}

// The two merges must place the same values: compared bit for bit, so that a value that is
// not a number (a shock file may hold one) matches itself.
void compare_merges(shock_run& r, const std::vector<float>& check) {
    const auto n = static_cast<int64_t>(check.size());
    const auto bits = [](float x) { return std::bit_cast<uint32_t>(x); };
    int64_t first = 0;
    for (int64_t i = 1; i <= n && first == 0; ++i) {
        if (bits(r.value(i)) != bits(check[static_cast<std::size_t>(i - 1)])) first = i;
    }
    if (first == 0) return;
    kv_output::kv_to_out('t', 0, "CMCHSH. ** Problem is with I=", m_str::str_from_int8(first));
    for (int64_t i = 1; i <= n; ++i) {
        kv_output::kv_to_out('t', 0, "CMCHSH. SHOCK(", m_str::str_from_int8(i), ")=", m_str::str_from_re(r.value(i)),
                             ", ShockCheck(", m_str::str_from_int8(i), ")=",
                             m_str::str_from_re(check[static_cast<std::size_t>(i - 1)]));
    }
    stop("E-Shock values problem", termination::internal_error, r.errmes);
}

}  // namespace

std::vector<std::optional<float>> earlier_shocks(shock_run& r, const statement_in_hand& h) {
    std::vector<std::optional<float>> earlier(static_cast<std::size_t>(h.ncsh));
    if (!additional(h)) return earlier;
    for (int32_t k = 0; k < h.ncsh; ++k) {
        const int32_t component = r.comps[static_cast<std::size_t>(k)];
        if (r.mark(h.cmpbf + component) == 'A') earlier[static_cast<std::size_t>(k)] = r.value(list_position(r, h, component));
    }
    return earlier;
}

void settle_earlier_columns(shock_run& r, statement_in_hand& h) {
    const char type = pvinc1::vars().cvctp(h.vnum).front();
    const char earlier_mark = additional(h) ? 'A' : 'T';
    int32_t echoed = 0;
    for (int32_t k = 0; k < h.ncsh; ++k) {
        const int32_t component = r.comps[static_cast<std::size_t>(k)];
        if (r.mark(h.cmpbf + component) != earlier_mark) continue;
        float& in_list = r.value(list_position(r, h, component));
        const float v = r.statement_value(h, k);
        if (additional(h)) {
            if (type == 'c') {
                in_list = in_list + v;
            } else if (type == 'p') {
                const double combined =
                    ((1.0 + double{in_list} / 100.0) * (1.0 + double{v} / 100.0) - 1.0) * 100.0;
                in_list = static_cast<float>(combined);
            } else {
                say("\\\\n %% ashock only allowed for change and percentage-change variables.\\\\n  Hence not allowed "
                    "for variable '" + h.vname + "'.");
                stop("E-Invalid ashock statement", termination::ordinary_error, r.errmes);
            }
        } else {
            in_list = v;
        }
        ++echoed;
        const m_str::str number = m_str::str_from_int(component);
        if (echoed <= echo_limit) {
            if (additional(h)) {
                kv_output::kv_to_out('t', 0, "(Accumulated shock for component number ", number, " of\\\\n  variable ",
                                     quoted(h.vname), " is ", m_str::str_from_re(in_list), ".)");
            } else {
                kv_output::kv_to_out('t', 0, "(Target shock of ", m_str::str_from_re(v), " for component number ",
                                     number, " of\\\\n  variable ", quoted(h.vname), " overrides other shock to this.)");
            }
        } else if (echoed == echo_limit + 1) {
            kv_output::kv_to_out('t', 0, additional(h) ? "[Will No longer echo accumulated" : "[Will no longer echo target",
                                 " shock values for this shock statement.  Have already echoed ",
                                 m_str::str_from_int(echo_limit), " values.]");
        }
    }
    // The final marks; the new columns move to the front of the statement's values.
    const char final_mark = static_cast<char>(h.form->klass);
    int32_t fresh = 0;
    for (int32_t k = 0; k < h.ncsh; ++k) {
        const int32_t component = r.comps[static_cast<std::size_t>(k)];
        char& mark = r.mark(h.cmpbf + component);
        if (mark == earlier_mark) {
            mark = final_mark;
        } else if (mark == 'N') {
            mark = final_mark;
            r.statement_value(h, fresh) = r.statement_value(h, k);
            r.comps[static_cast<std::size_t>(fresh)] = component;
            ++fresh;
        } else {
            stop("E-Expect SSET equal to N", termination::internal_error, r.errmes);
        }
    }
    // The new values start right behind the list and its fresh free places.
    for (int32_t k = 0; k < fresh && fresh < h.ncsh; ++k)
        r.value(r.out.tshock + fresh + 1 + k) = r.value(r.out.tshock + h.ncsh + 1 + k);
    h.ncsh = fresh;
}

void merge_statement(shock_run& r, const statement_in_hand& h) {
    const int32_t size = pvinc1::vars().cvcncp(h.vnum);
    const int64_t end = int64_t{h.shksk} + h.orshkc;
    const int64_t tshock = r.out.tshock;
    const bool check = mgdebg::is_on(257);
    const std::vector<float> by_sorting = check ? merged_by_sorting(r, h) : std::vector<float>();
    for (int64_t i = tshock; i > end; --i) r.value(i + h.ncsh) = r.value(i);
    // The variable's old and new values by component; the old ones did not move.
    std::vector<float> by_component(static_cast<std::size_t>(size), 0.0f);
    std::vector<bool> flagged(static_cast<std::size_t>(size), false);
    const auto put = [&](int32_t component, float value) {
        if (component < 1 || component > size || flagged[static_cast<std::size_t>(component - 1)])
            stop("E-Problem inserting shocks", termination::internal_error, r.errmes);
        by_component[static_cast<std::size_t>(component - 1)] = value;
        flagged[static_cast<std::size_t>(component - 1)] = true;
    };
    for (int32_t j = 0; j < h.orshkc; ++j) put(h.origshcompthisvar[static_cast<std::size_t>(j)], r.value(h.shksk + j + 1));
    for (int32_t k = 0; k < h.ncsh; ++k) put(r.comps[static_cast<std::size_t>(k)], r.value(tshock + h.ncsh + 1 + k));
    int64_t next = int64_t{h.shksk} + 1;
    for (int32_t k = 0; k < size; ++k) {
        if (flagged[static_cast<std::size_t>(k)]) r.value(next++) = by_component[static_cast<std::size_t>(k)];
    }
    if (next != end + h.ncsh + 1) stop("E-Unexpected NextPos", termination::internal_error, r.errmes);
    if (h.orshkc + h.ncsh != r.out.shkcmp.at(static_cast<std::size_t>(h.vnum - 1)))
        stop("E-TPSHK error", termination::internal_error, r.errmes);
    r.out.tshock += h.ncsh;
    if (check) compare_merges(r, by_sorting);
}

}  // namespace shock_steps
