// The driver's side of complementarities.
#include "driver/run_sim_complementarity.h"

#include <vector>

#include "cmdfile/statement_lookup.h"
#include "complementarity/closure_presetting.h"
#include "model/axt_reader_stores.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace run_sim_complementarity {

// The result starts at 0, so 0 comes back when the lookup sets no number; an error shows only in
// the shared errmes_.
int32_t command_file_statements::next(std::string_view phrase) {
    int32_t number = 0;
    cmgnck(phrase, number, store_, errmes_);
    return number;
}

std::string command_file_statements::word(int32_t cmdnum, int32_t positn, int32_t skip, int32_t& nextp) {
    // The lookup writes into a buffer of 80 blanks, and nothing here trims the word before it is
    // returned.
    std::string w(80, ' ');
    cmgnwc(w, cmdnum, positn, nextp, skip, store_, errmes_);
    return w;
}

void command_file_statements::show(int32_t cmdnum, int32_t positn) {
    // positn counts from 1 within the statement, and the sign of the stored start is dropped: a
    // start of -200 with positn 5 shows position 204.
    cmsep("sm", cmdnum, std::abs(store_.st(cmdnum)) + positn - 1, store_, errmes_);
}

void read_tolerances(bool iscmdf, kvcm::statement_store& store, std::string& errmes) {
    auto& c = pvcomp::vars();
    // This also keeps a negative count out of the cast below, where it would become a huge span
    // length.
    if (c.numcp <= 0) return;
    const auto n = static_cast<std::size_t>(c.numcp);
    command_file_statements src(store, errmes);
    // The two tolerance spans are writable views of pvcomp's own columns, so results land there
    // without a copy back.
    complementarity::mgcpbt(iscmdf, &src, std::span<const std::string>(c.cpchar.store()).first(n),
                            std::span<float>(c.cpeactol.store()).first(n), std::span<float>(c.cpbactol.store()).first(n),
                            errmes);
}

void preset_closure(std::span<int32_t> excmp, std::span<int32_t> endcmp, int32_t dsset, int32_t sksset,
                    std::string& subset, bool iscmdf, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& c = pvinc1::vars();
    const auto& p = pvcomp::vars();
    std::string vcstat;
    // An empty status becomes a blank so that character v - 1 still belongs to variable v: "c",
    // "", "b" gives "c b".
    for (int32_t v = 1; v <= m.numvc; ++v) vcstat += m.vcstat(v).empty() ? ' ' : m.vcstat(v)[0];
    const auto nvc = static_cast<std::size_t>(m.numvc);
    const auto ncvc = static_cast<std::size_t>(c.numcvc);
    // There is no early return for a model without complementarities here, so a negative numcp is
    // clamped to an empty cpint span.
    const complementarity::presetting_model model{
        .numcp = p.numcp,
        .cpint = std::span<const std::array<int32_t, 11>>(p.cpint.store()).first(static_cast<std::size_t>(std::max(p.numcp, 0))),
        .vcnam = std::span<const std::string>(m.vcnam.store()).first(nvc),
        .vcstat = vcstat,
        .cvcnam = std::span<const std::string>(c.cvcnam.store()).first(ncvc),
        .description_files = mgbas1::description_files()};
    mgcpbc(model, std::span<const int32_t>(c.cvcncp.store()).first(ncvc), excmp, endcmp, dsset, sksset, subset, iscmdf,
           errmes);
}

}  // namespace run_sim_complementarity
