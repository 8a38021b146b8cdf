// The subtotals of a simulation written to the subtotals work file (suffix ".sbt"): per
// subtotal its number, its description and its components, a pointer list over the condensed
// variables restricted to the shocked components. The subtotal statements are read by the
// Command file's subtotal reader, handed in; the cumulative solution of an approximate run
// may be added as a subtotal of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cmdfile/kvcm.h"
#include "shocks/statement_pass_over.h"

// A choice of components of the condensed variables: a count per variable (0 none, the
// variable's size all, else some) and the component numbers of the partly chosen ones.
struct component_choice {
    std::vector<int32_t> counts;
    std::vector<int32_t> list;
};

// What the subtotal reader returns for the next subtotal statement (it takes the statement).
struct subtotal_choice {
    component_choice components;
    int32_t chosen = 0;          // components chosen
    std::string description;    // the statement's description
};
using subtotal_reader = std::function<void(subtotal_choice& choice, std::string& errmes)>;

struct nvuist_args {
    std::string_view caller = "mg";
    bool iscmdf = true;
    kvcm::statement_store* store = &kvcm::vars().store;
    std::string_view basfil;              // the Solution file's name
    std::span<const int32_t> vectle;      // components of each condensed variable
    component_choice shocked;             // the shocked components
    char cpapproxassubtot = ' ';          // approximate run's solution as a subtotal: 'f' first, 'l' last
    bool reexamineall = false;            // read every subtotal statement once more
    subtotal_reader read_subtotal;        // the Command file's subtotal reader
    statement_pass_over pass_over;        // unset: a statement that fails ends the run
};

// The work file's name: the Solution file's without its suffix ".sl4" (any case) when it has
// one, with ".sbt" appended.
std::string subtotals_file_name(std::string_view basfil);

// Reads the subtotal statements and writes the work file on sbtuni (opened when there are
// statements or an approximate-run subtotal is wanted; sbtope tells whether). nsubto grows by
// one per subtotal written; a statement that `pass_over` passes over is passed over whole: it
// takes no number and writes nothing.
void nvuist(const nvuist_args& a, bool& sbtope, int32_t sbtuni, int32_t& nsubto, std::string& errmes);

// The components of `choice` that are also in `within`, as a choice (sizes per variable).
component_choice restrict_choice(const component_choice& choice, const component_choice& within,
                                 std::span<const int32_t> sizes, std::string& errmes);
