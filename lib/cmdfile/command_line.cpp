#include "cmdfile/command_line.h"

#include <algorithm>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/file_conflicts.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/os_services.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/word_scanning.h"
#include "cmdfile/cmf_parameters.h"
#include "files/file_suffixes.h"

namespace {

constexpr std::size_t line_length = 1024;
constexpr char dq = '"';

enum class word_kind { log_key, sti_key, cmf_key, in_file, out_file, extra };

// A refusal of what the user typed: the message, then the end of the run.
[[noreturn]] void refuse(const std::string& message, std::string_view text, std::string& errmes) {
    kv_output::kv_to_out_1('t', 0, message);
    error_text::stop_with_errmes("KVPCML", text, termination::ordinary_error, errmes);
}

std::string lower_case(std::string text, std::string& errmes) {
    mrtrcs(text, "LOWER", errmes);
    return text;
}

// Characters from..from+n-1 (1-based) of a word, blank-padded.
std::string characters(const std::string& word, std::size_t from, std::size_t n) {
    return fixed::make(from <= word.size() ? std::string_view(word).substr(from - 1) : "", n);
}

word_kind classify(const std::string& word, bool& silent) {
    if (word.empty() || word[0] != '-') return word_kind::extra;
    const std::string key = characters(word, 2, 4);
    if (key == "log " || key == "lon " || key == "los ") {
        if (key == "los ") silent = true;
        return word_kind::log_key;
    }
    if (characters(word, 2, 3) == "in=") return word_kind::in_file;
    if (key == "out=") return word_kind::out_file;
    if (key == "sti ") return word_kind::sti_key;
    if (key == "cmf ") return word_kind::cmf_key;
    return word_kind::extra;
}

class command_line_reader {
public:
    command_line_reader(std::string_view prname, std::string& errmes) : prname_(prname), errmes_(errmes) {}

    // False when the run was ended.
    bool read() {
        auto& v = kvbas1_variables::vars();
        kvcml(line_, errmes_);
        fixed::assign(v.kvcommandline, line_);
        if (fixed::is_blank(line_)) return finish();
        int32_t ts = 0;
        int32_t te = 0;
        while (next_word(ts, te)) {
            std::string typed = line_.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
            std::string lower = lower_case(typed, errmes_);
            int32_t length = te - ts + 1;
            next_ = te + 1;
            if (!quoted_value(ts, te, typed, lower, length)) return false;
            bool wanted_silent = false;
            const word_kind kind = classify(lower, wanted_silent);
            if (wanted_silent) {
                silent_ = true;
                lower.replace(1, 3, "lon");
            }
            bool ok = true;
            switch (kind) {
                case word_kind::log_key:
                case word_kind::sti_key:
                case word_kind::cmf_key: ok = key_with_name(kind, lower); break;
                case word_kind::in_file:
                case word_kind::out_file: ok = program_file(kind, typed, lower); break;
                case word_kind::extra: ok = extra_word(typed, length); break;
            }
            if (!ok) return false;
        }
        return finish();
    }

private:
    bool next_word(int32_t& ts, int32_t& te) {
        bool found = false;
        kvgnw3(line_, next_, false, "", true, found, ts, te, errmes_);
        return found;
    }

    // A word "-key=" followed by a double quote takes the text up to the closing quote,
    // blanks included, and loses the quotes.
    bool quoted_value(int32_t ts, int32_t te, std::string& typed, std::string& lower, int32_t& length) {
        const std::size_t equals = lower.find("=\"");
        if (lower[0] != '-' || equals == std::string::npos) return true;
        const std::size_t start = static_cast<std::size_t>(ts - 1);
        const std::size_t open = start + equals + 1;
        const std::size_t close = line_.find(dq, open + 1);
        if (close == std::string::npos) {
            const std::string word(fixed::trim(typed));
            refuse("\\\\n %% Processing command line. Did not find matching \" after " + word + ".",
                   "E-Did not find matching \" after " + word, errmes_);
        }
        const bool beyond_word = close > static_cast<std::size_t>(te - 1);
        typed = line_.substr(start, open - start) + line_.substr(open + 1, close - open - 1);
        lower = typed;
        length = static_cast<int32_t>(close - start + 1) - 2;
        if (beyond_word) {
            kv_output::kv_to_out('t', 0, "LenThisWord for word '", typed, "' is ", m_str::str_from_int(length), " [2]");
        }
        next_ = static_cast<int32_t>(close) + 2;
        return true;
    }

