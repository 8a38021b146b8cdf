/*
 * Turns set, element and component numbers into the texts of messages and reports. A component
 * number goes through kvcta2, which finds the variable's argument sets, then component_text, where
 * kvcnta splits it into positions and kvatc2 writes them as names or numbers. The argument lists,
 * the set/element strings and the size texts each share one template for 32-bit and 64-bit
 * numbers, and the public routines check limits before calling it. Texts are blank-padded strings
 * with a separate length, and an errmes that begins with 'E' means failure, so it is tested after
 * calls that can set it.
 */
#include "tables/element_names.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "base/array_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/numbers_text.h"
#include "base/termination.h"

namespace {

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

// Bound of the div table in kvcnta and of the positions in component_text, and the size of the
// arrays that kvses2, kvcxsz2 and kvcxsz take. Raising it means changing those array types too.
constexpr int32_t max_arguments = 7;
constexpr std::size_t longest_element_name = 40;

// Sets errmes and ends the run.
[[noreturn]] void stop(std::string_view routine, std::string_view message, int32_t error_type, std::string& errmes) {
    fixed::assign(errmes, message);
    termination::error_stop(routine, message, error_type);
}

// The result is a view into text, so it has to be copied before text changes or goes away. The
// callers here put it into a std::string at once.
std::string_view significant(std::string_view text) {
    return text.substr(0, std::min(text.size(), fixed::significant_length(text)));
}

// A name without trailing blanks (at least one character, a blank for an empty name).
std::string significant_name(std::string_view name) {
    return name.empty() ? std::string(" ") : std::string(significant(name));
}

// Element name of set `set` at position `eln`.
std::string element_name(const mrmgcom1::variables& model, const pvinc3::variables& store, int32_t set,
                         int64_t eln) {
    // stadd(set) is the 1-based place of the set's first name, hence the -1: with stadd 11,
    // element 3 is stel(13). The sum is formed in 64 bits because eln may be a 64-bit position.
    return significant_name(store.stel(int64_t{model.stadd(set)} + eln - 1));
}

// An empty status counts as not known, so the caller falls back to the element's number.
bool names_known(const mrmgcom1::variables& model, int32_t set) {
    const std::string& status = model.stelst(set);
    return !status.empty() && status[0] == 'k';
}

std::string enclosed(char open, std::string_view text, char close) {
    std::string s(1, open);
    s += text;
    s += close;
    return s;
}

// Appends text at lchar when it fits in chr.
bool append(std::string& chr, int32_t& lchar, std::string_view text) {
    // All or nothing: when text does not fit, chr and lchar both stay as they were. lchar is the
    // count of characters used and so also the 0-based place of the next one. With 10 characters
    // in chr and lchar 8, "ab" fits and "abc" is refused.
    if (static_cast<std::size_t>(lchar) + text.size() > chr.size()) return false;
    std::copy(text.begin(), text.end(), chr.begin() + lchar);
    lchar += static_cast<int32_t>(text.size());
    return true;
}

// A number as kvpitc (32 bits) or kvpi8tc writes it into text; length its length.
template <class Int>
void number_text(Int value, std::string& text, int32_t& length, std::string& errmes) {
    // The choice is made at compile time because the two writers take different arguments, and a
    // 64-bit value must never be narrowed into the 32-bit one.
    if constexpr (std::is_same_v<Int, int32_t>) {
        kvpitc(value, text, length, errmes);
    } else {
        kvpi8tc(value, false, text, length, errmes);
    }
}

// Digits of a value >= 0 (as kvpitc/kvpi8tc write them) in a work text of 30 characters.
std::string digits_of(int64_t value, std::string& errmes) {
    // 30 characters hold any 64-bit number, which needs at most 20 with its sign. The clamp keeps
    // substr within work whatever length comes back, and a failure stays in errmes for the caller
    // to test.
    std::string work(30, ' ');
    int32_t length = 0;
    kvpi8tc(value, false, work, length, errmes);
    return work.substr(0, static_cast<std::size_t>(std::clamp(length, 0, 30)));
}

// Where the argument-list routines find element texts.
template <class Position>
struct element_source {
    // The members refer to the caller's vectors and copy nothing, so those must outlive the
    // source. The vectors count from 0, so set S is entry S-1.
    const std::vector<std::string>& stelst;  // per set: "k" names known, "e" given by name
    const std::vector<Position>& elad;       // per set: position of its first name in stel
    const std::vector<std::string>& stel;
    bool usesetandeltinfo;  // false: every element by its number
    bool given_status;      // "e" is a status of its own (otherwise it shows numbers)
    const std::vector<std::string>* argeltnamarray;  // names of the "e" arguments; null: not allowed
};

// The argument list "(a,b)", "a" or "1"; a name or number that does not fit into chr ends
// the run with "E-CHAR too short".
template <class Position>
void argument_list(std::string_view routine, int32_t narg, const std::vector<Position>& arg,
                   const std::vector<int32_t>& argset, const element_source<Position>& source,
                   std::string_view sep, bool addquo, std::string& chr, int32_t& lchar, std::string& errmes) {
    // No arguments give "1" with length 1. A negative count sets the length to 0 and leaves chr
    // untouched.
    if (narg <= 0) {
        if (narg == 0) fixed::assign(chr, "1");
        lchar = narg == 0 ? 1 : 0;
        return;
    }
    const std::string_view too_short = "E-CHAR too short";
    fixed::assign(chr, "");
    lchar = 0;
    if (narg >= 2 && !append(chr, lchar, "(")) {
        stop(routine, too_short, termination::ordinary_error, errmes);
        return;
    }
    // Counts the names already taken from argeltnamarray, which is read in the order of the "e"
    // arguments and not by argument number. With statuses k, e, e, arguments 2 and 3 take its
    // first and second names.
    std::size_t given = 0;
    for (int32_t i = 1; i <= narg; ++i) {
        const int32_t set = argset.at(static_cast<std::size_t>(i - 1));
        const Position position = arg.at(static_cast<std::size_t>(i - 1));
        const std::string& status = source.stelst.at(static_cast<std::size_t>(set - 1));
        // A blank kind leads to the number branch. The set's status is looked up before this test,
        // so argset must hold valid set numbers even when usesetandeltinfo is false.
        const char kind = source.usesetandeltinfo && !status.empty() ? status[0] : ' ';
        std::string name;
        bool named = kind == 'k';
        if (named) {
            // Still a 1-based store position, and the next line takes off one more for the vector:
            // elad 11 and position 3 give at 13, which is entry 12.
            const Position at = source.elad.at(static_cast<std::size_t>(set - 1)) + position - 1;
            name = significant_name(source.stel.at(static_cast<std::size_t>(at - 1)));
        } else if (kind == 'e' && source.given_status) {
            if (source.argeltnamarray == nullptr) {
                stop(routine, "E-STELST=\"e\" not allowed here", termination::internal_error, errmes);
                return;
            }
            name = significant_name(source.argeltnamarray->at(given++));
            named = true;
        }
        if (named) {
            if (!append(chr, lchar, addquo ? enclosed('"', name, '"') : name)) {
                stop(routine, too_short, termination::ordinary_error, errmes);
                return;
            }
        } else {
            // The number is written into room for any value first: a text too short for it
            // is the caller's text, refused as for a name.
            std::string digits(30, ' ');
            int32_t length = 0;
            number_text(position, digits, length, errmes);
            // A number that cannot be written does not end the run here: chr keeps the part built
            // so far, and the caller has to look at errmes before using it.
            if (fixed::begins_with(errmes, 'E')) return;
            if (!append(chr, lchar, digits.substr(0, static_cast<std::size_t>(length)))) {
                stop(routine, too_short, termination::ordinary_error, errmes);
                return;
            }
        }
        // Between arguments comes the whole separator. After the last comes ")" only if "(" was
        // opened, so a single argument stays bare. Positions 3 and 12 with "," give "(3,12)" and
        // lchar 6.
        if (!append(chr, lchar, i < narg ? sep : (narg >= 2 ? ")" : ""))) {
            stop(routine, too_short, termination::ordinary_error, errmes);
            return;
        }
    }
}

// The items of a set/element string, written with each followed by the separator or ")"; sech
// grows when it is too short for them (seven arguments of long names, or more from a file).
template <class Element>
void set_element_string(std::string_view routine, int32_t actdim, std::string_view sep,
                        const std::vector<int32_t>& stnarray, const std::vector<Element>& elnarray,
                        const mrmgcom1::variables& model, const pvinc3::variables& store, std::string& sech,
                        int32_t& lsech, std::string& errmes) {
    // These first values are the whole result when there is nothing to list: actdim 0 leaves a
    // blank text and a negative actdim leaves "(", both with length 1.
    fixed::assign(sech, "");
    lsech = 1;
    if (actdim == 0) return;
    fixed::assign(sech, "(");
    if (actdim < 0) return;
    const char separator = sep.empty() ? ' ' : sep[0];
    int32_t placeholders = 0;
    std::string text = "(";
    for (int32_t i = 1; i <= actdim; ++i) {
        const int32_t set = stnarray.at(static_cast<std::size_t>(i - 1));
        const int64_t eln = elnarray.at(static_cast<std::size_t>(i - 1));
        std::string item;
        // Zero and negative elements must be sorted out first, since they are markers and not
        // positions in the name store.
        if (eln == 0) {
            item = significant(model.stnam(set));
        } else if (eln < 0) {
            item = '%';
            // The number after % is the order of appearance, not the element's value: elements -4,
            // 2, -9 give %1, the second element, %2.
            item += digits_of(++placeholders, errmes);
        } else if (names_known(model, set)) {
            item = enclosed('"', element_name(model, store, set, eln), '"');
        } else {
            item = digits_of(eln, errmes);
        }
        // One test serves both branches that write digits. On failure sech still holds just "("
        // with lsech 1, because the list is built in text and stored only when complete.
        if (fixed::begins_with(errmes, 'E')) {
            peret(routine);
            return;
        }
        text += item;
        text += i < actdim ? separator : ')';
    }
    // sech grows but is never shortened, so the caller must read it up to lsech, which counts the
    // closing bracket.
    if (text.size() > sech.size()) sech.resize(text.size(), ' ');
    fixed::assign(sech, text);
    lsech = static_cast<int32_t>(text.size());
}

// Sizes joined by "x"; acdim < 0 is replaced by the dimensions that count. chr grows when it is
// too short for the text: the sizes may be a file's (15 of them, any but one as large as
// their type holds when another is 0).
template <class Size>
void size_text(std::string_view routine, int32_t& acdim, const std::vector<Size>& sizes, std::string& chr,
               int32_t& lchar, std::string& errmes) {
    // Finds the last dimension whose size is 0 or above 1, so sizes of 1 in the middle are kept.
    // Sizes 3,1,4,1 give acdim 3 and "3x1x4", sizes 3,0,1 give "3x0", and 1,1,1 leave 0 for the
    // next test.
    if (acdim < 0) {
        acdim = 0;
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            if (sizes[k] == 0 || sizes[k] > 1) acdim = static_cast<int32_t>(k) + 1;
        }
    }
    // No dimension that counts is shown as one dimension of size 1, and acdim is changed to 1 to
    // agree with the text.
    if (acdim == 0) {
        fixed::assign(chr, "1");
        lchar = 1;
        acdim = 1;
        return;
    }
    // Only a count given by the caller can be too large, as one worked out above never exceeds the
    // number of sizes.
    if (static_cast<std::size_t>(acdim) > sizes.size()) {
        stop(routine, "E-ACDIM is out of range", termination::internal_error, errmes);
        return;
    }
    std::string text;
    for (int32_t k = 1; k <= acdim; ++k) {
        if (k > 1) text += 'x';
        std::string digits(30, ' ');
        int32_t length = 0;
        number_text(sizes[static_cast<std::size_t>(k - 1)], digits, length, errmes);
        if (fixed::begins_with(errmes, 'E')) {
            peret(routine);
            return;
        }
        text += digits.substr(0, static_cast<std::size_t>(std::clamp(length, 0, 30)));
    }
    if (text.size() > chr.size()) chr.resize(text.size(), ' ');
    fixed::assign(chr, text);
    lchar = static_cast<int32_t>(text.size());
}

}  // namespace

