// The rich token reader: references with their arguments, and sums with index and set.
#include <cstddef>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "extra/token_readers.h"
#include "extra/token_reading.h"

using token_reading::stop;

namespace {

constexpr std::string_view caller_name = "MRNXT4";

// One plain token, read where a reference's parts are expected.
struct part {
    std::string tktp = "  ";
    int32_t tkint = 0;
    std::string tkop = std::string(token_readers::tkop_length, ' ');
    int32_t tkos = 0;
    std::string chr = std::string(256, ' ');
    int32_t lchar = 0;
};

// The store and its last position, bundled so that the helpers can read further tokens. It holds
// the array by reference and so must not outlive the call that made it.
struct stream {
    int32_t unit;
    int32_t dim;
    const token_records::records& array;
    int32_t maxpos;
    // Gives the position after the token in next and leaves position alone. A caller moves on by
    // copying next, or looks ahead by dropping it.
    void read(int32_t position, int32_t& next, part& p, std::string& errmes) const {
        mrnxpt2(unit, dim, array, position, maxpos, next, p.tktp, p.tkint, p.tkop, p.tkos, p.chr, p.lchar, errmes);
    }
};

std::string trimmed(const mrmgcom1::column<std::string>& names, int32_t n) {
    return std::string(fixed::trim(names(n)));
}

// The element argument k whose element token has just been read: its set token follows.
void read_element(std::string_view caller, const stream& s, int32_t& position, int32_t k,
                  token_readers::reference& ref, const token_readers::expression_tables& t, std::string& errmes) {
    part set;
    int32_t next = 0;
    s.read(position, next, set, errmes);
    // An element number means nothing without its set, so an "el" token must have an "st" token
    // right behind it.
    if (fixed::trim(set.tktp) != "st") token_reading::refuse_record(caller_name, "E-Expect set following element", errmes);
    position = next;
    const auto kk = static_cast<std::size_t>(k);
    ref.isinel[kk] = 'e';
    ref.elstn[kk] = set.tkint;
    // The set number is checked against both the count in use and the size of the name table,
    // before it serves as an index into stelst, stnam and stszub below.
    if (set.tkint < 1 || set.tkint > t.numst || set.tkint > t.stnam.size()) {
        kv_output::kv_to_out('t', 0, "\\\\n ELSTN(", m_str::str_from_int(k), ")=", m_str::str_from_int(set.tkint),
                             " is out of range.");
        token_reading::refuse_record(caller_name, "E-ELSTN out of range", errmes);
    }
    // The caller decides which element status is needed: "k" for mgpv, "f" for mirta.
    const bool generated = caller == "mgpv";
    const std::string status = t.stelst(set.tkint);
    if (fixed::trim(status) != (generated ? "k" : "f")) {
        kv_output::kv_to_out('t', 0, "tkint1=", m_str::str_from_int(set.tkint), ", stelst(tkint1)=", status);
        kv_output::kv_to_out('t', 0, "\\\\n Set '", trimmed(t.stnam, set.tkint),
                             generated ? "' does not have known elements." : "' does not have fixed elements.");
        // The same mismatch ends the run in two ways: as an internal error for mirta, as the
        // user's error for mgpv.
        if (!generated) stop(caller_name, "E-STELST not fixed", errmes);
        // A set whose elements the run never names (an extra set of a size alone) has none to print.
        token_reading::refuse_record(caller_name, "E-STELST not known", errmes);
    }
    // read_argument stored the element number in ieint before calling here. It can be checked only
    // now that the set, and so its size, is known.
    if (ref.ieint[kk] < 1 || ref.ieint[kk] > t.stszub(set.tkint)) {
        kv_output::kv_to_out('t', 0, "\\\\n Element number ", m_str::str_from_int(ref.ieint[kk]),
                             " is out of range for set '", trimmed(t.stnam, set.tkint), "'.");
        token_reading::refuse_record(caller_name, "E-IEINT(INDREC) out of range", errmes);
    }
}

// Argument k of a reference: mappings, then an index, an index pointer or an element.
void read_argument(std::string_view caller, const stream& s, int32_t& position, int32_t k, int32_t tkvnie,
                   token_readers::reference& ref, const token_readers::expression_tables& t, std::string& errmes) {
    // Arguments count from 1 and k is used unchanged as the index, so slot 0 of these arrays is
    // not filled here.
    const auto kk = static_cast<std::size_t>(k);
    ref.nstmap[kk] = 0;
    ref.isinel[kk] = ' ';
    // Each pass reads one token. A mapping goes round again; an index, index pointer or element
    // ends the argument. ieint and ieos are overwritten on each pass, so they end up with the
    // values of that last token and not of a mapping.
    while (true) {
        part p;
        int32_t next = 0;
        s.read(position, next, p, errmes);
        position = next;
        ref.ieint[kk] = p.tkint;
        ref.ieos[kk] = p.tkos;
        const std::string_view type = fixed::trim(p.tktp);
        if (type == "mp") {
            ++ref.nstmap[kk];
            // nstmap counts the mappings of this argument, tstmap those of the whole reference.
            // With two mappings on argument 1 and one on argument 2, nstmap holds 2 and 1, tstmap
            // ends at 3, and slot 3 of stmap and mapos belongs to argument 2.
            ++ref.tstmap;
            // More mappings than a reference can hold come only from a damaged stream of records.
            if (ref.tstmap > ref.dstmap) token_reading::name_source();
            // The room check comes before the two stores, which use the raised tstmap as their
            // index.
            incpar(ref.tstmap, ref.dstmap, ref.dname, errmes, termination::reached_by_input);
            ref.stmap.at(static_cast<std::size_t>(ref.tstmap)) = p.tkint;
            ref.mapos.at(static_cast<std::size_t>(ref.tstmap)) = p.tkos;
            continue;
        }
        if (type == "el") {
            read_element(caller, s, position, k, ref, t, errmes);
        } else if (type == "i*" || type == "in") {
            ref.isinel[kk] = type == "in" ? 'i' : '*';
            // Set number 0 goes with an argument that is not an element.
            ref.elstn[kk] = 0;
        } else {
            kv_output::kv_to_out_1('t', 0, "\\\\n Expect at least one more argument of this coeff/var");
            kv_output::kv_to_out_1('t', 0, "   so expect TKTP1=mp,in,i* or el");
            kv_output::kv_to_out('t', 0, " INDREC=", m_str::str_from_int(k), ", TKVNIE=", m_str::str_from_int(tkvnie));
            token_reading::refuse_record(caller_name, "E-Unexpected TKTP1: " + p.tktp, errmes);
        }
        return;
    }
}

// The operators that are followed in the stream by an index and a set. Integer and real forms are
// both listed, so the test does not depend on whether mrnxt3 will rename the operator.
bool is_reduction(std::string_view op) {
    static constexpr std::string_view reductions[] = {"ALL",  "IMAXS", "IMINS", "IPROD", "ISUM",
                                                      "MAXS", "MINS",  "RPROD", "RSUM",  "VSUM"};
    for (auto r : reductions) {
        if (op == r) return true;
    }
    return false;
}

// Number of arguments of coefficient or variable n; a number the tables do not hold ends the run.
int32_t arguments_of(const mrmgcom1::column<int32_t>& counts, int32_t n, std::string& errmes) {
    if (n < 1 || n > counts.size()) token_reading::refuse_record(caller_name, "E-TKINT out of range", errmes);
    return counts(n);
}

}  // namespace

