// The Runge-Kutta integrator: one step of `stepsize` is `neval` ordinary passes, one per
// stage. The driver hands each pass's solution in as a stage gradient, the update routines
// hand each coefficient's change in, and the integrator gives back the next stage's input,
// the coefficients at the next stage's point, the stage shocks and the number of passes
// still to run. With an error-estimate method the step length can adapt.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/kv_list_str.h"
#include "base/m_str.h"
#include "rungekutta/butcher_tables.h"

namespace rungekutta {

// One updated coefficient's stored changes: column 1 its value at the step's start,
// column j+1 its change in stage j (n rows, neval+1 columns, column-major).
struct udll {
    std::vector<double> change;
    int64_t n = 0;
    bool allocated = false;
    std::unique_ptr<udll> next;
};

struct rk {
    std::vector<double> lastsolution;
    std::vector<double> gradients;  // arrdim x neval x nsubtotals
    udll llstart;
    udll* currentll = nullptr;
    std::vector<double> thissolution;  // arrdim x nsubtotals
    std::vector<double> extrasolution;
    std::vector<double> errorestimate;
    double currentpos = 0.0;
    double stepsize = 1.0;
    double previousstepsize = 1.0;
    double tolerance = static_cast<double>(0.1f);
    double tolerancespecial = static_cast<double>(0.1f);
    kv_list_str::list_str specialvars;
    butcher_table butchertable;
    int32_t nearlyabort = 0;
    int32_t neval = 0;
    int32_t order = 0;
    bool adaptive = false;
    int32_t nignore = 0;
    bool stepok = true;
    bool allowearlyabort = true;
    bool earlyabort = false;
    bool earlyabortinternal = false;
    int32_t maxconsecutiveretries = 3;
    double retryadjustmentfactor = 0.5;
    bool overwriteinitialcoeff = false;
    bool firstsamelast = false;
    bool haserrorestimate = false;
    bool firstpass = true;
    int32_t igrad = 1;
    int32_t istep = 1;
    m_str::str methodname;
    std::string accfilename = std::string(512, ' ');
    bool accfilewritten = false;  // the accuracy file was written whole and closed
    kv_list_str::list_str adaptivestepsummary;
    int32_t aborttrigger = 0;

    // Sizes fixed by preparearrays.
    int64_t arrdim = 0;
    int32_t nsubtotals = 0;
    bool initialised = false;  // init has run: the run uses the integrator

    // A step redone from the previous step's start (an early abort before any stage
    // solution of the step): the caller takes `previousincrement` (arrdim x nsubtotals, the
    // accepted step's result per column) back out of its running solutions and clears the
    // flag; the error estimate has already gone back to its value before that step.
    bool steppedback = false;
    bool canstepback = false;  // the last accepted step can still be taken back
    std::vector<double> previousincrement;
    std::vector<double> previouserrorestimate;

    void reset();

    void activateadaptivestepsize(bool allow);
    void init(const m_str::str& method);
    void setearlyabort(int32_t ireason);
    void preparearrays(int64_t arrdim_in, int32_t nsubtotals_in);
    void modifygradients(std::span<const float> currentsol, char mtype, int64_t istart, int64_t iend,
                         int32_t ksubtotal, int32_t bvcvarnum);
    void incrementstep(int32_t& npass, int32_t& npassa, int32_t kstepa);
    void computeshocks(char mtype, double totshock, float& shock) const;
    void storemodupdater4(std::span<float> updated, std::span<const float> cx, int64_t n);
    void summarize() const;
    void storemodupdater8(std::span<double> updated, std::span<const double> cx, int64_t n);
    void addstepsummary(bool addheading);
    void writestepsummary(int32_t unitnr, bool ishar);
    void writeerrorestimate();
    void testsolution(std::span<const float> sol, int32_t solsize, int32_t numbvc, std::span<const int32_t> bvcncp,
                      std::span<const std::string> bvctp, std::span<const std::string> bvcnam);

    // 1-based views of the arrays.
    double& gradient(int64_t i, int32_t j, int32_t k) {
        return gradients[static_cast<std::size_t>((static_cast<int64_t>(k - 1) * neval + (j - 1)) * arrdim + (i - 1))];
    }
    double& solution(int64_t i, int32_t k) {
        return thissolution[static_cast<std::size_t>(static_cast<int64_t>(k - 1) * arrdim + (i - 1))];
    }
    double bt(int32_t i, int32_t j) const { return butchertable.at(i, j); }

private:
    // Stops the run when init has not set the method up.
    void require_setup(std::string_view caller) const;
    template <class T>
    void store_update(std::span<T> updated, std::span<const T> cx, int64_t n);
};

// The one integrator of the run.
rk& rkenv();

inline constexpr std::array<std::string_view, 4> exitdesc = {
    "range Check failure", "assertion failure", "too low accuracy", "sign change in a percent change variable"};
inline constexpr std::array<std::string_view, 4> exitreason = {"range-check", "assertion", "accuracy",
                                                               "sign-change"};

// Names and dimensions of the condensed-plus-backsolved variables for the accuracy file
// and the component texts of the messages. The run's own tables by default; tests may
// install their own.
struct component_namer {
    // Text of component cmpno of the bvcvarnum-th condensed-or-backsolved variable.
    virtual std::string component(int32_t bvcvarnum, int64_t cmpno) const = 0;
    virtual ~component_namer() = default;
};
void set_component_namer(const component_namer* namer);

}  // namespace rungekutta