// arg and argset are read at the same index, so the shorter of the two limits narg.
void kvatc2(int32_t narg, const std::vector<int32_t>& arg, const std::vector<int32_t>& argset,
            const mrmgcom1::variables& model, const pvinc3::variables& store, std::string_view sep,
            bool addquo, std::string& chr, int32_t& lchar, std::string& errmes) {
    const auto darg = static_cast<int32_t>(std::min(arg.size(), argset.size()));
    if (darg < narg) {
        stop("KVATC2", "DARG < NARG", termination::ordinary_error, errmes);
    }
    // The test for an empty store comes first because stel(1) exists only when there are entries.
    if (!store.stel.empty() && store.stel(1).size() > longest_element_name) {
        stop("KVATC2", "LEN(ELTNAM) < LEN(STEL(1))", termination::ordinary_error, errmes);
    }
    // given_status is false here, so a set with status "e" shows element numbers. The kvatc3
    // routines treat that status differently.
    const element_source<int32_t> source{
        model.stelst.store(), model.stadd.store(), store.stel.store(), true, false, nullptr};
    argument_list("KVATC2", narg, arg, argset, source, sep, addquo, chr, lchar, errmes);
}

// An argument whose set has status "e" needs useargeltnam: without it the list ends the run. With
// usesetandeltinfo false the statuses are ignored, so neither names nor that stop can occur.
void kvatc3i4(int32_t narg, const std::vector<int32_t>& argposi4, bool usesetandeltinfo,
              const std::vector<int32_t>& argset, const std::vector<std::string>& stelst,
              const std::vector<int32_t>& eladi4, int32_t lenstringsinstel,
              const std::vector<std::string>& stel, std::string_view sep, bool addquo, bool useargeltnam,
              const std::vector<std::string>& argeltnamarray, std::string& chr, int32_t& lchar,
              std::string& errmes) {
    if (lenstringsinstel > static_cast<int32_t>(longest_element_name)) {
        stop("KVATC3I4", "E-ELTNAM is too short", termination::internal_error, errmes);
    }
    const element_source<int32_t> source{stelst,           eladi4, stel,
                                         usesetandeltinfo, true,   useargeltnam ? &argeltnamarray : nullptr};
    argument_list("KVATC3I4", narg, argposi4, argset, source, sep, addquo, chr, lchar, errmes);
}

