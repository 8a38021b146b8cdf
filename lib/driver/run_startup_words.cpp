// The program's own command-line words: "-key=value" or "-key", matched whole against the
// table of keys that a generated program knows.
#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "base/char_helpers.h"
#include "base/clock.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/numbers_text.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/statement_lookup.h"
#include "driver/run_startup.h"
#include "multistep/mslave.h"
#include "multistep/servant_directories.h"
#include "tables/run_options.h"
#include "terminal/prompted_input.h"

namespace run_startup {

namespace {

// One word as split takes it apart. Without "=" the value stays empty, isint false and ival 0, so
// a helper that needs a number refuses the bare key.
struct word {
    std::string text;   // the whole word
    std::string key;    // without "-"; lower case when the word holds "="
    std::string value;  // after the first "="
    bool isint = false;
    int32_t ival = 0;
};

[[noreturn]] void stop(std::string_view message) { termination::error_stop("REVERI", message, 15500); }

void say(const std::string& text) { kv_output::kv_to_out_1('t', 0, m_str::str(text)); }

// Expects a text that begins with "-", which read_command_words has tested. For "-P1=10.5" the "="
// stands at 3, so the key is substr(1, 2), lowered to "p1", and the value is "10.5". A further "="
// stays in the value.
word split(std::string_view text, std::string& errmes) {
    word w;
    w.text = std::string(text);
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        // The key keeps its case here, so "-AA" does not match "aa" and ends as an unexpected
        // option.
        w.key = std::string(text.substr(1));
        return w;
    }
    w.key = std::string(text.substr(1, eq - 1));
    mrtrcs(w.key, "LOWER", errmes);
    w.value = std::string(text.substr(eq + 1));
    // -1 for a value that is not a whole number (an empty one too); 0 only without "=".
    kvctip(w.value, w.isint, w.ival, errmes);
    return w;
}

// Ends the run with the caller's message unless the value is a whole number. A bare "-si" is
// refused like "-si=x". Limits on the number are the caller's, as in debug_switch.
int32_t integer_or_stop(const word& w, std::string_view message) {
    if (!w.isint) stop(message);
    return w.ival;
}

void set_parameter(const word& w) {
    const int32_t n = w.key[1] - '0';
    if (n < 0 || n > 9) termination::error_stop("REVERI", "E-Expect TMPI3 between 0 and 9", 15300);
    if (w.value.empty()) {
        say("%% Expecting \"=\" when using command-line parameters, for example -p1=10.5.");
        stop("E-Expecting \"=\" when using command-line parameters");
    }
    auto& p = mgbas1::cmf();
    const auto i = static_cast<std::size_t>(n);
    fixed::assign(p.cmfparam[i], w.value);
    p.cmfparamset[i] = true;
    // The prefix "-p1=" takes four characters, so "-p1=10.5" with its 8 gives 4, the length of
    // "10.5".
    p.lencmfparam[i] = static_cast<int32_t>(w.text.size()) - 4;
}

// The four accuracy face settings: flag, value and the name in the confirmation.
bool face_setting(const word& w, command_line_settings& s) {
    auto& b = mgbas1::vars();
    // Each row ties a key to two places, the program-wide variables and the run's settings, so
    // that one loop writes both alike. A further setting needs a row and a larger array size.
    struct face {
        std::string_view key, label;
        bool* set;
        int32_t* value;
        bool* local_set;
        int32_t* local_value;
    };
    const std::array<face, 4> faces = {{
        {"minvf", "MinVFaceInt", &b.minvfacesetcommandline, &b.minvfaceintcommandline, &s.minvfacesetcommandline,
         &s.minvfaceintcommandline},
        {"mindf", "MinDFaceInt", &b.mindfacesetcommandline, &b.mindfaceintcommandline, &s.mindfacesetcommandline,
         &s.mindfaceintcommandline},
        {"minoallvf", "MinOALLVFaceInt", &b.minoallvfacesetcommandline, &b.minoallvfaceintcommandline,
         &s.minoallvfacesetcommandline, &s.minoallvfaceintcommandline},
        {"minoalldf", "MinOALLDFaceInt", &b.minoalldfacesetcommandline, &b.minoalldfaceintcommandline,
         &s.minoalldfacesetcommandline, &s.minoalldfaceintcommandline},
    }};
    for (const face& f : faces) {
        if (w.key != f.key) continue;
        // A value that is not a whole number sets -1 (split's value), a key without "=" 0.
        const int32_t value = w.ival;
        *f.set = *f.local_set = true;
        *f.value = *f.local_value = value;
        say(" [Set " + std::string(f.label) + "=" + std::to_string(value) + " on command line]");
        return true;
    }
    return false;
}

// match sends every key that begins with "aaflsi" here. The number is tested before the key, so
// "-aaflsix" is refused for its number and "-aaflsix=3" for its name.
void automatic_accuracy_failure(const word& w, command_line_settings& s) {
    const int32_t n = integer_or_stop(w, "E-aaflsi string not a positive integer");
    if (w.key == "aaflsi") {
        s.autaccfailsisetcommandline = true;
        s.autaccfailsiintegercommandline = n;
    } else if (w.key == "aaflsia") {
        s.autaccfailsiasetcommandline = true;
        s.autaccfailsiaintegercommandline = n;
    } else {
        stop("E-Unexpected AAFLSI word:" + w.key);
    }
}

void csiflud(const word& w, command_line_settings& s, std::string& errmes) {
    // There is room for three where two are wanted, so that a third value can be read and then
    // refused by n != 2.
    std::array<int32_t, 3> values{};
    int32_t n = 0;
    bool doneok = false;
    if (kvpli_fits(w.value, 3)) kvpli(w.value, 3, n, values, doneok, errmes);
    if (!doneok || n != 2) {
        // Commas plus one pick the message: "4" counts 1 and "4,5,6" counts 3, while "4,x" counts
        // 2 and so is told that a value is not a whole number.
        const auto items = std::count(w.value.begin(), w.value.end(), ',') + 1;
        say(" %% \"-csiflud=\" takes two whole numbers separated by a comma (subinterval,calculation),\\\\n   but " +
            (items == 2 ? std::string("one of its two values is not a whole number")
                        : "it was given " + std::to_string(items) + (items == 1 ? " value" : " values")) +
            ": \"" + w.value + "\".");
        stop("E-Expect two integers after \"-csiflud=\"");
    }
    s.csiflud_ksint = values[0];
    s.csiflud_kmstsl = values[1];
    say(" [CSIFLUD set to KSINT=" + std::to_string(values[0]) + ", KMSTSL=" + std::to_string(values[1]) +
        " (command line)]");
}

void debug_switch(const word& w) {
    const int32_t n = integer_or_stop(w, "E-deb string not a positive integer");
    if (n < 1 || n > mgdebg::mmdeb) stop("E-\"-deb=\" value out of range");
    mgdebg::debg(n) = 1;
    say("[DEBG(" + std::to_string(n) + ") set (from command line)]");
}

// The servant's number is the key's eighth character.
void servant_word(const word& w, command_line_settings& s) {
    // In "servant2" index 7 holds the "2". A bare "servant" has 7 characters and no such index, so
    // it gets a blank, which the next test refuses.
    const char digit = w.key.size() > 7 ? w.key[7] : ' ';
    if (digit != '1' && digit != '2' && digit != '3') stop("E-Unexpected -servantx on command line");
    // The whole word is searched because an empty value cannot tell "-servant1" from "-servant1=";
    // each has its own message.
    if (w.text.find('=') == std::string::npos) stop("E-Expect \"=\" after -servantx on command line");
    // The servant's files go to its own directory only, never to the folder it runs in.
    if (fixed::trim(w.value).empty()) stop("E-Expect a directory after -servantx= on command line");
    s.servant = digit - '0';
    fixed::assign(s.servantdir, w.value);
}

// Stores the setting of one key; a key that fits no branch ends the run. When a word such as
// "-si=" comes twice, the later value stands.
void match(const word& w, command_line_settings& s, std::string& errmes) {
    const std::string& k = w.key;
    // The size is tested before the characters are read, so an empty key, as from "-=x", passes by
    // and ends in the last branch.
    if (k.size() == 2 && k[0] == 'p' && k[1] >= '0' && k[1] <= '9') return set_parameter(w);
    if (face_setting(w, s)) return;
    if (k == "newcmf") {
        mgbas1::cmf().newcmfsetcommandline = true;
        fixed::assign(mgbas1::cmf().newcmfnamecommandline, w.value);
    } else if (k == "si") {
        s.numsubintsetcommandline = true;
        s.numsubintcommandline = integer_or_stop(w, "E-si string not a positive integer");
    } else if (k == "meth") {
        s.solutionmethodsetcommandline = true;
        fixed::assign(s.solutionmethodcommandline, w.value);
    } else if (k == "shm") {
        warn_of_no_effect("\"-shm\" has no effect: memory is shared only by \"share_memory\" statements.");
    } else if (k == "nrp") {
        s.norupiv = true;
    } else if (k == "aa") {
        s.automaticaccuracysetcommandline = true;
    } else if (k == "ap") {
        bool isok = false;
        // kvchtr reads straight into the setting, so the flag that marks it as given is set after
        // isok has been tested.
        kvchtr(w.value, isok, s.autaccpercentcommandline, errmes);
        if (!isok) stop("E-ap string not a positive integer");
        s.autaccpercentsetcommandline = true;
    } else if (k == "af") {
        s.autaccfigurescommandline = integer_or_stop(w, "E-af string not a positive integer");
        s.autaccfiguressetcommandline = true;
    } else if (k == "ac") {
        s.autacccriterionsetcommandline = true;
        fixed::assign(s.autacccriterioncommandline, w.value);
    } else if (k.starts_with("aaflsi")) {
        // This is a prefix test, but "aafllast" differs from it at the fifth letter and so still
        // reaches its own branch below.
        automatic_accuracy_failure(w, s);
    } else if (k == "aafllast") {
        s.autaccfaillastsisetcommandline = true;
    } else if (k == "csifludexsi") {
        s.csifludexsi = integer_or_stop(w, "E-csifludexsi string not a positive integer");
        say(" [CSIFLUDEXSI set to " + std::to_string(s.csifludexsi) + " (command line)]");
    } else if (k == "csiflud") {
        csiflud(w, s, errmes);
    } else if (k == "tr") {
        s.ludecomposetranspose = true;
    } else if (k == "m28") {
        s.uselu28 = true;
    } else if (k == "nosim") {
        s.nosim = true;
    } else if (k == "nps") {
        s.nopostsimprocessing = true;
    } else if (k == "udc") {
        s.udcsetcommandline = true;
    } else if (k == "steps") {
        s.stepssetcommandline = true;
        fixed::assign(s.stepscommandline, w.value);
    } else if (k == "msc") {
        s.multistepcalcssetcommandline = true;
        fixed::assign(s.multistepcalcscommandline, w.value);
    } else if (k == "deb") {
        debug_switch(w);
    } else if (k == "serv1" || k == "serv2") {
        s.ismastersetcommandline = true;
        s.numberslavessetcommandline = k == "serv1" ? 1 : 2;
    } else if (k == "likeserv1") {
        s.likeserv1 = true;
    } else if (k == "likeserv2") {
        s.likeserv2 = true;
    } else if (k.starts_with("servant")) {
        servant_word(w, s);
    } else {
        stop(fixed::make("E-Unexpected option on command line: " + k, 70));
    }
}

// The run becomes servant s.servant of its master: its failures tell the master, its running
// file shows that it lives, every file it uses lies in its work directory, and its Command
// file is the one the master wrote there.
void become_servant(const command_line_settings& s, std::string& errmes) {
    auto& ms = mslave::vars();
    auto& names = mslave_methods::vars();
    ms.thisslavekmstsl = s.servant;
    ms.isslave = true;
    termination_types::activate_error_handling("IsSlave");
    // The directory stays one plain name, whatever characters it holds.
    const std::string dir(fixed::trim(s.servantdir));
    // The directory is recorded before slaveshortnames is called, and the short names used further
    // down are read after it. Keep that order.
    names.thisslaveworkdir = dir;
    mslave_methods::slaveshortnames(errmes);
    // Joins the directory and a short name in a buffer of 512 blanks and returns the whole buffer;
    // where a name without padding is needed, the result is trimmed. dir is held by reference, so
    // the lambda must not outlive this function.
    const auto in_dir = [&dir, &errmes](std::string_view shortname) {
        std::string full(512, ' ');
        kvflfn(dir, shortname, full, errmes);
        return full;
    };
    // This name must stand before writeslaverunningfile is called below, since that call is not
    // handed one.
    names.thisslaverunningfile = std::string(fixed::trim(in_dir("servant-running.ms0")));
    // Named first, so that a failure from here on reaches the master.
    ms.thisslave_masterstopfile = in_dir("master-stop");
    mslave_methods::writeslaverunningfile(errmes);
    std::string stamp(40, ' ');
    kvtdc(stamp, errmes);
    say(" [Servant Running file created " + std::string(fixed::trim(stamp)) + ".]");
    ms.thisslavesetinfofile = in_dir("servant-set.ms0");
    ms.thisslaveslcinfofile = in_dir("servant-slc.ms0");
    ms.thisslavetopsolfile = in_dir("servant-topsol.ms0");
    ms.thisslaveoutputfile = in_dir("servant-output");
    ms.thisslavejobinfofile = in_dir("servant-job.ms0");
    ms.thisslavelogfile = in_dir("servant-log.ms0");
    ms.thisslavecmffile = in_dir("servant-cmf.cmf");
    ms.thisslavexsfile = in_dir("servant-xs");
    ms.thisslavextfile = in_dir("servant-xt");
    ms.thisslaveswkfile = in_dir(names.slaveswkshortname);
    ms.thisslavepwkfile = in_dir(names.slavepwkshortname);
    ms.thisslavesbtfile = in_dir(names.slavesbtshortname);
    ms.thisslavebcvfile = in_dir(names.slavebcvshortname);
    ms.thisslaveiwkfile = in_dir(names.slaveiwkshortname);
    ms.thisslaveensfile = in_dir(names.slaveensshortname);
    ms.thisslavepnsfile = in_dir(names.slavepnsshortname);
    auto& kv = kvbas1_variables::vars();
    fixed::assign(kv.mgmnzworkfile, fixed::trim(in_dir(names.slavemgmnzworkshortname)));
    names.thisslave_slavestopfile = std::string(fixed::trim(in_dir("servant-stop")));
    ms.thisslavefinishedfile = in_dir("servant-finished.ms0");
    // From here the run counts as one given a Command file on the command line, though a servant
    // may start without "-cmf". The name is copied from thisslavecmffile, which must be set by
    // then, and kvsrec comes after both.
    kv.cmfcml = true;
    fixed::assign(kv.cmdfil, fixed::trim(ms.thisslavecmffile));
    kvsrec(false, errmes);
}

void pivot_strategy_notes() {
    // Says nothing unless debug switch 47 is on. With neither 100 nor 148 set it names the Release
    // 10 strategy, with both the Release 9 one, and with just one of them nothing.
    if (!mgdebg::is_on(47)) return;
    const bool old = mgdebg::is_on(148), older = mgdebg::is_on(100);
    if (!old && !older) say(" ** [Now using Release 10 reuse of pivots strategy.] **");
    if (old && older) say(" ** DEBG(100,148) set so get Rel 9 reuse of pivots strategy. **");
}

// A servant does one multi-step calculation of its master's simulation: a program without
// equations has none, and none of its runs is a master.
void refuse_servant_without_equations(const identity& id, const command_line_settings& s) {
    if (s.servant == 0 || id.equations) return;
    say(" %% \"-servant" + std::to_string(s.servant) + "=\" on the command line: " + id.program +
        " has no equations, so it cannot be a servant\\\\n   (a servant solves part of a simulation for its master).");
    stop("E-Program without equations cannot be a servant");
}

}  // namespace

