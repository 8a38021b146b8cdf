#include "files/open_file.h"

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "files/sequential_files.h"
#include "files/units.h"
#include "har/har_files.h"
#include "startup/kvbas1_variables.h"
#include "startup/run_control.h"

namespace {

bool word_is(std::string_view word, std::string_view expected) {
    bool answer = false;
    std::string e(20, ' ');
    iccheq(word, expected, answer, e);
    return answer;
}

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

void general_reasons() {
    say(R"( This may be because this file does not exist, or\\n  because this is not a legal file name,\\n)"
        R"(  or an existing version of this file may be in use\\n  in another application. [If so, you will need to)");
    say(R"(  close the file in that application before\\n  proceeding here.])");
    say(R"( Alternatively, perhaps the file is owned by another \\n  user, or is read only.)");
}

void stop(std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop("OPSFPN", errmes, termination::internal_error);
}

// Explains a failed opening by the reason opseq left in /oseq/.
void explain_failure(std::string_view name, bool new_file, std::string& errmes) {
    const auto& o = oseq::vars();
    if (new_file) {
        kv_output::kv_to_out('t', 0, R"(\\n %% UNABLE TO CREATE NEW FILE \\b')", name, "'.");
        if (o.omess == 3) {
            kv_output::kv_to_out('t', 0, R"( Unable to write to new file \\n)", name);
            say(R"( Is this file open in another application or\\n is writing not permitted in this directory?)");
        } else if (o.omess == 0) {
            general_reasons();
        } else {
            return stop("E-Expect OMESS=0. new/nwk cases", errmes);
        }
    } else {
        kv_output::kv_to_out('t', 0, R"(\\n %% UNABLE TO OPEN FILE \\b')", name, "'.");
        if (o.omess == 1) {
            say(" It seems that the file may be in use in another application.");
            say(R"( [If so, you will need to close the file in \\n  that application before proceeding here.])");
            say(R"( Alternatively, perhaps the file is owned by another \\n  user, or is read only.)");
        } else if (o.omess == 4) {
            say("  It seems that the file does not exist.");
        } else if (o.omess == 0) {
            general_reasons();
        } else {
            kv_output::kv_to_out('t', 0, " [OMESS=", m_str::str_from_int(o.omess), "]");
            return stop("E-Expect OMESS=0. old/wro cases", errmes);
        }
    }
    if (o.openiostatset) {
        kvtios(o.openiostat);
        kv_output::kv_to_out('t', 0, "     [IOSTAT value is ", m_str::str_from_int(o.openiostat),
                             o.inqerr ? ", an Inquire error.]" : ".]");
    }
}

}  // namespace

void opsfpn(int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            int32_t dsrecl, int32_t& acrecl, bool& openok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"OPSFPN"};
    kv_callinfo::call_frame frame(name);
    openok = false;
    oseq::vars().omess = 0;

    const bool is_old = word_is(status, "old");
    const bool is_wro = word_is(status, "wro");
    const bool is_new = word_is(status, "new") || word_is(status, "nwk");
    const bool is_header = word_is(ftype, "header");
    const bool is_unformatted = word_is(ftype, "unformatted");
    const bool is_print = word_is(ftype, "print");
    const bool is_formatted = word_is(ftype, "formatted");
    if (!(is_old || is_wro || is_new) || !(is_header || is_unformatted || is_print || is_formatted)) {
        return stop("E-UNEXPECTED STATUS: " + std::string(status) + " OR TYPE: " + std::string(ftype), errmes);
    }
    if (is_print && !is_new) return stop("E-PRINT FILES CANNOT BE OLD FILES", errmes);
    if (fixed::trimmed_length(fname) > 512) return stop("E-CONVNM not long enough", errmes);

    const char* form = "formatted";
    if (is_header || (is_unformatted && is_old)) {
        form = "stream";
    } else if (is_unformatted) {
        form = "unformatted";
    }
    opseq(unit, fname, status, form, dsrecl, acrecl, openok, errmes);
    if (!openok) return explain_failure(fixed::trim(fname), is_new, errmes);

    kvbas1_procedures::setkvishafile(unit, is_header, errmes);

    bool echo = false;
    kvefo(echo, errmes);
    if (!echo) return;
    const char* word = is_header ? "header" : is_unformatted ? "binary" : is_print ? "print" : "text";
    std::string line;
    if (is_new) {
        line = std::string("Opened new ") + word + " file";
    } else if (is_old) {
        line = std::string("Opened, as ") + word + ", existing file";
    } else {
        line = std::string("Opened, for writing, ") + word + " file";
    }
    kviefn(0, unit, line, errmes);
}

void opflpn(int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            bool& openok, std::string& errmes) {
    int32_t acrecl = 0;
    opsfpn(unit, fname, status, ftype, 0, acrecl, openok, errmes);
}

void kvrew(int32_t un, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVREW"};
    kv_callinfo::call_frame frame(name);
    const int32_t ios = units::rewind(un);
    if (ios == 0 || fixed::begins_with(errmes, 'E')) return;
    kv_output::kv_to_out_1('t', 0, " ");
    kv_output::kv_to_out('t', 0, "   ** ERROR rewinding file attached to unit number ", m_str::str_from_int(un, "I6"), ".");
    kvtun(un);
    kv_output::kv_to_out('t', 0, "      (IOSTAT value is ", m_str::str_from_int(ios, "I6"), ".)");
    fixed::assign(kvbas1_variables::vars().iomsgstring, units::message());
    kvtios(ios);
    fixed::assign(errmes, "E-ERROR REWINDING FILE");
    peretm("KVREW", errmes);
}

void kvtios(int32_t iostat) {
    static const kv_callinfo::routine_name name{"KVTIOS"};
    kv_callinfo::call_frame frame(name);
    std::string_view text = fixed::trim(kvbas1_variables::vars().iomsgstring);
    if (text.empty()) {
        switch (iostat) {
            case 5001: text = "Tried formatted or unf read from opposite file type"; break;
            case 5008: text = "Tried to read past end-of-file record"; break;
            case 5016: text = "Attempted to read more data than exists in a record"; break;
            case -2: text = "end-of-record condition occurred (?nonadvancing read?)"; break;
            case -1: text = "end-of-file condition occurred"; break;
            default: return;
        }
    }
    say(" ");
    say(" %% The input-output library's own message about this error follows:");
    say(std::string(text));
    say(" ");
}
