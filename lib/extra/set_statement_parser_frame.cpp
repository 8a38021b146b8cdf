/*
 * Keeps the state of one SET parse and gives its states their common services: reading a token,
 * looking one ahead, reporting, and appending an implied SUBSET. Reports are placed at p.tk.sttok,
 * the start of the token last read into p.tk, and not at the reading position. A look-ahead fills
 * a token of its own, so it does not shift the place of a later report.
 */
#include "extra/set_statement_parser_frame.h"

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "extra/parser_reports.h"
#include "extra/statement_reading.h"
#include "model/run_time_additions.h"
#include "tables/mrmgcom1.h"

namespace set_statement_parser {

set_parse::set_parse(bool counto_, int32_t mmstel_, std::string_view dname_, int32_t& tpstel_,
                     std::vector<std::string>& setelt_, set_result& out_, const parser_state::statement_text& stmt_,
                     bool increasesetexpstackfast, std::string& errmes_)
    : counto(counto_),
      mmstel(mmstel_),
      dname(dname_),
      tpstel(tpstel_),
      setelt(setelt_),
      out(out_),
      stmt(stmt_),
      increaserateint(increasesetexpstackfast ? 2 : 1),
      errmes(errmes_) {}

std::string_view set_parse::text() const { return tk.text(); }

bool set_parse::is_operator(std::string_view op) const { return tk.is('o', op); }

bool set_parse::is_name(std::string_view word) const { return tk.is_word(word); }

// Holds only until numst rises: with numst 7 this is row 8, and after the commit it would be row
// 9.
int32_t set_parse::new_set() const { return mrmgcom1::vars().numst + 1; }

void read_token(set_parse& p) { mrsnt2(true, p.tk, p.stmt, p.errmes); }

statement_token look_ahead(set_parse& p) {
    statement_token next;
    mrssrp(p.errmes);
    mrsnt2(true, next, p.stmt, p.errmes);
    mrsrrp(p.errmes);
    return next;
}

namespace {

void explain(const std::string& message) {
    if (!message.empty()) kv_output::kv_to_out_1('b', mrunits::vars().infun, m_str::str(message));
}

}  // namespace

void syntax_report(set_parse& p, const std::string& message) {
    mrsse2(parser_state::vars().rdlno, p.tk.sttok, p.stmt, p.errmes);
    explain(message);
}

void semantic_report(set_parse& p, const std::string& message) {
    mrsme2(parser_state::vars().rdlno, p.tk.sttok, p.stmt, p.errmes);
    explain(message);
}

void add_implied_subset(set_parse& p, int32_t small, int32_t big) {
    auto& m = mrmgcom1::vars();
    // Room is made before either counter rises, because the new counts index the rows written
    // below.
    make_table_room(1, 1, p.errmes);
    ++m.numig;
    table::mrnewig(m.numig);
    fixed::assign(m.igtp(m.numig), "ss");
    ++m.numss;
    m.ssltsn(m.numss) = small;
    m.ssbgsn(m.numss) = big;
}

}  // namespace set_statement_parser
