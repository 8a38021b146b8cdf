// What a generated program hands the driver: its identity, its statement sequencers in
// order, where the Command file's extra statements are replayed among them, and its hooks.
// The library reaches the program only through this description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_startup.h"
#include "tables/program_hooks.h"

namespace coefficient_storage {
class store;
}
namespace variable_storage {
class store;
}

namespace generated_program {

// The arguments the driver hands every sequencer, the same objects for all of them; only
// those the statements read are kept. The driver sets them before every step.
struct sequencer_args {
    int32_t ksinta = 1;            // attempt over the whole run
    int32_t kmstsl = 1;            // multi-step calculation
    int32_t kstepa = 0;            // step, the Newton passes counted
    bool fstpas = false;           // the first pass of the run
    bool ovok = true;              // never changed by the driver
    bool rangecheckdone = false;   // the range check of all coefficients ran in this step
    bool autacc = false;           // automatic accuracy
    double silen = 1.0;            // length of the current subinterval
    // The Command file sets these two only under automatic accuracy, which only a
    // simulation has; other runs keep the defaults.
    float minsil = 1.0e-6f;        // smallest subinterval length allowed
    std::string minsfl = "s";      // when it fails: "s" stop, "c" continue
    std::string udrtst = "b";      // range test of updated values, 1 character
    std::string inrtst = "y";      // range test of initial values, 1 character
    // The update phase: an update sequencer's range check clears contsi (the subinterval
    // stops and is redone) and may clear rtsiok (the range tests of the subinterval failed);
    // the driver sets contsi true before the first update sequencer of a pass.
    bool contsi = true;
    bool rtsiok = true;
    int32_t ksubto = 1;            // backsolve column: 2, 3, ... the subtotals, then 1
    int32_t axtun = 0;             // unit of the auxiliary table file
    bool sertab = true;            // names read by SET statements follow the strict style
    std::string errmes = std::string(70, ' ');
};

using sequencer = void (*)(sequencer_args&);

// The storage procedures of a simulating program: the solution arrays of its variables
// (allocated, or freed) and the change arrays of its updated coefficients (allocated, each
// initialised to zero, or freed). Data programs leave them empty. A run that shares memory
// frees both kinds between their uses.
struct simulation_storage {
    std::function<void(std::string& errmes)> ssalvc;
    std::function<void(std::string& errmes)> ssaluc;
    std::function<void()> ssdavc;
    std::function<void()> ssdauc;
};

struct description {
    run_startup::identity id;
    std::vector<sequencer> sequencers;  // m00001, m00002, ... in number order
    // A simulating program's submatrix sequencers (m00046 ...: they append the nonzeros of
    // the step's equations to the LHS store), backsolve sequencers (m00076 ...: the
    // eliminated variables of column args.ksubto) and update sequencers (m00082 ...: the
    // new values of the updated coefficients in their change arrays), each in number order.
    std::vector<sequencer> submatrix_sequencers;
    std::vector<sequencer> backsolve_sequencers;
    std::vector<sequencer> update_sequencers;
    simulation_storage storage;
    // The extra statements of the Command file are replayed after this many sequencers;
    // the default replays them after the last one.
    std::size_t replay_after = std::numeric_limits<std::size_t>::max();
    program_hooks::table hooks;  // installed into program_hooks::vars() at the start of the run

    // What the program's code relies on, checked against the description files at start-up
    // (description_check): its stores (their coefficients' and variables' names, kinds and
    // argument sets, the coefficients' values 4 bytes wide) and the library-written
    // submatrices its submatrix sequencers ask for, each by its equation and variable, in
    // the order of the calls. What a program leaves out is not checked (a whole store or list,
    // the name of an entry it does not know, the variable of a library term).
    const coefficient_storage::store* coefficients = nullptr;
    const variable_storage::store* variables = nullptr;
    struct library_term {
        std::string_view equation;
        std::string_view variable;
    };
    std::optional<std::vector<library_term>> library_terms;
};

}  // namespace generated_program
