// Strings of a text data array, one a line with the element label as a comment after them.
#include <algorithm>
#include <string>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "tables/element_names.h"
#include "textdata/hmd_lines.h"
#include "textdata/text_array_body_walk.h"

namespace {

constexpr int64_t line_length = 1024;

// The label text: element names where the set's names are known, else positions. Sets
// outside the tables show every position as a number.
std::string label_text(int32_t csdim, const std::array<int64_t, 15>& thisargposarray,
                       const std::array<int32_t, 15>& setnoarray, const printed_sets& sets, int64_t room,
                       std::string& errmes) {
    const auto n = static_cast<std::size_t>(std::clamp(csdim, 0, 15));
    std::vector<int32_t> argpos(n);
    std::vector<int32_t> argset(n);
    bool sets_in_tables = true;
    for (std::size_t d = 0; d < n; ++d) {
        argpos[d] = static_cast<int32_t>(thisargposarray[d]);
        argset[d] = setnoarray[d];
        sets_in_tables = sets_in_tables && setnoarray[d] >= 1 && setnoarray[d] <= sets.model->stelst.size();
    }
    static const std::vector<std::string> unknown_status{"u"};
    static const std::vector<int32_t> first_position{1};
    const std::vector<std::string>& stelst = sets_in_tables ? sets.model->stelst.store() : unknown_status;
    const std::vector<int32_t>& elad = sets_in_tables ? sets.model->stadd.store() : first_position;
    if (!sets_in_tables) std::fill(argset.begin(), argset.end(), 1);
    std::string chr(static_cast<std::size_t>(room), ' ');
    int32_t lchar = 0;
    kvatc3i4(csdim, argpos, true, argset, stelst, elad, sets.lenstringsinstel, sets.store->stel.store(), ":",
             false, false, {}, chr, lchar, errmes);
    return chr.substr(0, static_cast<std::size_t>(std::max(lchar, 0)));
}

}  // namespace

void wronestring(int32_t actun, int64_t thisstringnumber, std::span<const char> stringchararray, int32_t charstpos,
                 int32_t lenstringsinmemory, int32_t lenstringstoreadorwrite, int32_t csdim,
                 const std::array<int64_t, 15>& thisargposarray, const std::array<int32_t, 15>& setnoarray,
                 const printed_sets& sets, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WrOneString"};
    kv_callinfo::call_frame frame(name);
    const int64_t length = lenstringstoreadorwrite;
    const int64_t shown = std::min<int64_t>(lenstringsinmemory, length);
    const int64_t skip = (thisstringnumber - 1) * length + charstpos - 1;
    if (skip < 0) {
        error_text::stop_with_errmes("WrOneString", "E-Expect SkipPosCharArray at least 0",
                                     termination::internal_error, errmes);
    }
    if (skip + shown > static_cast<int64_t>(stringchararray.size())) {
        error_text::stop_with_errmes("WrOneString", "E-SizeStringCharArray problem", termination::internal_error,
                                     errmes);
    }
    // A "!" is written "!!", so that reading the value back does not take it for a comment.
    const std::string value = hmd_lines::escape_comment_marks(
        std::string_view(stringchararray.data() + skip, static_cast<std::size_t>(std::max<int64_t>(shown, 0))));
    // The field keeps its length unless doubled marks widen it.
    const int64_t field = std::max(length, static_cast<int64_t>(value.size()));
    std::string line(static_cast<std::size_t>(std::max(line_length, field)), ' ');
    line.replace(0, value.size(), value);
    // The mark stands two blanks after the field while the line has a column for it; the
    // label follows where room is left.
    if (field < line_length - 2) line.replace(static_cast<std::size_t>(field + 2), 1, "!");
    const int64_t room = line_length - 5 - field;
    if (room > 0) {
        const std::string label = label_text(csdim, thisargposarray, setnoarray, sets, room, errmes);
        line.replace(static_cast<std::size_t>(field + 5), label.size(), label);
    }
    kv_output::kv_to_out_1('u', actun, m_str::str(fixed::trim(line)));
}

void body_write_string(body_walk& walk, int64_t number, std::string& errmes) {
    const text_body_values& v = walk.values;
    wronestring(walk.layout.actun, number, v.chararray, v.charstpos, v.lenstringsinmemory, v.lenstringstoreadorwrite,
                walk.layout.csdim, walk.thisargposarray, walk.layout.setnoarray, walk.layout.sets, errmes);
}