// The same steps as kvatc3i4, with positions and store addresses added in 64 bits from start to
// end.
void kvatc3i8(int32_t narg, const std::vector<int64_t>& argposi8, bool usesetandeltinfo,
              const std::vector<int32_t>& argset, const std::vector<std::string>& stelst,
              const std::vector<int64_t>& eladi8, int32_t lenstringsinstel,
              const std::vector<std::string>& stel, std::string_view sep, bool addquo, bool useargeltnam,
              const std::vector<std::string>& argeltnamarray, std::string& chr, int32_t& lchar,
              std::string& errmes) {
    if (lenstringsinstel > static_cast<int32_t>(longest_element_name)) {
        stop("KVATC3I8", "E-ELTNAM is too short", termination::internal_error, errmes);
    }
    const element_source<int64_t> source{stelst,           eladi8, stel,
                                         usesetandeltinfo, true,   useargeltnam ? &argeltnamarray : nullptr};
    argument_list("KVATC3I8", narg, argposi8, argset, source, sep, addquo, chr, lchar, errmes);
}

// Reverses cmpno = 1 + the sum of (arg(k)-1) times the product of the sizes before k, working from
// the last argument down. For sizes 3,4 and component 8, the remainder starts at 7: 7/3 = 2 gives
// arg(2) = 3, and the 1 left over gives arg(1) = 2.
void kvcnta(int32_t cmpno, int32_t narg, const std::vector<int32_t>& setsz, std::vector<int32_t>& arg,
            std::string& errmes) {
    if (narg > max_arguments) {
        stop("KVCNTA", "E-NARG too big", termination::internal_error, errmes);
    }
    // For an object without arguments arg is left as it was.
    if (narg <= 0) return;
    std::array<int64_t, max_arguments + 1> div{};
    div[0] = 1;
    // div[k-1] is how many components one step of argument k moves over. For sizes 3,4 the table
    // is 1,3,12.
    for (int32_t k = 1; k <= narg; ++k) div[k] = div[k - 1] * setsz.at(static_cast<std::size_t>(k - 1));
    int64_t a = int64_t{cmpno} - 1;
    for (int32_t j = narg; j >= 1; --j) {
        const int64_t divisor = div[j - 1];
        // A size of 0 before argument j makes the divisor 0, so this has to come ahead of the
        // division.
        if (divisor <= 0) {
            stop("KVCNTA", "E-Cannot divide by DIV here", termination::internal_error, errmes);
        }
        const int64_t q = a / divisor;
        const int32_t size = setsz[static_cast<std::size_t>(j - 1)];
        // Only the last argument can be too large: after each remainder the quotient for an
        // earlier argument is below its size. With sizes 3,4, component 13 gives q 4 and stops
        // here.
        if (j == narg && q >= size) {
            kv_output::kv_to_out('t', 0, "CMPNO=", m_str::str_from_int(cmpno),
                                 ", NARG=", m_str::str_from_int(narg),
                                 ", N1=", m_str::str_from_re(static_cast<float>(q)),
                                 ", SETSZ(NARG)=", m_str::str_from_re(static_cast<float>(size)));
            stop("KVCNTA", "E-CMPNO too big", termination::internal_error, errmes);
        }
        // Catches component numbers below 1. For component 0 and sizes 3,4 the -1 passes argument
        // 2 with quotient 0 and is refused at argument 1, where the divisor is 1.
        if (q + 1 < 1 || q + 1 > size) {
            stop("KVCNTA", "E-Argument out of range", termination::internal_error, errmes);
        }
        arg.at(static_cast<std::size_t>(j - 1)) = static_cast<int32_t>(q + 1);
        a %= divisor;
    }
}

