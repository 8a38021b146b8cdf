// A Command-file store holding the given statements one after another, as the Command-file
// reader stores them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cmdfile/kvcm.h"

namespace statement_store_test {

inline kvcm::statement_store store_of(const std::vector<std::string>& statements) {
    kvcm::statement_store store;
    for (const std::string& s : statements) {
        store.cmst.push_back(static_cast<int32_t>(store.cmch.size()) + 1);
        store.cmch += s;
        store.cmen.push_back(static_cast<int32_t>(store.cmch.size()));
    }
    store.ncm = store.mmcm = static_cast<int32_t>(statements.size());
    store.mmcmch = static_cast<int32_t>(store.cmch.size());
    return store;
}

}  // namespace statement_store_test
