/*
 * Compares the set, element and coefficient names stored with a header against what a READ
 * expects, and builds the same kind of labelling for a coefficient or variable. mgcse turns the
 * check letters into settings, lists the READ's and the file's arguments side by side, and lets a
 * checker go over them twice: first for mismatches that end the run, then for those that only
 * warn. mghasecv works the other way, from the model tables to a labelling. Both rely on one
 * layout: all names in a single character store of equal-width slots numbered from 1, with argelad
 * giving each argument's first slot.
 */
#include "rwd/set_element_checks.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "rwd/item_tables.h"
#include "tables/mrmgcom1.h"

namespace {

using kvbas1_procedures::tphasetandeltinfo;
using rwd_tables::same_name;

void say(const std::string& text) { kv_output::kv_to_out_1('t', 0, m_str::str(text)); }

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

// Name number k (from 1) of the labelling's element store; blank outside the store.
std::string stored_name(const tphasetandeltinfo& info, int64_t k) {
    // Slot k covers the characters from (k - 1) * len: with width 12, name 3 starts at offset 24
    // and ends before 36.
    const int64_t len = info.lenstringsinstel;
    // An argument without names may carry position 0, and a list can run out before the model's
    // set does; both give a blank name here instead of a read outside the store.
    if (!info.stel || k < 1 || k > info.numstringsinstel || len < 1 ||
        k * len > static_cast<int64_t>(info.stel->size())) {
        return std::string();
    }
    const auto from = info.stel->begin() + static_cast<std::ptrdiff_t>((k - 1) * len);
    return std::string(from, from + static_cast<std::ptrdiff_t>(len));
}

// One argument as the check sees it.
struct expected_arg {
    int32_t position = 0;  // argument of the READ, from 1
    int32_t setno = 0;
    int32_t eltno = 0;     // 0 a whole set
};

struct file_arg {
    std::string setname;
    // 'k' for a set whose element names are in the store, 'e' for a single element, 'u' for a set
    // whose names are not known.
    char status = ' ';
    int64_t elno = 0;   // positive: a single element
    // Slot of the argument's first name in the element store, or of its only name for an element.
    int64_t elad = 0;
    bool is_element() const { return elno > 0; }
};

// The check-on-read letters; "y" in the first three places counts as "f".
struct settings {
    // In each of these 'n' turns the check off, 'f' makes a mismatch fatal and anything else makes
    // it a warning.
    char sets, elements, coefficient, argcount;
    bool exact;
    explicit settings(std::string_view chstel) {
        // A string that is too short reads as blanks, which are neither 'f' nor 'n' and so give
        // warnings.
        auto at = [&](std::size_t i) { return i < chstel.size() ? chstel[i] : ' '; };
        auto letter = [&](std::size_t i) { return at(i) == 'y' ? 'f' : at(i); };
        sets = letter(0), elements = letter(1), coefficient = letter(2);
        // Takes the raw letter, because letter() would have turned the "y" into 'f'. For "fwny"
        // this gives fatal sets, warned elements, no coefficient check and an exact comparison.
        exact = at(3) == 'y';
        // The number of arguments has no letter of its own and follows the one for sets; it is
        // compared only in exact mode.
        argcount = exact ? sets : 'n';
    }
};

// The file's name after "on file", so that a mismatch says which file it is in.
std::string named(std::string_view file) { return fixed::is_blank(file) ? "" : " '" + trimmed(file) + "'"; }

// Runs the same comparisons in both passes, so that the order of checks is written once; the
// number of the pass decides which mismatches count. The caller fills the public lists before the
// first pass.
class checker {
public:
    // The settings and the labelling are kept by reference, so both must outlive the checker.
    checker(const settings& s, int32_t csno, const tphasetandeltinfo& file, std::string_view name)
        : s_(s), csno_(csno), file_(file), on_file_("on file" + named(name)) {}

    std::vector<expected_arg> expected;
    // Matched with expected by index, so the caller has to drop arguments from both lists by the
    // same rule.
    std::vector<file_arg> found;
    std::vector<std::string> unexpected_sets;  // remembered for the second pass
    int32_t nind = 0;