void kvcta2(int32_t vcno, int32_t cmpno, const mrmgcom1::variables& model, const pvinc3::variables& store,
            std::string_view sep, bool addquo, std::string& chr, int32_t& lchar, std::string& errmes) {
    static const routine_name name{"KVCTA2"};
    call_frame frame(name);
    // vcno indexes vcnind and vcnam below, so it is checked before either is read.
    if (vcno < 1 || vcno > model.numvc) {
        stop("KVCTA2", "E-VCNO out of range", termination::internal_error, errmes);
    }
    // vcstn holds the argument sets of the variables one after another, and skip counts the
    // entries ahead of this variable's. With 2, 0 and 1 arguments, variable 3 skips 2 and has its
    // set in vcstn(3).
    int32_t skip = 0;
    inttot(vcno - 1, model.vcnind.store(), skip, errmes);
    std::vector<int32_t> sets;
    for (int32_t i = 1; i <= model.vcnind(vcno); ++i) sets.push_back(model.vcstn(int64_t{skip} + i));
    component_text(model.vcnam(vcno), sets, cmpno, model, store, sep, addquo, chr, lchar, errmes);
}

void component_text(std::string_view vcnam, std::span<const int32_t> argsets, int32_t cmpno,
                    const mrmgcom1::variables& model, const pvinc3::variables& store, std::string_view sep,
                    bool addquo, std::string& chr, int32_t& lchar, std::string& errmes) {
    // Errors are reported under the name KVCTA2 even when this routine is called directly.
    const auto narg = static_cast<int32_t>(argsets.size());
    if (narg > max_arguments) {
        stop("KVCTA2", "E-NARG too big", termination::internal_error, errmes);
    }
    std::vector<int32_t> sets(argsets.begin(), argsets.end());
    std::vector<int32_t> sizes;
    for (const int32_t set : sets) sizes.push_back(model.ssz(set));
    // Longer than narg on purpose: kvcnta fills the first narg entries and kvatc2 reads only
    // those.
    std::vector<int32_t> positions(max_arguments, 0);
    kvcnta(cmpno, narg, sizes, positions, errmes);
    // Work room for the argument list alone. A list of more than 100 characters ends the run in
    // kvatc2, however long chr is.
    std::string arguments(100, ' ');
    int32_t length = 0;
    if (!fixed::begins_with(errmes, 'E')) {
        kvatc2(narg, positions, sets, model, store, sep, addquo, arguments, length, errmes);
    }
    if (fixed::begins_with(errmes, 'E')) {
        peret("KVCTA2");
        return;
    }
    std::string text(significant(vcnam));
    const std::string_view list = std::string_view(arguments).substr(0, static_cast<std::size_t>(length));
    // kvatc2 brackets only lists of two or more, so a single argument gets its brackets here.
    // Without arguments its "1" is dropped and the bare name is the result.
    if (narg == 1) {
        text += enclosed('(', list, ')');
    } else if (narg >= 2) {
        text += list;
    }
    fixed::assign(chr, text);
    // The length of what chr holds: a caller's chr(1:lchar) stays inside chr.
    lchar = static_cast<int32_t>(std::min(text.size(), chr.size()));
}

