#include "base/run_control.h"

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/interrupts.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"

namespace run_control {

constexpr std::size_t file_name_length = 512;

block::block() { reset(); }

void block::unset() {
    kvrcon.assign(kvrcon_length, '?');
    kvrcni.fill(-1);
}

void block::reset() {
    unset();
    struct start_value {
        int32_t position;
        char value;
    };
    static constexpr start_value start_values[] = {
        {1, 'r'},  {2, ' '},  {3, 'n'},  {5, 'f'},  {7, 'n'},  {8, 'n'},  {9, 'n'},
        {10, 'y'}, {11, 'n'}, {12, 'Y'}, {13, 'y'}, {15, 'y'}, {16, 'd'}, {17, 'y'},
        {18, 'n'}, {19, 'n'}, {20, 'n'}, {21, 'n'}, {22, 'n'}, {23, 'n'}, {25, 'n'},
    };
    for (const auto& s : start_values) position(s.position) = s.value;
    element(6) = no_delete_unit;
    element(7) = no_delete_unit;
    dro_name = fixed::blanks(file_name_length);
    dre_name = fixed::blanks(file_name_length);
}

block& flags() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace run_control

namespace {

using run_control::flags;

// A getter that ends the run on a value it does not expect; the position stays as found
// and the result is not written.
void strict_flag(std::string_view caller, int32_t position, char yes, char no, std::string_view message,
                 int32_t error_type, bool& result, std::string& errmes) {
    const char letter = flags().position(position);
    if (letter == yes || letter == no) {
        result = letter == yes;
        return;
    }
    error_text::stop_with_errmes(caller, message, error_type, errmes);
}

// A getter that puts "n" in place of a value it does not expect and reports it only when
// no error is pending in errmes.
void accepted_or_reset(std::string_view caller, int32_t position, std::string_view accepted,
                       std::string_view message, std::string& errmes) {
    char& letter = flags().position(position);
    if (accepted.find(letter) != std::string_view::npos) return;
    letter = 'n';
    if (fixed::begins_with(errmes, 'E')) return;
    error_text::stop_with_errmes(caller, message, termination::internal_error, errmes);
}

void resetting_flag(std::string_view caller, int32_t position, char yes, std::string_view message,
                    bool& result, std::string& errmes) {
    const char accepted[] = {yes, 'n'};
    accepted_or_reset(caller, position, std::string_view(accepted, 2), message, errmes);
    result = flags().position(position) == yes;
}

char yes_no(bool flag) { return flag ? 'y' : 'n'; }

}  // namespace

void kvrec(bool& isrec, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVREC"};
    kv_callinfo::call_frame frame(name);
    char& letter = flags().position(1);
    if (letter != 'r' && letter != 'n') {
        letter = 'n';
        if (!fixed::begins_with(errmes, 'E')) {
            // Reported, not fatal: the caller finds the error in errmes.
            fixed::assign(errmes, "E-UNEXPECTED VALUE OF KVRCON(1:1)");
            peretm("KVREC ", errmes);
        }
    }
    isrec = letter == 'r';
}

void kvfprt(bool& fullp, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVFPRT"};
    kv_callinfo::call_frame frame(name);
    strict_flag("KVFPRT", 5, 'f', 'b', "E-UNEXPECTED VALUE OF KVRCON(5:5)", termination::ordinary_error,
                fullp, errmes);
}

void kvcmdf(bool& iscmdf, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCMDF"};
    kv_callinfo::call_frame frame(name);
    strict_flag("KVCMDF", 7, 'y', 'n', "E-UNEXPECTED VALUE OF KVRCON(7:7)", termination::internal_error,
                iscmdf, errmes);
}

void kvsil(bool& issil, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVSIL"};
    kv_callinfo::call_frame frame(name);
    resetting_flag("KVSIL ", 8, 's', "E-UNEXPECTED VALUE OF KVRCON(8:8)", issil, errmes);
}

void kvtlf(bool& testlf, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTLF"};
    kv_callinfo::call_frame frame(name);
    resetting_flag("KVTLF ", 10, 'y', "E-UNEXPECTED VALUE OF KVRCON(10:10)", testlf, errmes);
}

void kvefo(bool& efo, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVEFO"};
    kv_callinfo::call_frame frame(name);
    strict_flag("KVEFO ", 15, 'y', 'n', "E-UNEXPECTED VALUE OF KVRCON(15:15)", termination::internal_error,
                efo, errmes);
}

void kveci(bool& eci, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVECI"};
    kv_callinfo::call_frame frame(name);
    strict_flag("KVECI ", 17, 'y', 'n', "E-UNEXPECTED VALUE OF KVRCON(17:17)", termination::internal_error,
                eci, errmes);
}

void kvistp(bool& isstop) {
    static const kv_callinfo::routine_name name{"KVISTP"};
    kv_callinfo::call_frame frame(name);
    isstop = flags().position(21) == 'y';
}

void kvsti(char& issti, int32_t& stiun, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVSTI"};
    kv_callinfo::call_frame frame(name);
    accepted_or_reset("KVSTI ", 9, "aun", "E-Unexpected STI info in KVRCON(9:9)", errmes);
    issti = flags().position(9);
    if (issti != 'n') stiun = flags().element(1);
}

void kvsif(bool& sif, int32_t& sifun, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVSIF"};
    kv_callinfo::call_frame frame(name);
    resetting_flag("KVSIF ", 11, 'y', "E-Unexpected SIF info in KVRCON(11:11)", sif, errmes);
    if (sif) sifun = flags().element(2);
}

// Called for every message, so it pushes nothing on the call stack.
void kvlog(char& logch, int32_t& logun, std::string& errmes) {
    accepted_or_reset("KVLOG ", 19, "nbl", "E-Unexpected LOG info in KVRCON(19:19)", errmes);
    logch = flags().position(19);
    if (logch != 'n') logun = flags().element(3);
}

void kvrpt(bool& isrpt, int32_t& rptun, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVRPT"};
    kv_callinfo::call_frame frame(name);
    resetting_flag("KVRPT ", 23, 'y', "E-Unexpected Report info in KVRCON(23:23)", isrpt, errmes);
    if (isrpt) rptun = flags().element(5);
}

void kveha(std::string& eha, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVEHA"};
    kv_callinfo::call_frame frame(name);
    if (eha.size() != 5) {
        termination::error_stop("KVEHA ", "E-LLEHA problem", termination::internal_error);
    }
    switch (flags().position(13)) {
        case 'y': fixed::assign(eha, "on"); break;
        case 'n': fixed::assign(eha, "off"); break;
        case 'l': fixed::assign(eha, "local"); break;
        default:
            termination::error_stop("KVEHA ", "E-UNEXPECTED VALUE OF KVRCON(13:13)",
                                    termination::internal_error);
    }
}

void kvpvi(int32_t& prveri, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVPVI"};
    kv_callinfo::call_frame frame(name);
    const int32_t v = flags().element(15);
    prveri = v < 0 ? 1 : v;
}

void kvsrec(bool isrec, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSREC"};
    kv_callinfo::call_frame frame(name);
    flags().position(1) = isrec ? 'r' : 'n';
}

void kvsapn(std::string_view abbrev) { flags().position(2) = abbrev.empty() ? ' ' : abbrev[0]; }

void kvsscc(bool iscon, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSSCC"};
    kv_callinfo::call_frame frame(name);
    flags().position(3) = iscon ? 'c' : 'n';
}

void kvsfpr(bool isfpr, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSFPR"};
    kv_callinfo::call_frame frame(name);
    flags().position(5) = isfpr ? 'f' : 'b';
}

void kvscmf(bool iscmdf, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSCMF"};
    kv_callinfo::call_frame frame(name);
    flags().position(7) = yes_no(iscmdf);
}

void kvssil(bool issil, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSSIL"};
    kv_callinfo::call_frame frame(name);
    flags().position(8) = issil ? 's' : 'n';
}

void kvssti(std::string_view issti, int32_t stiun, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVSSTI"};
    kv_callinfo::call_frame frame(name);
    const char letter = issti.empty() ? ' ' : issti[0];
    flags().position(9) = letter;
    if (letter == 'a' || letter == 'u') {
        flags().element(1) = stiun;
    } else if (letter != 'n') {
        error_text::stop_with_errmes("KVSSTI", "E-Unexpected ISSTI", termination::internal_error, errmes);
    }
}

void kvstlf(bool testlf, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSTLF"};
    kv_callinfo::call_frame frame(name);
    flags().position(10) = yes_no(testlf);
}

void kvssif(bool sif, int32_t sifun, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSSIF"};
    kv_callinfo::call_frame frame(name);
    if (sif) flags().element(2) = sifun;
    flags().position(11) = yes_no(sif);
}

void kvsclf(bool convlf, bool echcon, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSCLF"};
    kv_callinfo::call_frame frame(name);
    flags().position(12) = !convlf ? 'n' : (echcon ? 'Y' : 'y');
}

void kvseha(std::string_view eha, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSEHA"};
    kv_callinfo::call_frame frame(name);
    if (eha.size() > 5) {
        termination::error_stop("KVSEHA", "E-LEN(EHA) problem", termination::internal_error);
    }
    const std::string_view word = fixed::trim(eha);
    char& letter = flags().position(13);
    if (word == "on") {
        letter = 'y';
    } else if (word == "off") {
        letter = 'n';
    } else if (word == "local") {
        letter = 'l';
    } else {
        termination::error_stop("KVSEHA", "E-Unexpected EHA", termination::internal_error);
    }
}

void kvsefo(bool efo, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSEFO"};
    kv_callinfo::call_frame frame(name);
    flags().position(15) = yes_no(efo);
}

void kvseci(bool eci, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSECI"};
    kv_callinfo::call_frame frame(name);
    flags().position(17) = yes_no(eci);
}

void kvslog(bool islog, int32_t logun, std::string_view outch, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVSLOG"};
    kv_callinfo::call_frame frame(name);
    if (!islog) {
        flags().position(19) = 'n';
        interrupts::follow_log(-1);
        return;
    }
    flags().element(3) = logun;
    const char letter = outch.empty() ? ' ' : outch[0];
    if (letter == 'b' || letter == 'l') {
        flags().position(19) = letter;
    } else {
        error_text::stop_with_errmes("KVSLOG", "E-Unexpected OUTCH", termination::internal_error, errmes);
    }
    interrupts::follow_log(units::descriptor(logun));
}

void kvsstp(bool isstop) {
    static const kv_callinfo::routine_name name{"KVSSTP"};
    kv_callinfo::call_frame frame(name);
    flags().position(21) = yes_no(isstop);
}

void kvsrpt(bool isrpt, int32_t rptun, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSRPT"};
    kv_callinfo::call_frame frame(name);
    if (isrpt) flags().element(5) = rptun;
    flags().position(23) = yes_no(isrpt);
}

void kvswer(bool iswerr, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSWER"};
    kv_callinfo::call_frame frame(name);
    flags().position(25) = yes_no(iswerr);
}

void kvspvi(int32_t prveri) {
    static const kv_callinfo::routine_name name{"KVSPVI"};
    kv_callinfo::call_frame frame(name);
    flags().element(15) = prveri;
}

void kvsprn(std::string_view prname, std::string& errmes) {
    std::string kind = fixed::make(prname, 8);
    mrtrcs(kind, "UPPER", errmes);
    flags().kvrcon.replace(30, 8, kind);
}

std::string kvprn() { return flags().kvrcon.substr(30, 8); }

void kvdfro(std::string_view action, bool& dfro, int32_t& dfroun, std::string& drofil, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVDFRO"};
    kv_callinfo::call_frame frame(name);
    const std::string_view a = fixed::trim(action);
    const bool known = a.size() == 2 && (a[0] == 's' || a[0] == '?') && (a[1] == 'o' || a[1] == 'e');
    if (!known) {
        if (!fixed::begins_with(errmes, 'E')) {
            error_text::stop_with_errmes("KVDFRO", "E-Unexpected ACTION " + std::string(action),
                                         termination::internal_error, errmes);
        }
        return;
    }
    const bool on_success = a[1] == 'o';
    char& letter = flags().position(on_success ? 20 : 22);
    int32_t& unit = flags().element(on_success ? 6 : 7);
    std::string& kept = on_success ? flags().dro_name : flags().dre_name;
    if (a[0] == 's') {
        letter = yes_no(dfro);
        unit = dfro ? dfroun : run_control::no_delete_unit;
        fixed::assign(kept, dfro ? std::string_view(drofil) : std::string_view());
    } else {
        dfro = letter == 'y';
        fixed::assign(drofil, dfro ? std::string_view(kept) : std::string_view());
        dfroun = unit;
    }
}

void mgcmrt2(std::string_view cmffilenametouse, bool& cmrtok, std::string& cmroot, int32_t& lcmroot,
             std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCMRT2"};
    kv_callinfo::call_frame frame(name);
    const std::size_t n = fixed::significant_length(cmffilenametouse);
    cmrtok = false;
    lcmroot = 0;
    bool is_cmf = false;
    if (n > 4 && n <= cmffilenametouse.size())
        iccheq(cmffilenametouse.substr(n - 4, 4), ".cmf", is_cmf, errmes);
    if (!is_cmf) {
        fixed::assign(cmroot, "");
        return;
    }
    cmrtok = true;
    if (cmroot.size() < n - 4) {
        error_text::stop_with_errmes("MGCMRT2", "E-CMROOT not long enough", termination::internal_error,
                                     errmes);
    }
    fixed::assign(cmroot, cmffilenametouse.substr(0, n - 4));
    lcmroot = static_cast<int32_t>(n - 4);
}

void mgcmrt(bool& cmrtok, std::string& cmroot, int32_t& lcmroot, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCMRT"};
    kv_callinfo::call_frame frame(name);
    mgcmrt2(kvbas1_variables::vars().cmdfil, cmrtok, cmroot, lcmroot, errmes);
}

namespace run_control {

echo_off::echo_off(std::string& errmes) : errmes_(errmes) {
    kveha(saved_, errmes_);
    kvseha("off", errmes_);
}

echo_off::~echo_off() { kvseha(fixed::trim(saved_), errmes_); }

}  // namespace run_control
