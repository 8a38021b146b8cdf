// Parsing component numbers written as text, and storing them.
#include "closure/component_numbers.h"

#include <algorithm>
#include <climits>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "base/word_scanning.h"
#include "closure/user_text_refusals.h"
#include "terminal/prompted_input.h"

namespace {

using m_str::str_from_int;

int32_t capacity(std::span<const int32_t> comp) {
    return static_cast<int32_t>(std::min<std::size_t>(comp.size(), INT32_MAX));
}

// One call of clcmp2: the caller's arguments and the token being looked at.
struct list_parse {
    char action;
    std::string_view line;
    bool knvcsz;
    std::string_view vcname;
    int32_t vcsize;
    std::span<int32_t> comp;
    std::string_view dname;
    int32_t skip;
    int32_t ntot;
    int32_t& nsofar;
    bool& ok;
    bool& isinc;
    bool& fndend;
    int32_t& endpos;
    bool endni;
    bool endsco;
    bool dupok;
    std::string& errmes;
    clcmp2_state::parse& st = clcmp2_state::vars();
    int32_t token_start = 1;  // where a refusal is shown

    // Shows the refusal of the current token, or of the pending number it repeats; ok false.
    void refuse(int32_t ernum, int32_t erval, bool pending = false) {
        std::string reason;
        if (ernum == 1) {
            reason = " Number " + std::to_string(erval) + " is duplicated.";
        } else if (ernum == 2) {
            reason = " Input of the form M - N is only accepted if M is less than or equal to N.";
        } else if (st.state == 1) {
            reason = st.comok ? " Expecting ',' or an integer." : " Expecting an integer.";
        } else if (st.state == 2) {
            reason = " Expecting ',', '-' or an integer.";
        } else {
            reason = " Expecting an integer.";
        }
        const bool earlier = pending && st.pending_in != st.pieces;
        const int32_t at = pending ? st.pending_start : token_start;
        // The token refused lies in its text, or just after it when the text ends early.
        const std::string_view shown = pending ? std::string_view(st.pending_piece) : line;
        show_refused_token(shown, at, static_cast<int32_t>(shown.size()) + 1, reason, errmes);
        st.refused_start = at;
        st.refused_earlier = earlier;
        ok = false;
    }

    // Handles what pone or prange reported; false when the text is refused.
    bool stored(int32_t ernum, int32_t erval, bool pending = false) {
        if (ernum == 3) no_room(erval);
        if (ernum == 2 || (ernum == 1 && !dupok)) {
            refuse(ernum, erval, pending);
            return false;
        }
        return true;
    }

    [[noreturn]] void no_room(int32_t erval) {
        if (knvcsz && vcsize < erval) {
            kv_output::kv_to_out_1('t', 0, "");
            kv_output::kv_to_out('t', 0, " You have specified at least ", str_from_int(erval), " components of");
            kv_output::kv_to_out('t', 0, " variable '", fixed::trim(vcname), "' but this only has ",
                                 str_from_int(vcsize), " components.");
            error_text::stop_with_errmes("CLCMP2", "E-Too many components specified", termination::ordinary_error,
                                         errmes);
        }
        if (capacity(comp) < erval) incpar(erval, capacity(comp), dname, errmes);
        error_text::stop_with_errmes("CLCMP2", "E-Expect ERVAL > DCOMP", termination::internal_error, errmes);
    }

    bool store_pending() {
        int32_t ernum = 0, erval = 0;
        pone(comp, skip, st.int1, nsofar, isinc, ernum, erval, errmes);
        return stored(ernum, erval, true);
    }

    void count_message(int32_t found) {
        kv_output::kv_to_out_1('t', 0, "");
        kv_output::kv_to_out('t', 0, " Expected ", str_from_int(ntot), " integers but found ", str_from_int(found),
                             ".");
        ok = false;
    }

    // One token in state 1 (also a token handed on from state 2). False ends the scan
    // (refused, or the end of the list found).
    bool in_state_1(std::string_view token, bool is_number, int32_t number) {
        if (token == ",") {
            if (!st.comok) {
                refuse(0, 0);
                return false;
            }
            st.comok = false;
        } else if (is_number) {
            st.int1 = number;
            st.pending_piece = std::string(line);
            st.pending_in = st.pieces;
            st.pending_start = token_start;
            st.state = 2;
        } else if (endni) {
            fndend = true;
            endpos = token_start;
            return false;
        } else {
            refuse(0, 0);
            return false;
        }
        return true;
    }

