/*
 * Resets, copies, formats and prints the labelling record of a header, and tests recorded sizes
 * against the largest 4-byte integer. A reset is a copy from a default-built record without its
 * element store, so the copy routine also settles how stel and totalsizestel agree after a reset.
 * The display text is built from left to right in a string whose size the caller fixes. Printing a
 * record passes its element store on to a second routine, which cuts the flat characters into
 * names of equal length.
 */
#include "har/ha_info_records.h"

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_output.h"
#include "base/termination.h"

namespace kvbas1_procedures {
namespace {

// `text` at 0-based position `at` of `out`, blank-filled through the end of `out`.
void place(std::string& out, std::size_t at, std::string_view text) {
    // The size of `out` stays fixed: text past the end is cut, and a position at or beyond the end
    // writes nothing. Blanking the tail on each call means no earlier contents survive behind the
    // newest piece.
    for (std::size_t j = at; j < out.size(); ++j) out[j] = j - at < text.size() ? text[j - at] : ' ';
}

// Built by appending: GCC 12 warns falsely on chains of string operator+.
std::string quoted(std::string_view s) {
    std::string q(1, '"');
    q.append(s).push_back('"');
    return q;
}

}  // namespace

void inithasetandeltinfo(tphasetandeltinfo& thishasetandeltinfo, std::string& errmes) {
    // Every field but the element store takes its start value.
    copyhasetandeltinfo(tphasetandeltinfo(), false, thishasetandeltinfo, errmes);
}

void copyhasetandeltinfo(const tphasetandeltinfo& oldhasetandeltinfo, bool copystel,
                         tphasetandeltinfo& newhasetandeltinfo, std::string& /*errmes*/) {
    const tphasetandeltinfo& o = oldhasetandeltinfo;
    tphasetandeltinfo& n = newhasetandeltinfo;
    // Copying a record onto itself must stop here, since the reset of n.stel below would destroy
    // the source's store before it is read.
    if (&o == &n) return;
    n.coeffdimknown = o.coeffdimknown;
    n.coeffdim = o.coeffdim;
    n.csname = o.csname;
    n.setinfoknown = o.setinfoknown;
    n.setnames = o.setnames;
    n.argstatus = o.argstatus;
    n.argelad = o.argelad;
    n.numsetargwitheltshere = o.numsetargwitheltshere;
    n.argelno = o.argelno;
    n.numargwhichareelements = o.numargwhichareelements;
    n.argeltnames = o.argeltnames;
    n.numstringsinstel = o.numstringsinstel;
    n.lenstringsinstel = o.lenstringsinstel;
    n.coeffplusargsasstring = o.coeffplusargsasstring;
    if (copystel) {
        n.stel.reset();
        if (o.stel) {
            // The new store takes its length from totalsizestel, not from the source vector. With
            // a total of 24 and a vector of 20, 20 characters are copied and the last 4 stay
            // blank; a negative total gives an empty store.
            const auto size = static_cast<std::size_t>(std::max<int64_t>(o.totalsizestel, 0));
            n.stel.emplace(size, ' ');
            std::copy_n(o.stel->begin(), std::min(size, o.stel->size()), n.stel->begin());
            n.totalsizestel = o.totalsizestel;
            return;
        }
    }
    // Reached when the store is not wanted or the source has none. In the first case the target
    // keeps its own store and the total is its size; in the second the store was just dropped, so
    // the total is 0.
    n.totalsizestel = n.stel ? static_cast<int64_t>(n.stel->size()) : 0;
}

void workoutcoeffplusargsasstring(const tphasetandeltinfo& info, std::string& out, std::string& /*errmes*/) {
    const std::size_t length = out.size();
    place(out, 0, "");
    if (!info.coeffdimknown || !info.setinfoknown) return;
    // p is the 0-based position of the next character. For VA(COM,REG) it is 2 at the bracket, 3
    // at COM, 6 at the comma, 7 at REG and 10 at the closing bracket.
    std::size_t p = fixed::significant_length(info.csname);
    place(out, 0, info.csname);
    // A header without arguments shows its bare name, with no brackets.
    if (info.coeffdim < 1) return;
    // Counts the "e" arguments met so far, because argeltnames is packed by that order: with
    // statuses k, e, u, e, arguments 2 and 4 take entries 0 and 1.
    std::size_t k = 0;
    for (int32_t i = 0; i < info.coeffdim && i < max_args; ++i) {
        const auto a = static_cast<std::size_t>(i);
        if (i == 0) {
            place(out, p, "(");
            if (++p >= length) return;
        }
        std::string arg;
        const char status = info.argstatus[a];
        if (status == 'k' || status == 'u') {
            arg = info.setnames[a];
        } else if (status == 'e') {
            const std::string_view name = info.argeltnames[std::min<std::size_t>(k++, max_args - 1)];
            arg = quoted(name.substr(0, fixed::significant_length(name)));
            arg.append(":").append(info.setnames[a]);
        } else {
            termination::error_stop("WorkOutCoeffPlusArgsAsString",
                                    "E-Unexpected ArgStatus: " + std::string(1, status), termination::internal_error);
        }
        arg = fixed::make(arg, 128);
        place(out, p, arg);
        p += fixed::significant_length(arg);
        // Once the text is full the rest is dropped, so a cut text may lack its closing bracket.
        if (p >= length) return;
        place(out, p, i + 1 == info.coeffdim ? ")" : ",");
        if (++p >= length) return;
    }
}

bool hasizebiggerthani4(const tphabasicinfo& info, std::string& errmes) {
    const int64_t limit = max_int_constant("HASizeBiggerThanI4", errmes);
    // The total needs its own test: 50000 x 50000 passes the limit although both sizes fit. The
    // sizes need theirs because a dimension of 0 can make the product 0 beside a huge one.
    if (info.totalarraysizei8 > limit) return true;
    for (int32_t i = 0; i < info.numdims && i < max_args; ++i) {
        if (info.sizearrayi8[static_cast<std::size_t>(i)] > limit) return true;
    }
    return false;
}

bool haeltsizebiggerthani4(const tphasetandeltinfo& info, std::string& errmes) {
    return info.totalsizestel > max_int_constant("HAEltSizeBiggerThanI4", errmes);
}

void dumphaseteltinfo(std::string_view startmessage, const tphasetandeltinfo& info, std::string& errmes) {
    const std::string start(fixed::trim(startmessage));
    kv_output::kv_to_out('t', 0, "\\\\n ", start, ":");
    kv_output::kv_to_out('t', 0, "ThisHASetAndEltInfo%CoeffDimKnown", info.coeffdimknown ? " T" : " F");
    // With the dimension unknown, all max_args entries are printed, unset ones included.
    const int32_t n = info.coeffdimknown ? std::min(info.coeffdim, max_args) : max_args;
    for (int32_t i = 0; i < n; ++i) {
        const auto a = static_cast<std::size_t>(i);
        std::string at(1, '(');
        at.append(std::to_string(i + 1)).append(")=");
        kv_output::kv_to_out('t', 0, "SetNames", at, quoted(fixed::trim(info.setnames[a])));
        kv_output::kv_to_out('t', 0, "ArgStatus", at, quoted(fixed::trim(std::string(1, info.argstatus[a]))));
        kv_output::kv_to_out('t', 0, "ArgElNo", at, std::to_string(static_cast<int32_t>(info.argelno[a])));
        kv_output::kv_to_out('t', 0, "ArgELAD", at, std::to_string(static_cast<int32_t>(info.argelad[a])), " [I4]");
        // Here the number in brackets is the order among the "e" arguments, not the argument's own
        // position as in the lines above.
        kv_output::kv_to_out('t', 0, "ArgEltNames", at, quoted(fixed::trim(info.argeltnames[a])));
    }
    if (info.stel) dumphaseteltinfostel(info.numstringsinstel, info.lenstringsinstel, *info.stel, errmes);
    kv_output::kv_to_out('t', 0, "End of: ", start, "\\\\n");
}

void dumphaseteltinfostel(int64_t numstrings, int32_t lenstrings, const std::vector<char>& stel,
                          std::string& /*errmes*/) {
    // A negative length, such as the -1 of a reset record, becomes 0 before the unsigned
    // conversion, which would otherwise turn it into a huge value.
    const auto len = static_cast<std::size_t>(std::max(lenstrings, 0));
    for (int64_t s = 0; s < numstrings; ++s) {
        const std::size_t from = static_cast<std::size_t>(s) * len;
        if (from + len > stel.size()) break;  // a store shorter than its counts says
        const std::string_view name(stel.data() + from, len);
        kv_output::kv_to_out('t', 0, "STEL(", std::to_string(s + 1), ")=", quoted(fixed::trim(name)));
    }
}

}  // namespace kvbas1_procedures