// Reads one plain token with mrnxpt2 and, when that token opens a larger construct, goes on
// through its parts, so that nxtpos ends up after the whole of it. The parts go to ref. Fields
// that the construct does not use keep what an earlier call left there: tksetn, for example, is
// set only for "$p" and the reductions.
void mrnxt4(std::string_view caller, int32_t unit, int32_t dim, const token_records::records& array,
            int32_t stpos, int32_t maxpos, int32_t& nxtpos, std::string& tktp, int32_t& tkint, std::string& tkop,
            int32_t& tkos, std::string& chr, int32_t& lchar, token_readers::reference& ref,
            const token_readers::expression_tables& tables, std::string& errmes) {
    if (caller != "mirta" && caller != "mgpv") stop(caller_name, "E-unexpected caller: " + std::string(caller), errmes);
    const stream s{unit, dim, array, maxpos};
    mrnxpt2(unit, dim, array, stpos, maxpos, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
    std::string_view type = fixed::trim(tktp);
    if (type == "in" || type == "el" || type == "mp") {
        fixed::assign(tktp, "ie");
        type = "ie";
        // A bare index, element or mapping is handled as a reference with one argument. Going back
        // to stpos lets read_argument read the same token again as the start of that argument.
        nxtpos = stpos;
    }
    if (type == "rv" || type == "vv" || type == "$p" || type == "ie") {
        if (type == "rv") {
            // A coefficient number of 0 or less is not looked up in the tables: it carries the
            // argument count itself, so -2 means two arguments and 0 none.
            ref.tkvnie = tkint > 0 ? arguments_of(tables.csnind, tkint, errmes) : -tkint;
        } else if (type == "vv") {
            ref.tkvnie = arguments_of(tables.vcnind, tkint, errmes);
        } else {
            ref.tkvnie = 1;
        }
        // Checked before the loop, because k is used there as an index into the arrays of ref.
        if (ref.tkvnie > lengths::mmind) token_reading::refuse_record(caller_name, "E-Too many arguments", errmes);
        // The total starts afresh for each reference, while read_argument clears the count of its
        // own argument.
        ref.tstmap = 0;
        // nxtpos is passed by reference and moves past each argument in turn, so the arguments
        // must be read in order.
        for (int32_t k = 1; k <= ref.tkvnie; ++k) read_argument(caller, s, nxtpos, k, ref.tkvnie, ref, tables, errmes);
        if (type == "$p") {
            // A position marker is stored as the marker, its one argument and then the set.
            part set;
            int32_t next = 0;
            s.read(nxtpos, next, set, errmes);
            if (fixed::trim(set.tktp) != "st") token_reading::refuse_record(caller_name, "E-Expect set for $POS", errmes);
            ref.tksetn = set.tkint;
            nxtpos = next;
        }
    } else if (type == "i*") {
        if (caller == "mgpv") token_reading::refuse_record(caller_name, "E-Index pointers not expected here", errmes);
    } else if (type == "op") {
        const std::string_view op = fixed::trim(tkop);
        const bool reduction = is_reduction(op);
        if (reduction) {
            part index;
            int32_t next = 0;
            s.read(nxtpos, next, index, errmes);
            const std::string_view index_type = fixed::trim(index.tktp);
            if (index_type != "in" && index_type != "i*") {
                token_reading::refuse_record(caller_name, "E-Index expected", errmes);
            }
            // The sign keeps the two kinds apart: index 3 gives 3, index pointer 3 gives -3.
            ref.tkindn = index_type == "in" ? index.tkint : -index.tkint;
            part set;
            // This read starts at the local next and writes its end straight into nxtpos, which
            // moves past index and set together.
            s.read(next, nxtpos, set, errmes);
            if (fixed::trim(set.tktp) != "st") token_reading::refuse_record(caller_name, "E-Set expected", errmes);
            ref.tksetn = set.tkint;
        }
        // BCE and BICE have no index or set to read but may carry a condition too.
        if (reduction || op == "BCE" || op == "BICE") {
            // The condition, if any, comes next; a stretch that ends here has none.
            ref.tkcond = false;
            if (nxtpos <= maxpos) {
                part look;
                int32_t next = 0;
                // A look ahead only: next is dropped, so nxtpos still points at the BCOND token
                // and the next call returns it.
                s.read(nxtpos, next, look, errmes);
                ref.tkcond = fixed::trim(look.tktp) == "op" && fixed::trim(look.tkop) == "BCOND";
            }
        }
    }
}

void mrnxt3(std::string_view caller, int32_t unit, int32_t dim, const token_records::records& array,
            int32_t stpos, int32_t maxpos, int32_t& nxtpos, std::string& tktp, int32_t& tkint, std::string& tkop,
            int32_t& tkos, std::string& chr, int32_t& lchar, token_readers::reference& ref,
            const token_readers::expression_tables& tables, std::string& errmes) {
    mrnxt4(caller, unit, dim, array, stpos, maxpos, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, ref, tables, errmes);
    // mrnxt4 accepts both the integer and the real names, so renaming afterwards changes only the
    // name given back and not how the parts were read.
    if (fixed::trim(tktp) == "op") token_records::rename_integer_operator(tkop);
}