    bool next_token(std::string_view token) {
        bool is_number = false;
        int32_t number = 0;
        kvctip(token, is_number, number, errmes);
        if (token == ";" && endsco) {
            if (st.state == 3) {
                refuse(0, 0);
                return false;
            }
            fndend = true;
            endpos = token_start + 1;
            return false;
        }
        switch (st.state) {
            case 1:
                return in_state_1(token, is_number, number);
            case 2:
                if (token == "-") {
                    st.state = 3;
                    return true;
                }
                if (!store_pending()) return false;
                st.state = 1;
                return token == "," || in_state_1(token, is_number, number);
            default:
                if (!is_number) {
                    if (endni) {
                        fndend = true;
                        endpos = token_start;
                    } else {
                        refuse(0, 0);
                    }
                    return false;
                }
                st.int2 = number;
                int32_t ernum = 0, erval = 0;
                prange(comp, skip, st.int1, st.int2, nsofar, isinc, ernum, erval, errmes);
                if (!stored(ernum, erval)) return false;
                st.state = 1;
                st.comok = true;
                return true;
        }
    }

    // The end of the piece, or of the list.
    void finish() {
        const bool more_may_follow = (action == 's' || action == 'c') && !fndend;
        if (ntot > 0) {
            if (nsofar > ntot || (nsofar == ntot && st.state != 1)) {
                fndend = true;
                count_message(nsofar > ntot ? nsofar : ntot + 1);
                return;
            }
            if (nsofar == ntot) return;
            if (nsofar == ntot - 1 && st.state == 2) {
                if (store_pending()) fndend = true;
                return;
            }
            if (more_may_follow) return;
            if (!close_pending()) return;
            count_message(nsofar);
            return;
        }
        if (more_may_follow) return;
        close_pending();
    }

    // A range still open is refused; a number still pending is stored.
    bool close_pending() {
        if (st.state == 3) {
            refuse(0, 0);
            return false;
        }
        if (st.state == 2) {
            if (!store_pending()) return false;
            st.state = 1;
        }
        return true;
    }

    void run() {
        int32_t position = 1;
        while (true) {
            bool found = false;
            int32_t tstart = 0, tend = 0;
            kvgnw2(line, position, true, "-,;", found, tstart, tend, errmes);
            // At the end of the text a refusal is shown under the last token.
            if (!found) break;
            token_start = tstart;
            position = tend + 1;
            const std::string_view token =
                line.substr(static_cast<std::size_t>(tstart - 1), static_cast<std::size_t>(tend - tstart + 1));
            if (!next_token(token)) break;
        }
        if (ok) finish();
    }
};

}  // namespace

void clcmp2(char action, std::string_view line, bool knvcsz, std::string_view vcname, int32_t vcsize,
            std::span<int32_t> comp, std::string_view dname, int32_t skip, int32_t ntot, int32_t& nsofar, bool& ok,
            bool& isinc, bool& fndend, int32_t& endpos, bool endni, bool endsco, bool dupok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CLCMP2"};
    kv_callinfo::call_frame frame(name);
    if (action != 'c' && action != 'e' && action != 's' && action != 'w') {
        error_text::stop_with_errmes("CLCMP2", "E-Unexpected ACTION", termination::internal_error, errmes);
    }
    if ((ntot > 0 ? 1 : 0) + (endni ? 1 : 0) + (endsco ? 1 : 0) != 1) {
        error_text::stop_with_errmes("CLCMP2", "E-NTOT,ENDNI,ENDSCO problem", termination::internal_error, errmes);
    }
    auto& st = clcmp2_state::vars();
    if (action == 's' || action == 'w') {
        st.state = 1;
        st.comok = false;
        nsofar = 0;
        isinc = true;
        st.pieces = 0;
        tstlei(0, skip, "E 1 110", errmes);
        tstlei(skip, capacity(comp), "E 1 120", errmes);
        if (ntot > 0) incpar(int64_t{ntot} + skip, capacity(comp), dname, errmes);
    }
    ++st.pieces;
    ok = true;
    fndend = false;
    list_parse p{action, line, knvcsz, vcname, vcsize, comp,  dname,  skip,  ntot,
                 nsofar, ok,   isinc,  fndend, endpos, endni, endsco, dupok, errmes};
    p.run();
}