void kvses3(int32_t actdim, std::string_view sep, const std::vector<int32_t>& stnarray,
            const std::vector<int32_t>& elnarray, const mrmgcom1::variables& model,
            const pvinc3::variables& store, std::string& sech, int32_t& lsech, std::string& errmes) {
    static const routine_name name{"KVSES3"};
    call_frame frame(name);
    set_element_string("KVSES3", actdim, sep, stnarray, elnarray, model, store, sech, lsech, errmes);
}

void kvses3i8(int32_t actdim, std::string_view sep, const std::vector<int32_t>& stnarray,
              const std::vector<int64_t>& elnarray, const mrmgcom1::variables& model,
              const pvinc3::variables& store, std::string& sech, int32_t& lsech, std::string& errmes) {
    static const routine_name name{"KVSES3I8"};
    call_frame frame(name);
    set_element_string("KVSES3I8", actdim, sep, stnarray, elnarray, model, store, sech, lsech, errmes);
}

void kvses2(int32_t actdim, std::string_view sep, const std::array<int32_t, 7>& stn,
            const std::array<int32_t, 7>& eln, const mrmgcom1::variables& model,
            const pvinc3::variables& store, std::string& sech, int32_t& lsech, std::string& errmes) {
    static const routine_name name{"KVSES2"};
    call_frame frame(name);
    if (actdim > max_arguments) {
        stop("KVSES2", "E-Cannot handle ACTDIM>7. Use KVSES3 instead?", termination::internal_error, errmes);
    }
    // Zero dimensions give "(" here, while kvses3 gives a blank text for them, so the two are not
    // interchangeable at 0.
    if (actdim <= 0) {
        fixed::assign(sech, "(");
        lsech = 1;
        return;
    }
    // The shared routine takes vectors. It reads only the first actdim entries, so the rest of stn
    // and eln may hold anything.
    const std::vector<int32_t> sets(stn.begin(), stn.end());
    const std::vector<int32_t> elements(eln.begin(), eln.end());
    set_element_string("KVSES2", actdim, sep, sets, elements, model, store, sech, lsech, errmes);
}

