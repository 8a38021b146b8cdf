// Row labels and value lines of the printed tables.
#include "textdata/printed_tables_lines.h"

#include <algorithm>
#include <cmath>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/text_fields.h"

namespace {

// Builds the text lines of a printed table: a fixed-width row label, then the values of one row in
// equal columns. wr2drs makes the label, using the two lookup functions for element names, and
// wr2d1r places the values after the label it is given and writes the line. The widths here tie
// the two together, since the label and all value columns must fit into one line buffer.
constexpr std::size_t label_width = 17;
constexpr std::size_t line_width = 200;

// 10 to the power k, in single precision as the thresholds are.
float power_of_ten(int k) {
    // k may be negative, when the decimals take up the whole value width; the second loop then
    // divides.
    float p = 1.0f;
    for (int i = 0; i < k; ++i) p *= 10.0f;
    for (int i = 0; i > k; --i) p /= 10.0f;
    return p;
}

}  // namespace

// The result has 12 characters in each case, and is blank for a set or store position out of
// range. A set whose first element is at 41 has its third element at 41 + 3 - 1 = 43.
std::string printed_element_name(const printed_sets& sets, int32_t set, int64_t k) {
    if (set < 1 || set > sets.model->stadd.size()) return fixed::blanks(12);
    const int64_t at = sets.model->stadd(set) + k - 1;
    const auto& stel = sets.store->stel;
    const std::string name = at >= 1 && at <= stel.size() ? stel(at) : std::string();
    return fixed::make(name, 12);
}

// A set number outside the status table counts as unknown, so callers fall back to plain numbers.
bool printed_names_known(const printed_sets& sets, int32_t set) {
    return set >= 1 && set <= sets.model->stelst.size() && fixed::trim(sets.model->stelst(set)) == "k";
}

void wr2drs(std::string& rowst, int32_t rowint, int32_t stn1, int32_t eln1, bool usesei, const printed_sets& sets,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"WR2DRS"};
    kv_callinfo::call_frame frame(name);
    if (rowint <= 0) {
        fixed::assign(errmes, "E-ROWINT problem");
        termination::error_stop("WR2DRS", "E-ROWINT problem", termination::internal_error);
    }
    rowst.assign(label_width, ' ');
    // Names are used only if no single element is fixed for the rows (eln1 is 0), because the row
    // number then serves as the element number.
    if (usesei && stn1 > 0 && eln1 == 0 && printed_names_known(sets, stn1)) {
        const std::string digits = std::to_string(rowint);
        // The number is right-aligned in at least three characters after one blank: row 7 puts its
        // digit at index 3 and the name at index 5 with 12 characters. Row 1234 widens the number
        // to four and leaves 11 for the name, so the label keeps its 17 characters.
        const std::size_t n = std::max<std::size_t>(digits.size(), 3);
        rowst.replace(1 + n - digits.size(), digits.size(), digits);
        std::string field(label_width - n - 2, ' ');
        kvptcs("l", printed_element_name(sets, stn1, rowint), field, errmes);
        rowst.replace(n + 2, field.size(), field);
    } else {
        const std::string number = fortran_format::format_int("I5", rowint);
        rowst.replace(5, number.size(), number);
    }
}

// The values span of the kind named by dtype must hold at least nval entries.
void wr2d1r(int32_t lout, int32_t ndec, int32_t valwid, std::string_view rowst, const row_values& values,
            int32_t nval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WR2D1R"};
    kv_callinfo::call_frame frame(name);
    auto stop = [&](std::string_view text) {
        fixed::assign(errmes, text);
        termination::error_stop("WR2D1R", text, termination::internal_error);
    };
    if (valwid > 39) return stop("E-VALWID problem");
    const char dtype = values.dtype;
    if (dtype != 'r' && dtype != 'd' && dtype != 'i') return stop(std::string("E-Unexpected DTYPE: ") + dtype);
    // Bounds for the fixed form: width 9 with 3 decimals gives fmax 99999, fmin about -9999.9 and
    // maxsmallpos about 0.0003. The negative bound is a tenth of the positive one because the
    // minus sign takes a character; below maxsmallpos the fixed form would show few or no
    // significant digits.
    const float fmax = power_of_ten(valwid - ndec - 1) - 1.0f;
    const float fmin = -(0.1f * fmax);
    const float maxsmallpos = 3.0f * (10.0f / fmax);
    const std::string width = std::to_string(valwid);
    // Decimals 0 have no general form; the general form then shows one significant digit.
    const std::string fixed_form = "F" + width + "." + std::to_string(ndec);
    const std::string general_form = "G" + width + "." + std::to_string(std::max(ndec, 1));

    std::string tmplin = fixed::make(rowst, line_width);
    std::size_t p = rowst.size();
    const auto w = static_cast<std::size_t>(std::max(valwid, 0));
    for (int32_t k = 0; k < nval; ++k) {
        std::string valch;
        bool zero = false;
        try {
            if (dtype == 'i') {
                // The integer form ignores valwid and fills 11 characters, so integer data needs a
                // valwid of at least 11 to pass the width check below.
                valch = fortran_format::format_int("I11", values.ival[static_cast<std::size_t>(k)]);
            } else {
                const double x = dtype == 'r' ? values.rval[static_cast<std::size_t>(k)]
                                              : values.dval[static_cast<std::size_t>(k)];
                const bool general = x >= fmax || x <= fmin || std::abs(x) <= maxsmallpos;
                const std::string& form = general ? general_form : fixed_form;
                valch = dtype == 'r' ? fortran_format::format_real(form, values.rval[static_cast<std::size_t>(k)])
                                     : fortran_format::format_real(form, x);
                zero = x == 0.0;
            }
        } catch (const fortran_format::format_error&) {
            // A failed format is turned into an empty text, which the next check reports the same
            // way as a value that is too wide.
            valch.clear();
        }
        if (valch.size() > w || valch.empty()) {
            fixed::assign(errmes, "E-INTERNAL WRITE ERROR");
            termination::error_stop("WR2D1R", "E-INTERNAL WRITE ERROR", termination::internal_write_error);
        }
        // The extra character separates the columns and can also take the zero mark below.
        valch.resize(w + 1, ' ');
        if (zero) {
            // t is the length up to the last non-blank character, as the general form can leave
            // blanks after the digits.
            const std::size_t t = std::max<std::size_t>(fixed::trimmed_length(std::string_view(valch).substr(0, w)), 1);
            // Marks an exact zero, to tell it from a small value that prints as zeros: with
            // decimals the last 0 becomes a star, as in "0.00*"; without decimals the star follows
            // the text, possibly in the separator column. Integer zeros are not marked.
            if (ndec > 0) {
                if (valch[t - 1] != '0') return stop("E-Expect 0");
                valch[t - 1] = '*';
            } else {
                if (valch[t] != ' ') return stop("E-Expect blank");
                valch[t] = '*';
            }
        }
        // The last character written is at index p + w, so 199 is the limit of the 200-character
        // buffer. A 17-character label with width 9 leaves room for 18 values; the caller must
        // split longer rows.
        if (p + w > 199) return stop("E-TMPLIN too short");
        tmplin.replace(p, w + 1, valch);
        p += w + 1;
    }
    kv_output::kv_to_out_1('u', lout, std::string(fixed::trim(tmplin)));
}
