/*
 * Translates operator names and moves single token records in and out of their store. An in-memory
 * stream is read through record_at, a file stream through mrgtrc and mrptrc, which hand the text's
 * own bytes to the direct-access routines and end the run on a nonzero status. The two name tables
 * run in parallel, so an entry added to one needs its partner at the same place in the other.
 */
#include "extra/token_records.h"

#include <cstddef>
#include <span>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "base/units.h"

namespace token_records {

namespace {

// Three-letter codes stored after the letter X, and the names they stand for.
constexpr std::string_view extended_codes =
    "RSUVSUESUEALBREEREBWREWRBDIEDIBFAEFABCOECORPREPRMAXEMAMINEMIISUIPRIMAIMIBIC";
constexpr std::string_view extended_names =
    "RSUM VSUM ESUM EALL BREADEREADBWRITEWRITBDISPEDISPBFARGEFARGBCONDECONDRPRODEPROD"
    "MAXS EMAXSMINS EMINSISUM IPRODIMAXSIMINSBICE ";

}  // namespace

bool extended_operator(std::string_view code, std::string& name) {
    // Only whole three-letter fields match, so letters spanning two codes are not a code.
    for (std::size_t i = 0; i + 3 <= extended_codes.size(); i += 3) {
        if (extended_codes.substr(i, 3) == code) {
            // Names are blank-padded to five characters: "VSU" is found at i = 3, so its name
            // starts at 3 / 3 * 5 = 5 and reads "VSUM ".
            name = std::string(extended_names.substr(i / 3 * 5, 5));
            return true;
        }
    }
    return false;
}

void rename_integer_operator(std::string& tkop) {
    static constexpr std::string_view renamed[][2] = {
        {"ISUM", "RSUM"}, {"IPROD", "RPROD"}, {"IMAXS", "MAXS"}, {"IMINS", "MINS"}, {"BICE", "BCE"}};
    for (const auto& r : renamed) {
        if (fixed::trim(tkop) == r[0]) {
            fixed::assign(tkop, r[1]);
            return;
        }
    }
}

std::string record_at(const records& array, int32_t position) {
    // A position of 0 or less wraps to a huge index, so at() throws for it just as it does past
    // the end.
    return fixed::make(array.at(static_cast<std::size_t>(position - 1)), llrec);
}

}  // namespace token_records

void mrgtrc(int32_t unit, int32_t recno, std::string& record, std::string& errmes) {
    const int32_t status = units::read_direct(unit, recno, std::as_writable_bytes(std::span(record)));
    if (status != 0) termination::error_stop("MRGTRC", errmes, termination::read_error, status, unit);
}

void mrptrc(int32_t unit, int32_t recno, std::string_view record, std::string& errmes) {
    const int32_t status = units::write_direct(unit, recno, std::as_bytes(std::span(record)));
    if (status != 0) termination::error_stop("MRPTRC", errmes, termination::write_error, status, unit);
}
