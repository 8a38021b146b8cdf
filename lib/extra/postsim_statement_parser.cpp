/*
 * Reads the statement that turns the PostSim indicator on or off, and extends the subset table
 * with what one new subset implies. The two jobs are separate and meet only in the shared tables.
 * mraddss works on a subset that already has its row: it collects the implied pairs, makes room
 * for all of them, and then fills one subset row and one statement row per pair. Both table counts
 * move after the last row, so new rows are addressed from the old counts throughout.
 */
#include "extra/postsim_statement_parser.h"

#include <array>
#include <utility>
#include <vector>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mrunits.h"
#include "extra/parser_reports.h"
#include "extra/statement_tokens.h"
#include "model/run_time_additions.h"
#include "model/ss_info.h"
#include "tables/mrmgcom1.h"

namespace {


// The declared subsets that (little, big) implies more of: taken[h] when little is declared a
// subset of h, within[k] when k is declared a subset of big. One pass over the subsets, so that
// each candidate is looked up at once and not searched for among them all.
struct declared_neighbours {
    std::vector<char> taken, within;

    declared_neighbours(int32_t little, int32_t big) {
        const auto& m = mrmgcom1::vars();
        // One entry more than there are sets, so that a set number is the index itself; entry 0 is
        // not used.
        taken.assign(static_cast<std::size_t>(m.numst) + 1, 0);
        within.assign(static_cast<std::size_t>(m.numst) + 1, 0);
        const auto mark = [&](std::vector<char>& marks, int32_t set) {
            if (set >= 1 && set <= m.numst) marks[static_cast<std::size_t>(set)] = 1;
        };
        for (int32_t i = 1; i <= m.numss; ++i) {
            if (m.ssltsn(i) == little) mark(taken, m.ssbgsn(i));
            if (m.ssbgsn(i) == big) mark(within, m.ssltsn(i));
        }
    }
};

}  // namespace

void mrsps(bool& eof, const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSPS"};
    kv_callinfo::call_frame frame(name);
    static constexpr std::array<std::string_view, 4> expected{
        " Expected '('.", " Expected \"BEGIN\" or \"END\".", " Expected ')'.", " Expected ';'."};
    auto& ps = parser_state::vars();
    eof = false;
    statement_token tk;
    // States 1 to 4 stand for the four tokens in their order. State 4 lands in default, which
    // returns on ";" and otherwise fails, so state - 1 stays within the four texts of expected.
    for (int32_t state = 1;; ++state) {
        mrsnt2(true, tk, text, errmes);
        bool ok = false;
        switch (state) {
            case 1: ok = tk.is('o', "("); break;
            case 2:
                if (tk.is_word("BEGIN")) {
                    ok = true;
                    // A second BEGIN changes nothing, nor does an END without a BEGIN: the
                    // indicator moves only between "n" and "y", and another value is left as it
                    // is.
                    if (ps.dfpostsim == "n") ps.dfpostsim = "y";
                } else if (tk.is_word("END")) {
                    ok = true;
                    if (ps.dfpostsim == "y") ps.dfpostsim = "n";
                }
                break;
            case 3: ok = tk.is('o', ")"); break;
            default:
                if (tk.is('o', ";")) return;
        }
        if (ok) continue;
        if (tk.type == 'f') eof = true;
        // A token of type 'e' has been reported by the tokeniser, so only the expected text is
        // added for it.
        if (tk.type != 'e') mrsse2(ps.rdlno, tk.sttok, text, errmes);
        kv_output::kv_to_out_1('b', mrunits::vars().infun, m_str::str(expected.at(static_cast<std::size_t>(state - 1))));
        return;
    }
}

void mraddss(int32_t thisssno, bool ignorepostsimss, int32_t& numnewss, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRADDSS"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    const int32_t little = m.ssltsn(thisssno);
    const int32_t big = m.ssbgsn(thisssno);
    // Each pair once, and none declared already: each loop meets a set once, and the two meet
    // only at (little, big), which is declared.
    declared_neighbours known(little, big);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    bool is_subset = false;
    // Upward: if subset 2 in 5 is new and 5 in 8 is declared, h = 8 gives the pair (2, 8), unless
    // taken[8] says it is there already.
    for (int32_t h = 1; h <= m.numst; ++h) {
        if (h == little) continue;
        ss_info::a_subset_b(big, h, " ", m.numss, is_subset);
        if (is_subset && !known.taken[static_cast<std::size_t>(h)]) pairs.emplace_back(little, h);
    }
    // Downward: with the same new subset 2 in 5 and a declared 1 in 2, k = 1 gives the pair (1,
    // 5).
    for (int32_t k = 1; k <= m.numst; ++k) {
        if (k == big) continue;
        ss_info::a_subset_b(k, little, " ", m.numss, is_subset);
        if (is_subset && !known.within[static_cast<std::size_t>(k)]) pairs.emplace_back(k, big);
    }
    numnewss = static_cast<int32_t>(pairs.size());
    if (numnewss == 0) return;
    make_table_room(numnewss, numnewss, errmes);
    const int32_t lastig = m.numig;
    for (int32_t i = 1; i <= numnewss; ++i) {
        const auto [small_set, big_set] = pairs[static_cast<std::size_t>(i - 1)];
        const int32_t ss = m.numss + i;
        m.ssltsn(ss) = small_set;
        m.ssbgsn(ss) = big_set;
        fixed::assign(m.sstp(ss), "s");
        // Inside a PostSim block every added subset is a PostSim one; outside, it is one if either
        // of its two sets is.
        const bool postsim = !ignorepostsimss || mrmgcom1::stispostsim(small_set, errmes) ||
                             mrmgcom1::stispostsim(big_set, errmes);
        fixed::assign(m.sspostsim(ss), postsim ? "y" : "n");
        m.ssenfn(ss) = 0;
        fixed::assign(m.ssenhd(ss), "");
        const int32_t ig = m.numig + i;
        table::mrnewig(ig);
        fixed::assign(m.igtp(ig), "ss");
        m.igtbn(ig) = ss;
        fixed::assign(m.igpostsim(ig), m.sspostsim(ss));
        m.ncsrig(ig) = 0;
        // An added statement has no text of its own, so it takes its position values from the last
        // statement before the additions. With an empty statement table there is nothing to copy.
        if (lastig > 0) {
            m.iglno(ig) = m.iglno(lastig);
            m.igcno(ig) = m.igcno(lastig);
        }
        kv_output::kv_to_out_1(
            't', 0,
            m_str::str(std::string(postsim ? " [Postsim statement \"" : " [Statement \"") +
                       std::string(fixed::trim(m.stnam(small_set))) + " is subset of " +
                       std::string(fixed::trim(m.stnam(big_set))) + " ;\" added by MIRTA.]"));
    }
    m.numss += numnewss;
    m.numig += numnewss;
}
