#include "base/new_results.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/run_state.h"
#include "base/units.h"

namespace new_results {
namespace {

struct created_files {
    std::vector<std::string> names;
    void reset() { *this = created_files(); }
};

created_files& created() {
    static run_state::registered<created_files> c;
    return c;
}

}  // namespace

void note_new_file(std::string_view name) { created().names.emplace_back(fixed::trim(name)); }

void remove_created_files() {
    std::vector<std::string> said;
    for (const std::string& name : created().names) {
        if (std::find(said.begin(), said.end(), name) != said.end()) continue;
        // Only the run's own staged file goes, never an earlier file of the name. The fatal
        // exit has already removed the results whose units it closed.
        const bool removed = units::is_staged(name) ? units::remove_file(name) == 0 : units::was_withdrawn(name);
        if (!removed) continue;
        said.push_back(name);
        const char* earlier = ";\\\\n the earlier file of that name stays as it was.)";
        kv_output::kv_to_out('t', 0, "(Ran with error so new file ", name, " is not kept",
                             units::file_exists(name) ? earlier : ".)");
    }
    created().reset();
}

}  // namespace new_results