// Copies the words, matches the options, refuses stray words and last of all takes on the
// servant's role, because a servant word may stand after other options when there is a Command
// file.
void read_command_words(const identity& id, command_line_settings& s, std::string& errmes) {
    auto& kv = kvbas1_variables::vars();
    s.tlogop = !(kv.logcml || kv.loncml);
    const int32_t n = kv.pgnumotherwordscommandline;
    std::vector<std::string> words;
    for (int32_t k = 0; k < n; ++k) {
        words.emplace_back(fixed::trim(kv.pgotherwordscommandline.at(static_cast<std::size_t>(k))));
    }
    // Without a Command file the first word must be a servant word, since become_servant supplies
    // that file. The test is in lower case because split lowers the key too: "-SERVANT1=dir" is
    // accepted.
    if (!kv.cmfcml && n >= 1) {
        std::string first = words[0];
        mrtrcs(first, "LOWER", errmes);
        if (!first.starts_with("-servant")) stop("E-Options on command line allowed only if also have \"-cmf\"");
    }
    std::vector<std::string> plain;
    for (const std::string& text : words) {
        if (!fixed::begins_with(text, '-')) {
            plain.push_back(text);
            continue;
        }
        match(split(text, errmes), s, errmes);
    }
    // Moves the stray words to the front of the table: "-si=2", "2>", "err" leaves "2>" and "err"
    // in the first two entries. The words were copied above, so overwriting is harmless to them.
    for (std::size_t i = 0; i < plain.size(); ++i) fixed::assign(kv.pgotherwordscommandline.at(i), plain[i]);
    // A servant may be left with "2>" and one file name; s.servant is not settled until the loop
    // has ended.
    const bool redirection = s.servant != 0 && plain.size() == 2 && plain[0] == "2>";
    if (!plain.empty() && !redirection) {
        for (const std::string& word : plain)
            say(" %% A word on the command line is not an option (an option begins with \"-\"): \"" + word + "\".");
        stop("E-Found unknown options on command line");
    }
    // This comes before become_servant, so a refused run neither changes its error handling nor
    // writes a running file.
    refuse_servant_without_equations(id, s);
    if (s.servant != 0) become_servant(s, errmes);
    // The words are matched by now, so a "-deb=47" among them already counts.
    pivot_strategy_notes();
}

}  // namespace run_startup