    // The outcome word of the first mismatch that ends this pass, if any.
    std::optional<std::string> pass(int32_t which) {
        pass_ = which;
        // A header without labelling has nothing to compare, so it passes.
        if (!file_.coeffdimknown) return std::nullopt;
        // Comes first, because the comparisons by index below mean little once the numbers differ.
        if (s_.exact && file_.setinfoknown &&
            counts(s_.argcount, "\\\\n%% Number of arguments " + on_file_ + " is " + std::to_string(file_.coeffdim) +
                                    ", expected " + std::to_string(nind) + ".",
                   file_.coeffdim != nind)) {
            return "Number of arguments";
        }
        // Sets the model does not know end up here only when the setting for sets is a warning, so
        // they matter in the second pass alone.
        if (pass_ == 2 && !unexpected_sets.empty()) return "Set";
        if (file_.setinfoknown && (s_.sets != 'n' || s_.elements != 'n')) {
            if (auto outcome = arguments()) return outcome;
        }
        if (s_.elements != 'n') {
            if (auto outcome = element_lists()) return outcome;
        }
        const std::string model_cs = mrmgcom1::vars().csnam(csno_);
        // The coefficient name is tested last: a mismatch in sets or elements is reported in
        // preference to it.
        if (counts(s_.coefficient, "\\\\n%% Coefficient name " + on_file_ + " is '" + trimmed(file_.csname) +
                                       "' but expected '" + trimmed(model_cs) + "'.",
                   !same_name(file_.csname, model_cs))) {
            return "Coefficient";
        }
        return std::nullopt;
    }

private:
    // A mismatch ends pass 1 when its setting is fatal (printing the message), pass 2 when
    // its setting is not "n".
    bool counts(char setting, const std::string& message, bool mismatch) {
        // With a warning letter this gives false in pass 1 and true in pass 2; with 'n' it gives
        // false in both.
        return ends(pass_ == 1 ? setting == 'f' : setting != 'n', message, mismatch);
    }
    bool ends(bool applies, const std::string& message, bool mismatch) {
        if (!mismatch || !applies) return false;
        // The detailed text appears only for fatal mismatches; for a warning the caller prints a
        // single line built from the outcome word.
        if (pass_ == 1) say(message);
        return true;
    }

    // If the file has fewer arguments than expected, a blank entry stands in, which then shows up
    // as a set with an empty name.
    file_arg beside(std::size_t i) const { return i < found.size() ? found[i] : file_arg{}; }

    std::optional<std::string> arguments() {
        const auto& t = mrmgcom1::vars();
        // The two mixed cases below, an element against a set, belong to neither letter alone:
        // they are fatal if either letter is.
        const bool either_fatal = s_.sets == 'f' || s_.elements == 'f';
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const expected_arg& e = expected[k];
            const file_arg f = beside(k);
            const std::string i = std::to_string(k + 1);
            const std::string model_set = t.stnam(e.setno);
            const bool names_known = t.stelst(e.setno) == "k";
            // Model set names have at most 12 characters while the file's may be longer, so only
            // the first 12 of the file's name are compared.
            const bool set_agrees = same_name(f.setname.substr(0, std::min<std::size_t>(f.setname.size(), 12)), model_set);
            if (s_.sets != 'n' && counts(s_.sets,
                                         "\\\\n%% Set at argument " + i + " " + on_file_ + " is '" + trimmed(f.setname) +
                                             "' but expected '" + trimmed(model_set) + "'.",
                                         !set_agrees)) {
                return "Set";
            }
            const std::string model_element = e.eltno > 0 ? rwd_tables::element_name(e.setno, e.eltno) : "";
            const std::string file_element = f.is_element() ? stored_name(file_, f.elad) : "";
            // Element names are compared only when both sides are single elements of the same set,
            // and the model knows the names; across different sets a difference would say nothing.
            if (e.eltno > 0 && f.is_element() && set_agrees && names_known && s_.elements != 'n' &&
                counts(s_.elements,
                       "\\\\n%% Element at argument " + i + " " + on_file_ + " is '" + trimmed(file_element) +
                           "' but expected '" + trimmed(model_element) + "'.",
                       !same_name(file_element, model_element))) {
                return "Element";
            }
            // Outside exact mode single elements were left out of both lists, so the mixed cases
            // cannot arise.
            if (!s_.exact) continue;
            // In pass 2 no letter needs testing, since this method is called only when at least
            // one of the two is not 'n'.
            const bool applies = either_fatal || pass_ == 2;
            // The READ wants one element and the file holds a whole set in that place.
            if (ends(applies,
                     "\\\\n%% Found set '" + trimmed(f.setname) + "' at argument " + i + " " + on_file_ + " but\\\\n  expected element '" +
                         trimmed(model_element) + "'.",
                     e.eltno > 0 && !f.is_element() && names_known)) {
                return "Set/Element";
            }
            // A single element where a set is expected counts when the model knows that set's names.
            if (ends(applies,
                     "\\\\n%% Found element '" + trimmed(file_element) + "' at argument " + i + " " + on_file_ + " but\\\\n  expected set '" +
                         trimmed(model_set) + "'.",
                     e.eltno == 0 && f.is_element() && names_known)) {
                return "Set/Element";
            }
        }
        return std::nullopt;
    }