    bool key_with_name(word_kind kind, const std::string& lower) {
        auto& v = kvbas1_variables::vars();
        int32_t ts = 0;
        int32_t te = 0;
        if (!next_word(ts, te)) {
            refuse("\\\\n %% Expected a file name to follow '" + std::string(fixed::trim(lower)) +
                       "' on the command line.",
                   "E-File name missing on command line", errmes_);
        }
        next_ = te + 1;
        std::string name = fixed::make(
            std::string_view(line_).substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)),
            line_length);
        kvomq(name, errmes_);
        const std::string key = characters(lower, 2, 3);
        const bool is_log = key == "log";
        const bool is_lon = key == "lon";
        bool repeated = false;
        bool clash = false;
        if (kind == word_kind::sti_key) {
            repeated = v.sticml;
            clash = v.cmfcml;
        } else if (kind == word_kind::cmf_key) {
            repeated = v.cmfcml;
            clash = v.sticml;
        } else {
            repeated = is_log ? v.logcml : v.loncml;
            clash = is_log ? v.loncml : v.logcml;
        }
        if (repeated) {
            refuse("\\\\n %% \"-" + key + "\" appears twice on the command line.", "E-Repeated key on command line",
                   errmes_);
        }
        if (clash && kind != word_kind::log_key) {
            refuse("\\\\n %% Both \"-sti\" and \"-cmf\" appear on the command line.", "E-sti and cmf both on command line",
                   errmes_);
        }
        if (clash) {
            refuse("\\\\n %% Both \"-log\" and \"-lon\" appear on the command line.", "E-log and lon both on command line",
                   errmes_);
        }
        switch (kind) {
            case word_kind::sti_key:
                v.sticml = true;
                kvsrec(false, errmes_);
                fixed::assign(v.stifil, name);
                file_conflicts::reads(v.stifil, "Stored-input file");
                return true;
            case word_kind::cmf_key:
                if (!fixed::equal_padded(prname_, "PRAVOL") && !fixed::equal_padded(prname_, "NOVRA") &&
                    !fixed::equal_padded(prname_, "REVERI")) {
                    refuse("\\\\n %% \"-cmf\" cannot appear on the command line with this program.",
                           "E-\"-cmf\" not allowed here on command line", errmes_);
                }
                v.cmfcml = true;
                kvsrec(false, errmes_);
                fixed::assign(v.cmdfil, name);
                file_conflicts::reads(v.cmdfil, "Command file");
                return true;
            default:
                (is_lon ? v.loncml : v.logcml) = true;
                fixed::assign(v.logfil, name);
                return log_name_from_marker();
        }
    }

    // "%sti" and "#sti" ("%cmf", "#cmf") build the log name from the Stored-input (Command)
    // file name given earlier: its suffix becomes ".log" or the rest of the log name.
    bool log_name_from_marker() {
        auto& v = kvbas1_variables::vars();
        const std::string marker = lower_case(v.logfil.substr(0, 4), errmes_);
        const bool sti = marker == "%sti" || marker == "#sti";
        const bool cmf = marker == "%cmf" || marker == "#cmf";
        if (!sti && !cmf) return true;
        const std::string key = sti ? "-sti" : "-cmf";
        if (!(sti ? v.sticml : v.cmfcml)) {
            refuse("\\\\n %% \"-log " + std::string(fixed::trim(v.logfil)) + "\" can only appear after \"" + key +
                       "\" part of the command line.",
                   "E-Need \"" + key + "\" first", errmes_);
        }
        const std::string suffix = marker[0] == '%' ? file_suffix("log", errmes_) : v.logfil.substr(4);
        std::string name = fixed::blanks(v.logfil.size());
        kvcfe(sti ? v.stifil : v.cmdfil, suffix, name, errmes_);
        v.logfil = name;
        return true;
    }

    bool program_file(word_kind kind, const std::string& typed, const std::string& lower) {
        auto& v = kvbas1_variables::vars();
        const bool in = kind == word_kind::in_file;
        std::string name = fixed::make(std::string_view(lower).substr(in ? 4 : 5), line_length);
        kvomq(name, errmes_);
        int32_t& count = in ? v.pgnuminfiles : v.pgnumoutfiles;
        // A limit above the room for names is held to that room.
        const int32_t allowed = in ? std::min(v.pgmaxallowedinfiles, kvbas1_variables::max_in_files)
                                   : std::min(v.pgmaxallowedoutfiles, kvbas1_variables::max_out_files);
        ++count;
        if (count > allowed) {
            const char* refusal = in ? (allowed == 0 ? "E-No -in=<filename> allowed on the Command line here"
                                                     : "E-Too many -in=<filename> on the Command line")
                                     : (allowed == 0 ? "E-No -out=<filename> allowed on the Command line here"
                                                     : "E-Too many -out=<filename> on the Command line");
            refuse(" %% Found " + std::string(fixed::trim(typed)) + " on the Command line", refusal, errmes_);
        }
        const std::size_t slot = static_cast<std::size_t>(count - 1);
        fixed::assign(in ? v.pginfiles[slot] : v.pgoutfiles[slot], name);
        return true;
    }

    bool extra_word(const std::string& typed, int32_t length) {
        auto& v = kvbas1_variables::vars();
        std::string word = fixed::make(typed, line_length);
        if (typed.size() >= 2 && typed.front() == dq && typed.back() == dq) length -= 2;
        kvomq(word, errmes_);
        ++v.pgnumotherwordscommandline;
        const int32_t allowed = std::min(v.pgmaxotherwordscommandline, kvbas1_variables::max_other_words);
        if (v.pgnumotherwordscommandline > allowed) {
            const std::string shown(fixed::trim(word));
            if (allowed == 0) {
                refuse(" %% Found unexpected word " + shown + " on the Command line.",
                       "E-No extra words allowed on the Command line", errmes_);
            } else {
                refuse(" %% Found " + shown + " on the Command line", "E-Too many extra words on the Command line",
                       errmes_);
            }
        }
        const std::size_t slot = static_cast<std::size_t>(v.pgnumotherwordscommandline - 1);
        fixed::assign(v.pgotherwordscommandline[slot], word);
        v.lenpgotherwordscmdline[slot] = length;
        return true;
    }

    // "-los": the temporary log takes the output alone from here on.
    bool finish() {
        if (silent_) {
            char logch = ' ';
            int32_t logun = 0;
            kvlog(logch, logun, errmes_);
            if (logch != 'b') {
                error_text::stop_with_errmes("KVPCML", "E-Unexpected TLOGCH", termination::internal_error, errmes_);
            }
            kvslog(true, logun, "l", errmes_);
        }
        kvssil(silent_, errmes_);
        return true;
    }

    std::string_view prname_;
    std::string& errmes_;
    std::string line_ = fixed::blanks(line_length);
    int32_t next_ = 1;
    bool silent_ = false;
};

}  // namespace

void kvpcml(std::string_view prname, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVPCML"};
    kv_callinfo::call_frame frame(name);
    auto& v = kvbas1_variables::vars();
    v.logcml = false;
    v.sticml = false;
    v.loncml = false;
    v.cmfcml = false;
    fixed::assign(v.logfil, "");
    fixed::assign(v.stifil, "");
    fixed::assign(v.cmdfil, "");
    command_line_reader(prname, errmes).read();
}

void mgecmf(std::string& thisfilename, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGECMF"};
    kv_callinfo::call_frame frame(name);
    bool cmrtok = false;
    std::string root = fixed::blanks(512);
    int32_t lcmroot = 0;
    mgcmrt(cmrtok, root, lcmroot, errmes);
    kvreps("cmf", cmrtok, root, thisfilename, errmes);
}