void kvcxsz2(int32_t& acdim, const std::array<int32_t, 7>& d, std::string& chr, int32_t& lchar,
             std::string& errmes) {
    static const routine_name name{"KVCXSZ2"};
    call_frame frame(name);
    // Tested ahead of size_text, which would also refuse the count, so that the message can point
    // to the routine without this limit.
    if (acdim > max_arguments) {
        stop("KVCXSZ2", "E-Cannot handle ACDIM>7. Use KVCXSZ3 instead?", termination::internal_error, errmes);
    }
    size_text("KVCXSZ2", acdim, std::vector<int32_t>(d.begin(), d.end()), chr, lchar, errmes);
}

void kvcxsz(int32_t acdim, const std::array<int32_t, 7>& d, std::string& chr, int32_t& lchar,
            std::string& errmes) {
    static const routine_name name{"KVCXSZ"};
    call_frame frame(name);
    if (acdim > max_arguments) {
        stop("KVCXSZ", "E-Cannot handle ACDIM>7. Use KVCXSZ3 instead?", termination::internal_error, errmes);
    }
    if (acdim < 0) {
        stop("KVCXSZ", "E-ACDIM is out of range", termination::internal_error, errmes);
    }
    std::array<int32_t, 7> sizes = d;
    std::fill(sizes.begin() + acdim, sizes.end(), 1);
    // kvcxsz2 may change its count, so it gets a copy and the caller's acdim stays as given.
    int32_t local_acdim = acdim;
    kvcxsz2(local_acdim, sizes, chr, lchar, errmes);
    if (fixed::begins_with(errmes, 'E')) {
        peret("KVCXSZ");
        return;
    }
    // The one change allowed is 0 becoming 1, which size_text makes when it writes "1".
    if (local_acdim != acdim && !(acdim == 0 && local_acdim == 1)) {
        kv_output::kv_to_out('t', 0, "ACDIM=", m_str::str_from_int(acdim),
                             " but LocalAcdim=", m_str::str_from_int(local_acdim), ". Expect these equal.");
        stop("KVCXSZ", "E-LocalAcdim problem", termination::internal_error, errmes);
    }
}