    std::optional<std::string> element_lists() {
        const auto& t = mrmgcom1::vars();
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const expected_arg& e = expected[k];
            const file_arg f = beside(k);
            // Lists can be compared only for whole sets on both sides with names known to both the
            // file and the model.
            if (e.eltno > 0 || f.is_element() || f.status != 'k' || t.stelst(e.setno) != "k") continue;
            // Where the set names differ the lists are skipped; that mismatch is a matter for the
            // check on sets.
            if (!same_name(f.setname.substr(0, std::min<std::size_t>(f.setname.size(), 12)), t.stnam(e.setno))) continue;
            for (int32_t j = 1; j <= t.ssz(e.setno); ++j) {
                const std::string model_name = rwd_tables::element_name(e.setno, j);
                // Element j of the argument is j - 1 slots after its first name: with elad 13,
                // element 3 is slot 15.
                const std::string file_name = stored_name(file_, f.elad + j - 1);
                if (counts(s_.elements,
                           "\\\\n%% Element number " + std::to_string(j) + " in set at argument " + std::to_string(k + 1) +
                               " " + on_file_ + "\\\\n  is '" + trimmed(file_name) + "' but\\\\n  expected '" + trimmed(model_name) +
                               "'.\\\\n(Set is '" + trimmed(t.stnam(e.setno)) + "'.)",
                           !same_name(file_name, model_name))) {
                    return "Element";
                }
            }
        }
        return std::nullopt;
    }

    const settings& s_;
    int32_t csno_;
    const tphasetandeltinfo& file_;
    const std::string on_file_;
    int32_t pass_ = 1;
};

// Ends the run; error_stop returns only under an error hook, and then so does mgcse.
[[noreturn]] void end_fatal(const std::string& outcome, std::string_view header, std::string& errmes) {
    say("(" + outcome + " information mismatch reading from header '" + trimmed(header) + "')");
    say(" You can turn off check-on-read.");
    kvmanref::manreftt("kvd3.4.4", "[See section 4.4 of REZ-3.]", errmes);
    // Set ahead of the stop, because no statement after that call is reached.
    fixed::assign(errmes, "E:Check-on-read fatal error");
    termination::error_stop("MGCSE", "E:Check-on-read fatal error", termination::ordinary_error);
}

}  // namespace

