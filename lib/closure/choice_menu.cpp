// The menu of choices of components and its LISTS dialogue.
#include "closure/choice_menu.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "closure/choice_dialogues.h"
#include "base/state_strings.h"
#include "terminal/prompted_input.h"

namespace {

constexpr std::string_view menu_letters = "amn1fsLw";
constexpr int32_t longest_menu_line = 79;

using kv_output::say;

std::string number(int64_t n) { return std::to_string(n); }

std::size_t at(int32_t v) { return static_cast<std::size_t>(v - 1); }

bool offers(std::string_view globan, char letter) { return globan.find(letter) != std::string_view::npos; }

// The entry of one letter in the full menu, and its item in the brief one.
std::string full_entry(char letter, std::string_view o, std::string_view n) {
    const std::string old(o), now(n);
    switch (letter) {
        case 'L': return "  L     LISTS of variables, all or some of whose\\\\n         components are to be " + now + ".";
        case 'a': return "  a     ALL components of ALL\\\\b " + old + " \\\\n         variables to be " + now + ".";
        case 'm': return "  m     All " + old + " MACRO\\\\n           variables to be " + now + ".";
        case 'n': return "  n     NO " + old + "\\\\n           variables to be " + now + ".";
        case '1': return "  1     All components of ONE\\\\b " + old + " \\\\n         variable to be " + now + ".";
        case 'f': return "  f     All components of a FEW\\\\b " + old + " \\\\n         variables to be " + now + ".";
        case 's': return "  s     SOME components of SOME\\\\b " + old + " \\\\n         variables to be " + now + ".";
        default: return "  w     WHICH are the " + old + " variables. ";
    }
}
std::string_view brief_item(char letter) {
    switch (letter) {
        case 'L': return "L(ists - the default)";
        case 'a': return "A(ll)";
        case 'm': return "M(acros)";
        case 'n': return "N(one)";
        case '1': return "1(one)";
        case 'f': return "F(ew)";
        case 's': return "S(ome)";
        default: return "W(hich)";
    }
}

class menu {
public:
    menu(const terminal_choice::menu_args& a, std::string_view globan, std::span<int32_t> newcom, int32_t& totnew,
         std::span<int32_t> newlis, int32_t& totalc, terminal_choice::choice_order& order, std::string& errmes)
        : a_(a), globan_(globan), newcom_(newcom), totnew_(totnew), newlis_(newlis), totalc_(totalc),
          order_(order), errmes_(errmes), o_(fixed::trim(a.olddes)), n_(fixed::trim(a.newdes)) {}

    void run() {
        tstlei(static_cast<int32_t>(globan_.size()), 20, "E 1 133", errmes_);
        if (globan_.empty() || globan_.find_first_not_of(menu_letters) != std::string_view::npos) {
            error_text::stop_with_errmes("CHSS", "E--UNEXPECTED CHOICE IN GLOBANSCHOICE", termination::internal_error,
                                         errmes_);
        }
        fullpr_ = globan_.size() > 1 || offers("1fs", globan_[0]);
        char choice = ' ';
        while (true) {
            order_.start();
            if (fullpr_) say("\\\\n   CHOICE OF WHICH ", o_, " VARIABLES YOU WANT\\\\n                TO BE ", n_, ".");
            choice = globan_.size() == 1 ? globan_[0] : ask();
            const outcome result = act(choice);
            if (result == outcome::again) continue;
            if (result == outcome::failed) {
                say("\\\\n Please make your choice again.");
                bool isrec = false;
                kvrec(isrec, errmes_);
                if (!isrec) termination::error_stop("CHSS", errmes_, termination::unexpected_input);
                continue;
            }
            totalc_ = std::accumulate(newcom_.begin(), newcom_.begin() + a_.table.nvar, 0);
            if (fullpr_) say("\\\\n  Total number (of components) chosen to\\\\n   be ", n_, " is ", number(totalc_), ".");
            if (!offers(globan_, 'n') && totalc_ == 0) {
                say("This is not a valid choice since there must be at least one.");
                say("   Please choose again. ");
                continue;
            }
            break;
        }
        say(" ");
        if (choice == 'n') order_.start();
        if (choice == 'a' || choice == 'm' || choice == 's') {
            order_.start();
            for (int32_t v = 1; v <= a_.table.nvar; ++v) {
                if (newcom_[at(v)] > 0) order_.record(v, "CHSS", errmes_);
            }
        }
    }

private:
    enum class outcome { chosen, again, failed };

