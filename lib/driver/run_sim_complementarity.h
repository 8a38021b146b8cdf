// The driver's side of complementarities: the Command file's statements as the tolerance
// statements read them, the tolerances of the model's complementarities, and the closure
// presetting on the run's model tables.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cmdfile/kvcm.h"
#include "complementarity/tolerances.h"

namespace run_sim_complementarity {

// The statement store's lookups behind the tolerance statements.
class command_file_statements : public complementarity::statement_source {
public:
    explicit command_file_statements(kvcm::statement_store& store, std::string& errmes) : store_(store), errmes_(errmes) {}
    int32_t next(std::string_view phrase) override;
    std::string word(int32_t cmdnum, int32_t positn, int32_t skip, int32_t& nextp) override;
    void show(int32_t cmdnum, int32_t positn) override;

private:
    kvcm::statement_store& store_;
    std::string& errmes_;
};

// mgcpbt on pvcomp's tables: once, after the auxiliary table file is read, when the model has
// complementarities.
void read_tolerances(bool iscmdf, kvcm::statement_store& store, std::string& errmes);

// mgcpbc on the run's variables, condensed variables and complementarities.
void preset_closure(std::span<int32_t> excmp, std::span<int32_t> endcmp, int32_t dsset, int32_t sksset,
                    std::string& subset, bool iscmdf, std::string& errmes);

}  // namespace run_sim_complementarity
