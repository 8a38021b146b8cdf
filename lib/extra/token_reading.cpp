#include "extra/token_reading.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"

namespace token_reading {

namespace {

struct source {
    std::string header, file;
};

std::optional<source>& current() {
    static std::optional<source> s;
    return s;
}

}  // namespace

records_from_file::records_from_file(std::string header, std::string file) {
    current() = source{std::move(header), std::move(file)};
}

records_from_file::~records_from_file() { current().reset(); }

void name_source() {
    if (const auto& s = current()) {
        kv_output::kv_to_out('t', 0, "\\\\n Header '", s->header, "' of file '", s->file,
                             "' holds token records that cannot be read.");
    }
}

[[noreturn]] void refuse_record(std::string_view caller, std::string_view text, std::string& errmes) {
    name_source();
    fixed::assign(errmes, text);
    termination::error_stop(caller, text, termination::reached_by_input);
}

[[noreturn]] void stop(std::string_view caller, std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, text, termination::internal_error);
}

std::string fetch(std::string_view caller, int32_t unit, int32_t dim, const token_records::records& array,
                  int32_t position, std::string& errmes) {
    std::string record(token_records::llrec, ' ');
    if (unit > 0) {
        mrgtrc(unit, position, record, errmes);
        return record;
    }
    // A damaged stream may end before the token it begins (a reference's arguments, the set
    // after an element, an integer's or an offset's second record): past its last record is the
    // input's fault. Positions start at 1 and only grow, so one below is the code's.
    if (position > dim) refuse_record(caller, "E-Token position outside the store", errmes);
    if (position < 1 || static_cast<std::size_t>(position) > array.size()) {
        stop(caller, "E-Token position outside the store", errmes);
    }
    return token_records::record_at(array, position);
}

}  // namespace token_reading