    char ask() {
        say(" Make ONE of the following choices:");
        std::string offered;
        if (offers(globan_, 'L')) offered += 'L';
        for (const char c : globan_) {
            if (c != 'L') offered += c;
        }
        bool fullp = true;
        kvfprt(fullp, errmes_);
        if (fullp) {
            for (const char c : offered) say(full_entry(c, o_, n_));
            say(offers(globan_, 'L') ? " Enter your choice now. ('L' is the default.)" : " Enter your choice now.");
        } else {
            std::string line = "  ";
            for (const char c : offered) (line += brief_item(c)) += ' ';
            incpar(std::ssize(line), a_.llinew, "LLINEW in CHSS", errmes_);
            incpar(std::ssize(line), longest_menu_line, "LLTMPL in CHSS", errmes_);
            say(fixed::trim(line));
        }
        std::string answer(1, ' ');
        ansck(answer, offers(globan_, 'L') ? offered + ' ' : offered, errmes_);
        return answer[0] == ' ' ? 'L' : answer[0];
    }

    outcome act(char choice) {
        const auto& t = a_.table;
        const int32_t mmlist = static_cast<int32_t>(newlis_.size());
        switch (choice) {
            case 'w':
                whichc(0, t, a_.oldcom, a_.totold, a_.oldlis, o_, a_.llinew, errmes_);
                say("\\\\n You will now be asked again to choose the\\\\n      ", n_, " variables.");
                return outcome::again;
            case 'a':
                eqptr(t.nvar, a_.oldcom, mmlist, a_.totold, a_.oldlis, newcom_, totnew_, newlis_, errmes_);
                return outcome::chosen;
            case 'n':
                zroptr(t.nvar, newcom_, totnew_, errmes_);
                return outcome::chosen;
            case 'm': {
                int32_t navmac = 0;
                mcptr(t.nvar, t.ncomp, a_.oldcom, newcom_, totnew_, navmac, errmes_);
                if (navmac > 0) return outcome::chosen;
                say("\\\\n  None of the ", o_, " variables are macros.");
                return outcome::failed;
            }
            case 'L': {
                bool quit = false;
                int32_t nchosn = 0;
                chssl(a_, newcom_, totnew_, newlis_, quit, nchosn, order_, errmes_);
                return quit ? outcome::failed : outcome::chosen;
            }
            default:
                return one_few_or_some(choice);
        }
    }

    // "1", "f" and "s": the chosen components are marked "y" in a string of their own.
    outcome one_few_or_some(char choice) {
        const auto& t = a_.table;
        terminal_choice::menu_strings strings(a_, newcom_, errmes_);
        const terminal_choice::marking m = strings.marks();
        bool doneok = false;
        if (choice == 's') {
            std::vector<int32_t> comps = terminal_choice::component_space(t);
            chsome(m, a_.oldlis, a_.totold, {"COMPS in CHSS", 0, comps}, doneok, errmes_);
        } else {
            chfew(m, choice == '1' ? 1 : 0, order_, doneok, errmes_);
        }
        if (!doneok) return outcome::failed;
        ssctl('y', strings.chosen(), 1, t.nvar, t.ncomp, newcom_, 0, newlis_, a_.name1, 0, totnew_, errmes_);
        return outcome::chosen;
    }

    const terminal_choice::menu_args& a_;
    std::string_view globan_;
    std::span<int32_t> newcom_;
    int32_t& totnew_;
    std::span<int32_t> newlis_;
    int32_t& totalc_;
    terminal_choice::choice_order& order_;
    std::string& errmes_;
    std::string_view o_, n_;
    bool fullpr_ = true;
};

}  // namespace

namespace terminal_choice {

menu_strings::menu_strings(const menu_args& a, std::span<int32_t> newcom, std::string& errmes)
    : a_(a), newcom_(newcom) {
    const auto& t = a.table;
    const int32_t ncol = column_count(t);
    bset_.assign(static_cast<std::size_t>(ncol), ' ');
    ssltc('y', 'n', a.oldcom, a.oldlis, t.ncomp, ncol, t.nvar, static_cast<int32_t>(a.oldlis.size()), bset_, 1,
          errmes);
    sset_.assign(static_cast<std::size_t>(ncol), 'n');
    std::fill(newcom.begin(), newcom.begin() + t.nvar, 0);
}

marking menu_strings::marks() {
    return marking{.table = a_.table,
                   .bsdesc = fixed::trim(a_.olddes),
                   .ssdesc = fixed::trim(a_.newdes),
                   .bigset = bset_,
                   .subset = sset_,
                   .newval = 'y',
                   .tmpval = 't',
                   .chkbig = true,
                   .bigval = 'y',
                   .bgcomp = a_.oldcom,
                   .sscomp = newcom_,
                   .llinew = a_.llinew};
}

}  // namespace terminal_choice

void chss(const terminal_choice::menu_args& a, std::string_view globan, std::span<int32_t> newcom, int32_t& totnew,
          std::span<int32_t> newlis, int32_t& totalc, terminal_choice::choice_order& order, std::string& errmes) {
    menu(a, globan, newcom, totnew, newlis, totalc, order, errmes).run();
}
