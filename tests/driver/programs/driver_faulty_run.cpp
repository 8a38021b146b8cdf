// A generated program with a fault of its own, made from whatever model its description
// files hold: its one sequencer carries out the model's SET and WRITE statements in order,
// and the second WRITE that runs meets the fault: it reads the WRITE table past its end,
// which throws. When that WRITE's header is "TERM" the read happens where no exception may
// leave (std::terminate). Headers "MEM" and "MEMT" meet an allocation that the system
// refuses (std::bad_alloc) instead, in the same two places.
#include <cstdint>
#include <new>
#include <string_view>

#include "base/fixed_text.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/statement_frame.h"
#include "support/child_programs.h"
#include "test_program_identity.h"
#include "tables/mrmgcom1.h"

namespace {

int32_t past_the_end_of_the_write_table() {
    const auto& t = mrmgcom1::vars();
    return t.wrfln(t.wrfln.size() + 1);
}

int32_t past_the_end_without_exceptions() noexcept { return past_the_end_of_the_write_table(); }

int32_t refused_allocation() { throw std::bad_alloc(); }

int32_t refused_allocation_without_exceptions() noexcept { return refused_allocation(); }

int32_t fault(std::string_view header) {
    if (header == "TERM") return past_the_end_without_exceptions();
    if (header == "MEM") return refused_allocation();
    if (header == "MEMT") return refused_allocation_without_exceptions();
    return past_the_end_of_the_write_table();
}

void sets_and_writes(generated_program::sequencer_args& a) {
    const auto& t = mrmgcom1::vars();
    int32_t writes = 0;
    for (int32_t ig = 1; ig <= t.numig; ++ig) {
        const std::string_view kind = fixed::trim(t.igtp(ig));
        if (kind == "st") statement_frame::set_step(ig, a);
        if (kind != "wr") continue;
        // The second WRITE of the pass that carries out the writes.
        if (t.doig(ig) == "y" && ++writes == 2) {
            [[maybe_unused]] const int32_t file = fault(fixed::trim(t.wrhd(t.igtbn(ig))));
        }
        statement_frame::read_write_step(ig, a);
    }
}

}  // namespace

int child_programs::driver_faulty_run(int, char**) {
    generated_program::description d = test_program_identity::ormasim();
    d.sequencers = {sets_and_writes};
    run_startup::run_program(d);
    return 0;
}
