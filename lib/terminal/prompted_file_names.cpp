/*
 * Gets a file name, completes it with a suffix where asked, and opens the file, going round again
 * while the user agrees to give another name. In each round of opsfl, take_name fills a fresh
 * buffer, build_name turns it into usnam and lusnam, and opsfpn does the opening. A refused answer
 * and a failed opening then take the same path: end the run, return with openok false, or ask
 * again. opfile, opapps and opflps are opsfl with fixed arguments, and prompt_state carries what
 * one round must tell the next.
 */
#include "terminal/prompted_file_names.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "files/file_words.h"
#include "files/open_file.h"
#include "terminal/prompted_input.h"

namespace {

// Width of the answer buffer. A known name of 512 characters still passes; one of 513 ends the run
// instead of being cut.
constexpr std::size_t buffer_length = 512;

// Does not return, so the callers rely on nothing after it being run.
[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop("OPSFL", errmes, type);
}

// The length test comes first because the sizes are unsigned: a 3-character name with a
// 4-character suffix would wrap below zero and make substr throw.
bool ends_with_suffix(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    return is_word(name.substr(name.size() - suffix.size()), suffix);
}

// Length without trailing blanks, at least 1.
std::size_t working_length(std::string_view s) { return std::max<std::size_t>(1, fixed::trimmed_length(s)); }

// Lives through all rounds of one opsfl call. offer_default starts as the caller's offdef and can
// only be switched off; default_used speaks of the latest round alone.
struct prompt_state {
    bool offer_default;
    bool default_used = false;
};

// Takes the name of one attempt into `buffer`; false when the answer is refused.
bool take_name(bool knownm, std::string_view name, bool appsuf, std::string_view suffix, std::string_view defnm,
               std::size_t usnam_length, prompt_state& p, std::string& buffer, std::string& errmes) {
    p.default_used = false;
    if (knownm) {
        if (fixed::trimmed_length(name) > buffer_length) {
            stop("E-NAMEXS too short", termination::internal_error, errmes);
        }
        fixed::assign(buffer, name);
        return true;
    }
    if (appsuf) {
        kv_output::kv_to_out_1('t', 0, R"(\\n Input the full name (excluding suffix) of this file.)");
        kv_output::kv_to_out('t', 0, "  (The suffix '", suffix, "' will be appended automatically to your input.)");
    } else {
        kv_output::kv_to_out_1('t', 0, R"(\\n Input the full name (INCLUDING suffix) of this file.)");
    }
    if (p.offer_default) {
        const std::string_view def = fixed::trim(defnm);
        // The suffix is counted even if the default already ends with it. With a usnam of 20
        // characters and ".log", a default of 16 passes and one of 17 stops the run, before the
        // user is asked anything.
        if (appsuf && def.size() + suffix.size() > usnam_length) {
            stop("DEFNM plus SUFFIX too long", termination::internal_error, errmes);
        }
        kv_output::kv_to_out('t', 0, R"(   Enter a CARRIAGE-RETURN to use the name \\b')", def, "'.");
        kvincs(buffer, errmes);
        if (fixed::is_blank(buffer)) {
            fixed::assign(buffer, def);
            p.default_used = true;
        }
        return true;
    }
    kvincs(buffer, errmes);
    // An empty answer is blank-filled, so it is refused here as well. False makes opsfl skip the
    // opening but still go through its failure steps.
    if (buffer[0] == ' ') {
        kv_output::kv_to_out_1('t', 0, " Filenames should not begin with a blank character.");
        return false;
    }
    return true;
}

// The full name from the answer and the suffix.
void build_name(bool knownm, bool appsuf, std::string_view suffix, const std::string& buffer, std::string& usnam,
                int32_t& lusnam, std::string& errmes) {
    // A view into buffer of at least one character, so a blank answer becomes " " and not an empty
    // text.
    const std::string_view answer = std::string_view(buffer).substr(0, working_length(buffer));
    // The length usnam has on entry is the room for the full name, so callers must size it
    // beforehand.
    const std::size_t room_total = usnam.size();
    std::string full;
    if (appsuf && ends_with_suffix(answer, suffix)) {
        // "run.log" with the suffix ".log" stays as it is and does not become "run.log.log".
        full = answer;
    } else if (appsuf && knownm) {
        // A name the run made from the user's (a Command file's root put in for "<cmf>").
        if (answer.size() + suffix.size() > room_total) {
            kv_output::kv_to_out('t', 0, "\\\\n %% The file name '", answer, "' with its suffix '", suffix,
                                 "' would have ", m_str::str_from_int(static_cast<int32_t>(answer.size() + suffix.size())),
                                 " characters, more than the ", m_str::str_from_int(static_cast<int32_t>(room_total)),
                                 " there is room for: give a shorter name.");
            stop("E-NAME plus SUFFIX too long", termination::reached_by_input, errmes);
        }
        full = std::string(answer) + std::string(suffix);
    } else if (appsuf) {
        // An asked name is cut to leave room for the suffix.
        if (room_total > suffix.size()) {
            // With room for 20 characters and ".log", the first 16 characters of the answer are
            // kept.
            full = std::string(answer.substr(0, room_total - suffix.size())) + std::string(suffix);
        } else {
            // The suffix alone takes up all the room, so nothing of the answer can be kept.
            full = suffix;
        }
    } else {
        // Only a known name stops the run for its length; a typed one is cut to the room below.
        if (knownm && answer.size() > room_total) {
            stop("E-NAME too long", termination::internal_error, errmes);
        }
        full = answer.substr(0, room_total);
    }
    // The limit matters because two branches above can give a text longer than usnam: an answer
    // that already had its suffix, and a suffix wider than the room.
    lusnam = static_cast<int32_t>(std::min(full.size(), room_total));
    fixed::assign(usnam, full);
    // A blank answer to an empty default, or a name cut just after a blank, names no file.
    if (fixed::trimmed_length(usnam) != static_cast<std::size_t>(lusnam)) {
        // Example without a suffix: "my results a" cut to 11 characters ends in a blank, so the
        // trimmed length is 10 while lusnam is 11.
        kv_output::kv_to_out('t', 0, R"(\\n %% The file name ')", std::string(fixed::trim(usnam)),
                             "' is blank or ends in a blank: give the full name of the file.");
        stop("E-Unexpected NLFNAM value", termination::reached_by_input, errmes);
    }
}

}  // namespace