// Builds both argument lists and then runs the two passes. ok comes back false for a warning too,
// so the caller tells the cases apart by the first letter of errmes.
void mgcse(std::string_view chstel, std::string_view header, std::string_view file, int32_t csno,
           std::span<const int32_t> rdargsetno, std::span<const int32_t> rdargeltno, std::span<const int64_t> rssz,
           const kvbas1_procedures::tphasetandeltinfo& readhasetandeltinfo,
           const kvbas1_procedures::tphabasicinfo& /*thishabasicinfo*/, bool& ok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCSE"};
    kv_callinfo::call_frame frame(name);
    ok = true;
    // Kept in a named local because the checker holds a reference to it.
    const settings s(chstel);
    const auto& t = mrmgcom1::vars();
    const tphasetandeltinfo& info = readhasetandeltinfo;
    checker check(s, csno, info, file);
    check.nind = t.csnind(csno);

    // Argument lists shorter than nind are allowed; a missing entry reads as 0, no set or no
    // element.
    const auto arg = [](std::span<const int32_t> a, int32_t k) { return k < static_cast<int32_t>(a.size()) ? a[k] : 0; };
    for (int32_t k = 0; k < check.nind; ++k) {
        const expected_arg e{k + 1, arg(rdargsetno, k), arg(rdargeltno, k)};
        // Outside exact mode only whole sets with more than one element are compared. For
        // arguments of an element, a set of 3 and a set of 1, just the set of 3 is listed, so such
        // a READ can match a header with fewer arguments.
        if (s.exact || (e.eltno == 0 && e.setno > 0 && t.ssz(e.setno) > 1)) check.expected.push_back(e);
    }
    // Bounds the file's number of arguments by the size of the arrays indexed below.
    const int32_t nfile = std::clamp(info.coeffdim, 0, kvbas1_procedures::max_args);
    for (int32_t k = 0; k < nfile; ++k) {
        // The header layer keeps an element argument's own name at its first-name index.
        const auto kk = static_cast<std::size_t>(k);
        // An element argument gets a number of at least 1 even if the file gives 0, as
        // is_element() goes by that number being positive.
        const file_arg f{info.setnames[kk], info.argstatus[kk], info.argstatus[kk] == 'e' ? std::max<int64_t>(info.argelno[kk], 1) : 0,
                         info.argelad[kk]};
        // Exact mode keeps each argument in its own place, since there the position itself is
        // compared.
        if (s.exact) {
            check.found.push_back(f);
            continue;
        }
        if (f.is_element()) continue;
        if (info.setinfoknown && s.sets != 'n') {
            bool known = false;
            // Looks for the file's set among all sets of the model, not just those of this READ;
            // this happens before the size test, so sets of size 1 are looked up too.
            for (int32_t st = 1; st <= t.numst && !known; ++st) known = same_name(t.stnam(st), f.setname);
            if (!known && s.sets == 'f') {
                say("\\\\n %% Unexpected set \"" + trimmed(f.setname) +
                    "\" on the file" + named(file) + ".\\\\n   Unexpected since this set is not in the MIR file.");
                ok = false;
                return end_fatal("Set", header, errmes);
            }
            // A warning must wait: ending here would hide a fatal mismatch that the first pass
            // might still find.
            if (!known) check.unexpected_sets.push_back(f.setname);
        }
        // The same size rule as for the expected list, applied to the file's sizes; an argument
        // without a size is dropped.
        if (k < static_cast<int32_t>(rssz.size()) && rssz[static_cast<std::size_t>(k)] > 1) check.found.push_back(f);
    }

    // All fatal checks run before any warning is considered, so a warning never takes the place of
    // a fatal mismatch.
    if (auto outcome = check.pass(1)) {
        ok = false;
        return end_fatal(*outcome, header, errmes);
    }
    // Stops at the first mismatch, so one read gives at most one warning however many names
    // differ.
    if (auto outcome = check.pass(2)) {
        ok = false;
        const std::string where = named(file).empty() ? "" : " on file" + named(file);
        say("(%%WARNING.  " + *outcome + " info mismatch reading from header '" + trimmed(header) + "'" + where + ")");
        kvmanref::manreftt("kvd3.4.4", "[See section 4.4 of REZ-3.]", errmes);
        fixed::assign(errmes, "W-Check-on-read warning");
        termination::kvwrn("in", 1);
    }
}

