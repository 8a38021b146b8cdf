// The menu "CHOICE OF WHICH ... VARIABLES" that turns an old choice of components (those
// that may be chosen) into a new one at the terminal: all, none, the macros, one, a few,
// some, or lists typed in a small command language (chss, chssl), and the two listings of
// a choice: a pointer list (whichc) and a state string (chwch).
//
// Choices are component pointer lists (base/state_strings.h); a list's capacity is its
// size().
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "closure/choice_marking.h"

namespace terminal_choice {

struct menu_args {
    std::string_view olddes;  // the old choice in messages ("exogenous")
    std::string_view newdes;  // the new one ("shocked")
    const closure_tables::variable_table& table;  // knowseteltinfo: set names and arguments available
    bool ssinav = false;                          // subset information available
    std::span<const int32_t> oldcom;              // the old choice
    int32_t totold = 0;
    std::span<const int32_t> oldlis;
    std::string_view name1 = "MMLIST";  // the new list's capacity in reports
    int32_t llinew = 80;
};

// The work strings of a choice from the menu: bset the old choice ("y" eligible, else
// "n"), sset the new one, all "n" at first; the new counts start at 0. marks() marks a
// chosen component "y" in sset where bset holds "y".
class menu_strings {
public:
    menu_strings(const menu_args& a, std::span<int32_t> newcom, std::string& errmes);
    marking marks();
    const std::string& chosen() const { return sset_; }

private:
    const menu_args& a_;
    std::span<int32_t> newcom_;
    std::string bset_, sset_;
};

}  // namespace terminal_choice

// Asks for the new choice among the answers of globan (letters of "amn1fsLw"; one letter:
// that answer, unasked) until a valid one is made: at least one component unless "n" is
// offered. totalc is the number of components chosen; with order.remord the order of the
// chosen variables.
void chss(const terminal_choice::menu_args& a, std::string_view globan, std::span<int32_t> newcom, int32_t& totnew,
          std::span<int32_t> newlis, int32_t& totalc, terminal_choice::choice_order& order, std::string& errmes);

// The LISTS dialogue: commands a, s, m, w, c, f, q and ? until "f" or "q" (quit true). The
// components chosen (also before a quit) are the new list; nchosn of them.
void chssl(const terminal_choice::menu_args& a, std::span<int32_t> scomp, int32_t& tslist, std::span<int32_t> slist,
           bool& quit, int32_t& nchosn, terminal_choice::choice_order& order, std::string& errmes);

// Lists the pointer list (numcom, list) on unit (0: terminal and log) under descri.
void whichc(int32_t unit, const closure_tables::variable_table& table, std::span<const int32_t> numcom,
            int32_t totlis, std::span<const int32_t> list, std::string_view descri, int32_t llinew,
            std::string& errmes);

// Lists the components whose character in sset (after sksset leading ones) is setch, with
// the counts scomp, on unit under setdes, in lines of at most linwid characters.
void chwch(int32_t unit, const closure_tables::variable_table& table, std::span<const int32_t> scomp,
           const std::string& sset, int32_t sksset, std::string_view setdes, char setch, int32_t linwid,
           std::string& errmes);
