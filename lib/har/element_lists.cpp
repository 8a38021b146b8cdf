#include "har/element_lists.h"

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "base/units.h"
#include "har/get_routines.h"
#include "har/har_files.h"
#include "har/metadata_queries.h"
#include "har/read_write_error_handler.h"
#include "har/sequential_blocks.h"
#include "har/sequential_search.h"

namespace {

constexpr std::string_view fill = "    ";

bool sequential_style(std::string_view thisreadtype) { return thisreadtype == "4b"; }

// Finds the header; in the "4b" style the unit is left just after its tag record. An
// indexed file is asked its index: a record search stops at the name record, before the
// type record that no block reader takes.
bool find_header(int32_t unit, bool sequential, std::string_view header, std::string& errmes) {
    if (!sequential) return har_files::file_has_header(unit, header);
    bool found = false;
    psfils(unit, header, kvbas1_variables::vars().tfilpb, found, errmes);
    return found;
}

// The statuses of ELST, one character per set, and their number.
int32_t read_statuses(int32_t unit, bool sequential, int32_t mmnst, std::span<char> stelst, std::string& errmes) {
    std::vector<std::string> statuses(static_cast<std::size_t>(mmnst), std::string(1, ' '));
    int32_t count = 0;
    if (sequential) {
        r1c1bd(unit, "MMNST", statuses, 1, 1, count, fill, kvbas1_variables::vars().tfilpb, errmes);
    } else {
        int32_t length = 0;
        std::string lname(1, ' ');
        hahmd1(unit, "ELST", count, errmes);
        // More statuses than the file's sets: the file is damaged, not the program's room short.
        if (count > mmnst) {
            read_write_error_handler::say_header_fault(unit, "ELST", "holds " + std::to_string(count) +
                                                                         " set statuses, more than the file's " +
                                                                         std::to_string(mmnst) + " sets");
        }
        incpar(count, mmnst, "MMNST", errmes, termination::reached_by_input);
        getcvn(unit, "ELST", statuses, mmnst, 1, count, length, lname, errmes);
    }
    for (int32_t k = 0; k < count; ++k) stelst[static_cast<std::size_t>(k)] = statuses[static_cast<std::size_t>(k)][0];
    return count;
}

}  // namespace

void kvhmel(int32_t rduni, std::string_view thisreadtype, int32_t mmnst, int32_t numst, std::span<const int32_t> ssz,
            bool& stelav, std::span<char> stelst, int64_t& sizestel, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVHMEL"};
    kv_callinfo::call_frame frame(name);
    if (mmnst < 0 || numst < 0 || static_cast<std::size_t>(mmnst) > stelst.size() ||
        static_cast<std::size_t>(numst) > ssz.size()) {
        fixed::assign(errmes, "E-Array arguments do not describe the arrays");
        termination::error_stop("KVHMEL", "E-Array arguments do not describe the arrays", termination::internal_error);
    }
    const bool sequential = sequential_style(thisreadtype);
    if (find_header(rduni, sequential, "STEL", errmes)) {
        stelav = true;
        int32_t ndata = 0;
        if (sequential) {
            rhmd1(rduni, true, ndata, errmes);
        } else {
            hahmd1(rduni, "STEL", ndata, errmes);
        }
        sizestel = ndata;
        return;
    }
    stelav = find_header(rduni, sequential, "ELST", errmes);
    sizestel = 0;
    if (!stelav) return;
    // The statuses and the count of sets are both the file's: a file whose ELST holds
    // another number is the user's.
    if (const int32_t count = read_statuses(rduni, sequential, mmnst, stelst, errmes); count != numst) {
        read_write_error_handler::refuse_header_fault(
            "KVHMEL", rduni, "ELST",
            "holds " + std::to_string(count) + " set statuses for the file's " + std::to_string(numst) + " sets",
            "E-NUMST problem", errmes);
    }
    for (int32_t i = 0; i < numst; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (ssz[k] >= 0 && stelst[k] == 'k') sizestel += ssz[k];
    }
}