void kvcxsz2i8(int32_t& acdim, const std::array<int64_t, 15>& dimarray, std::string& chr, int32_t& lchar,
               std::string& errmes) {
    static const routine_name name{"KVCXSZ2I8"};
    call_frame frame(name);
    // No limit test is needed before the call: size_text compares acdim with the 15 sizes it is
    // handed.
    size_text("KVCXSZ2I8", acdim, std::vector<int64_t>(dimarray.begin(), dimarray.end()), chr, lchar, errmes);
}

void kvcxsz3(int32_t& acdim, const std::vector<int32_t>& sizearray, std::string& chr, int32_t& lchar,
             std::string& errmes) {
    static const routine_name name{"KVCXSZ3"};
    call_frame frame(name);
    // The limit is the length of sizearray. An empty one with a negative acdim gives "1" and acdim
    // 1.
    size_text("KVCXSZ3", acdim, sizearray, chr, lchar, errmes);
}

void gshlngelt(std::string_view stringtoparse, std::string& shorteltname, std::string& longeltname,
               std::string& /*errmes*/) {
    static const routine_name name{"GSHLNGELT"};
    call_frame frame(name);
    // Both targets are blanked before the parsing, so stringtoparse must not be a view into either
    // of them.
    fixed::assign(shorteltname, "");
    fixed::assign(longeltname, "");
    // ":::" has to be looked for first because it contains "::". In the other order "ab:::cd"
    // would get the long name "ab::cd" instead of "cd".
    if (const std::size_t p = stringtoparse.find(":::"); p != std::string_view::npos) {
        fixed::assign(shorteltname, stringtoparse.substr(0, p));
        fixed::assign(longeltname, stringtoparse.substr(p + 3));
    } else if (const std::size_t q = stringtoparse.find("::"); q != std::string_view::npos) {
        fixed::assign(shorteltname, stringtoparse.substr(0, q));
        // Going on from q + 1 drops just one of the two colons: for "ab::cd" q is 2, and "ab"
        // joined to ":cd" gives "ab:cd".
        fixed::assign(longeltname,
                      std::string(stringtoparse.substr(0, q)) + std::string(stringtoparse.substr(q + 1)));
    } else {
        // A name shorter than 12 characters is taken whole, so both forms are then the same.
        fixed::assign(shorteltname, stringtoparse.substr(0, 12));
        fixed::assign(longeltname, stringtoparse);
    }
}