// Works in two rounds over the arguments: the first finds their status, the number of names and
// the widest name, the second copies the names into a store of exactly that size.
void mghasecv(std::string_view csvctp, int32_t csvcno, bool usearginfo, std::span<const int32_t> argsetno,
              std::span<const int32_t> argeltno, kvbas1_procedures::tphasetandeltinfo& hasetandeltinfo,
              std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGHASECV"};
    kv_callinfo::call_frame frame(name);
    const auto& t = mrmgcom1::vars();
    auto& info = hasetandeltinfo;
    kvbas1_procedures::inithasetandeltinfo(info, errmes);
    info.coeffdimknown = true;
    info.setinfoknown = true;

    int32_t nind = 0;
    std::string itemname;
    const bool is_cs = csvctp == "cs";
    if (is_cs) {
        if (csvcno < 1 || csvcno > t.numcs) {
            return termination::error_stop("MGHASECV", "E - csno out of range", termination::internal_error);
        }
        nind = t.csnind(csvcno);
        itemname = t.csnam(csvcno);
    } else if (csvctp == "vc") {
        if (csvcno < 1 || csvcno > t.numvc) {
            return termination::error_stop("MGHASECV", "E - vcno out of range", termination::internal_error);
        }
        // Only these three states have values to label; a variable in another state is refused
        // before its arguments are looked at.
        const std::string& stat = t.vcstat(csvcno);
        if (stat != "c" && stat != "b" && stat != "B") {
            say(" Variable " + trimmed(t.vcnam(csvcno)) + " number " + std::to_string(csvcno) +
                " has been subbed out or omitted\\\\n    so cannot write its values.");
            return termination::error_stop("MGHASECV", "E-Variable not in condensed model", termination::internal_error);
        }
        nind = t.vcnind(csvcno);
        itemname = t.vcnam(csvcno);
    } else {
        return termination::error_stop("MGHASECV", "E-bad csvctp (cs/vc): " + std::string(csvctp),
                                       termination::internal_error);
    }
    fixed::assign(info.csname, itemname);
    info.coeffdim = nind;

    const auto given = [](std::span<const int32_t> a, int32_t i) { return i < static_cast<int32_t>(a.size()) ? a[i] : 0; };
    std::vector<int32_t> setno(static_cast<std::size_t>(nind));
    bool all_known = true;
    int64_t nstrings = 0;
    // Starts at 1 so that the slot width is never 0, even with blank names or none.
    int32_t maxlen = 1;
    for (int32_t i = 0; i < nind; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        const int32_t own = is_cs ? rwd_tables::cs_argument_set(csvcno, i + 1) : rwd_tables::vc_argument_set(csvcno, i + 1);
        // The caller's sets replace the declared ones if asked, for example when only a subset is
        // written.
        const int32_t set = usearginfo ? given(argsetno, i) : own;
        setno[ii] = set;
        fixed::assign(info.setnames[ii], t.stnam(set));
        const bool known = t.stelst(set) == "k";
        all_known = all_known && known;
        info.argstatus[ii] = 'u';
        // A set without known names keeps 'u' and adds nothing to the store.
        if (!known) continue;
        info.argstatus[ii] = 'k';
        int64_t first = 1, count = t.ssz(set);
        // A single element counts as one name, so the set's other names neither take up room nor
        // widen the slots.
        if (usearginfo && given(argeltno, i) > 0) {
            info.argstatus[ii] = 'e';
            info.argelno[ii] = given(argeltno, i);
            first = given(argeltno, i);
            count = 1;
        }
        nstrings += count;
        for (int64_t k = first; k < first + count; ++k) {
            // All slots share the width of the longest name among all arguments: names of 3, 5 and
            // 4 characters give 5.
            maxlen = std::max(maxlen, static_cast<int32_t>(fixed::trimmed_length(rwd_tables::element_name(set, k))));
        }
    }

    info.numsetargwitheltshere = static_cast<int32_t>(std::count(info.argstatus.begin(), info.argstatus.begin() + nind, 'k'));
    info.numargwhichareelements = static_cast<int32_t>(std::count(info.argstatus.begin(), info.argstatus.begin() + nind, 'e'));
    info.numstringsinstel = nstrings;
    info.lenstringsinstel = maxlen;
    // Three names of width 5 need 15 characters; with no names at all one character is kept, so
    // the store is never empty.
    info.totalsizestel = nstrings > 0 ? nstrings * maxlen : 1;
    info.stel.emplace(static_cast<std::size_t>(info.totalsizestel), ' ');

    // Slots count from 1, in line with argelad and stored_name.
    int64_t next = 1;
    int32_t nelement = 0;
    // Writes a name to the next free slot and returns that slot's number: with width 5 and next at
    // 3, it fills offsets 10 to 14, returns 3 and leaves next at 4.
    const auto put = [&](const std::string& element) {
        const std::string cut = fixed::make(element, static_cast<std::size_t>(maxlen));
        std::copy(cut.begin(), cut.end(), info.stel->begin() + static_cast<std::ptrdiff_t>((next - 1) * maxlen));
        return next++;
    };
    // Must go over the same names as the counting round; one name more would be written past the
    // end of the store.
    for (int32_t i = 0; i < nind; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        const int32_t set = setno[ii];
        if (info.argstatus[ii] == 'e') {
            const std::string element = rwd_tables::element_name(set, info.argelno[ii]);
            // These names are packed in order of the element arguments, not by argument: with
            // statuses k, e, e they go to entries 0 and 1.
            fixed::assign(info.argeltnames[static_cast<std::size_t>(nelement++)], element);
            info.argelad[ii] = put(element);
        } else if (info.argstatus[ii] == 'k') {
            // Noted before the names are copied, as each put moves next on.
            info.argelad[ii] = next;
            for (int32_t k = 1; k <= t.ssz(set); ++k) put(rwd_tables::element_name(set, k));
        }
    }

    // When all sets have known names, each argument is either 'k' or 'e', so the two counts must
    // add up to nind.
    if (all_known && info.numargwhichareelements + info.numsetargwitheltshere != nind) {
        say("NumArgWhichAreElements=" + std::to_string(info.numargwhichareelements) +
            ", NumSetArgWithEltsHere=" + std::to_string(info.numsetargwitheltshere));
        return termination::error_stop("MGHASECV", "E-NumArgElt/NumSetWithElt problem", termination::internal_error);
    }
    // The work string takes the field's own length, so the field keeps its width when the result
    // is put back.
    std::string text(info.coeffplusargsasstring.size(), ' ');
    kvbas1_procedures::workoutcoeffplusargsasstring(info, text, errmes);
    info.coeffplusargsasstring = text;
}