void clcmp(char action, std::string_view line, std::span<int32_t> comp, std::string_view dname, int32_t skip,
           int32_t ntot, int32_t& nsofar, bool& ok, bool& isinc, bool& fndend, int32_t& endpos, bool endni, bool endsco,
           bool dupok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CLCMP"};
    kv_callinfo::call_frame frame(name);
    clcmp2(action, line, false, "", 0, comp, dname, skip, ntot, nsofar, ok, isinc, fndend, endpos, endni, endsco, dupok,
           errmes);
}

void rdcmp(std::span<int32_t> comp, std::string_view dname, int32_t ntot, int32_t skip, int32_t llinew,
           std::string& reply, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDCMP"};
    kv_callinfo::call_frame frame(name);
    tstlei(1, llinew, "E 1 105", errmes);
    int32_t width = llinew;
    if (llinew > 200) {
        kv_output::kv_to_out_1('t', 0, "");
        kv_output::kv_to_out_1('t', 0, " %%WARNING from routine 'RDCMP'.");
        kv_output::kv_to_out('t', 0, " Only the first ", str_from_int(200), " characters per line will be read.");
        kv_output::kv_to_out_1('t', 0, "");
        termination::kvwrn("in", 1);
        fixed::assign(errmes, "W-INPUT LINE SHORTENED IN RDCMP");
        width = 200;
    }
    int32_t nsofar = 0;
    bool isinc = true;
    char action = 's';
    do {
        std::string line = fixed::blanks(static_cast<std::size_t>(width));
        kvincs(line, errmes);
        bool ok = true, fndend = false;
        int32_t endpos = 0;
        clcmp(action, std::string_view(line).substr(0, fixed::significant_length(line)), comp, dname, skip, ntot,
              nsofar, ok, isinc, fndend, endpos, false, false, false, errmes);
        if (!ok) {
            fixed::assign(reply, "no");
            return;
        }
        action = 'c';
    } while (nsofar != ntot);
    fixed::assign(reply, "ok");
}

void pone(std::span<int32_t> comp, int32_t skip, int32_t number, int32_t& nsofar, bool& isinc, int32_t& ernum,
          int32_t& erval, std::string&) {
    ernum = 0;
    erval = 0;
    ++nsofar;
    const int32_t position = skip + nsofar;
    if (position > capacity(comp)) {
        ernum = 3;
        erval = position;
        return;
    }
    const auto at = [&comp](int32_t p) -> int32_t& { return comp[static_cast<std::size_t>(p - 1)]; };
    at(position) = number;
    if (nsofar == 1 || (isinc && at(position - 1) < number)) return;
    isinc = false;
    for (int32_t p = skip + 1; p < position; ++p) {
        if (at(p) == number) {
            ernum = 1;
            erval = number;
            return;
        }
    }
}

void prange(std::span<int32_t> comp, int32_t skip, int32_t int1, int32_t int2, int32_t& nsofar, bool& isinc,
            int32_t& ernum, int32_t& erval, std::string&) {
    ernum = 0;
    erval = 0;
    if (int2 < int1) {
        ernum = 2;
        return;
    }
    const int64_t count = int64_t{int2} - int1 + 1;
    const int64_t last = int64_t{skip} + nsofar + count;
    if (last > capacity(comp)) {
        ernum = 3;
        erval = static_cast<int32_t>(std::min<int64_t>(last, INT32_MAX));
        return;
    }
    const auto at = [&comp](int64_t p) -> int32_t& { return comp[static_cast<std::size_t>(p - 1)]; };
    for (int64_t k = 0; k < count; ++k) at(int64_t{skip} + nsofar + 1 + k) = static_cast<int32_t>(int1 + k);
    if (nsofar > 0 && (at(int64_t{skip} + nsofar) >= int1 || !isinc)) {
        isinc = false;
        for (int64_t p = skip + 1; p <= int64_t{skip} + nsofar; ++p) {
            if (at(p) >= int1 && at(p) <= int2) {
                ernum = 1;
                erval = at(p);
                break;
            }
        }
    }
    nsofar += static_cast<int32_t>(count);
}
