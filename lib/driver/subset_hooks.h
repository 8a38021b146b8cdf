// The generated program's post-simulation code of each subset, as a slot the program (or a
// test) fills. A slot left empty stops the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace subset_hooks {

struct table {
    std::function<void(int32_t ssno, std::string& ch, std::string& errmes)> mrsssp;
    void reset() { *this = table(); }
};

table& vars();

}  // namespace subset_hooks

// The post-simulation code of subset ssno: "y" or "n"; any other code stops the run.
void mrsssp(int32_t ssno, std::string& ch, std::string& errmes);