// Returns with openok true after a successful opening, or false when a known name failed or the
// user gave up; every other failure ends the run. With ftfail the first failure is final, whatever
// the recovery mode.
void opsfl(int32_t unit, bool knownm, std::string_view name, std::string_view status, std::string_view ftype,
           bool appsuf, std::string_view suffix, bool offdef, std::string_view defnm, int32_t dsrecl,
           int32_t& acrecl, std::string& usnam, int32_t& lusnam, bool ftfail, bool& openok, std::string& errmes) {
    static const kv_callinfo::routine_name routine{"OPSFL"};
    kv_callinfo::call_frame frame(routine);
    fixed::assign(usnam, "");
    lusnam = 1;
    openok = false;
    // Trailing blanks must go, or they would end up in the file name. An empty suffix stays empty,
    // as substr stops at the end of the text.
    const std::string_view suffix_used = std::string_view(suffix).substr(0, working_length(suffix));
    prompt_state p{offdef};
    for (;;) {
        std::string buffer(buffer_length, ' ');
        if (take_name(knownm, name, appsuf, suffix_used, defnm, usnam.size(), p, buffer, errmes)) {
            build_name(knownm, appsuf, suffix_used, buffer, usnam, lusnam, errmes);
            opsfpn(unit, std::string_view(usnam).substr(0, static_cast<std::size_t>(lusnam)), status, ftype, dsrecl,
                   acrecl, openok, errmes);
            if (openok) return;
        }
        if (ftfail) return stop("E-Unable to open an essential file", termination::ordinary_error, errmes);
        bool recovery = false;
        kvrec(recovery, errmes);
        if (!recovery) {
            termination::error_stop("OPSFL", errmes, termination::unexpected_input);
        }
        // A known name would be the same in the next round, so the caller is told through openok
        // instead.
        if (knownm) return;
        bool tryag = false;
        kvdfnm(tryag, errmes);
        if (!tryag) return;
        // A default that failed to open is not offered again; from then on an empty answer is
        // refused.
        if (p.default_used) p.offer_default = false;
    }
}

// No suffix and no default. The user may decline to try again, so openok must be tested; fname
// must arrive with its full width.
void opfile(int32_t unit, std::string_view status, std::string_view ftype, std::string& fname, bool& openok,
            std::string& errmes) {
    int32_t acrecl = 0;
    int32_t lusnam = 0;
    opsfl(unit, false, "", status, ftype, false, "", false, "", 0, acrecl, fname, lusnam, false, openok, errmes);
}

void opapps(int32_t unit, std::string_view status, std::string_view ftype, std::string_view suffix,
            std::string& fname, bool& openok, std::string& errmes) {
    int32_t acrecl = 0;
    int32_t lusnam = 0;
    opsfl(unit, false, "", status, ftype, true, suffix, false, "", 0, acrecl, fname, lusnam, false, openok, errmes);
}

// Nothing is asked for the name itself, and there is one attempt only: in recovery mode a failure
// comes back as openok false.
void opflps(int32_t unit, std::string_view status, std::string_view ftype, std::string_view namexs,
            std::string_view suffix, std::string& fname, bool& openok, std::string& errmes) {
    int32_t acrecl = 0;
    int32_t lusnam = 0;
    opsfl(unit, true, namexs, status, ftype, true, suffix, false, "", 0, acrecl, fname, lusnam, false, openok,
          errmes);
}

// opsfl has already tested the recovery mode when it calls this; the test here serves direct
// callers.
void kvdfnm(bool& tryag, std::string& errmes) {
    static const kv_callinfo::routine_name routine{"KVDFNM"};
    kv_callinfo::call_frame frame(routine);
    tryag = false;
    bool recovery = false;
    kvrec(recovery, errmes);
    if (!recovery) {
        termination::error_stop("KVDFNM", errmes, termination::unexpected_input);
    }
    kv_output::kv_to_out_1('t', 0, R"(\\n Do you wish to enter a different file name?    [Y/n])");
    // ansck needs a text of exactly one character.
    std::string answer(1, ' ');
    ansck(answer, " yn", errmes);
    // The blank in " yn" lets an empty answer through, and it counts as yes. "Y" arrives as "y",
    // since ansck gives the answer the case of the list.
    tryag = answer[0] == 'y' || answer[0] == ' ';
    if (!tryag) kv_output::kv_to_out_1('t', 0, "  (Not attempting again to open the file.)");
}
