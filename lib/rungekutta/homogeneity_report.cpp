/*
 * Prints headings and lines on the terminal and writes real tables to a report header file, for
 * both the equation test and the simulation check. open_report comes first and hands back a unit
 * and its description; put_table and put_detail then write to that unit, and closing and releasing
 * it is left to the caller. Both take values stored by columns and gather the names of the
 * dimensions into one list, where a dimension is found by the number of its first name, counted
 * from 1.
 */
#include "rungekutta/homogeneity_report.h"

#include <array>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "har/ha_info_records.h"
#include "har/put_routines.h"
#include "har/putheaders.h"

namespace homogeneity_report {

void say(const std::string& s) { kv_output::kv_to_out_1('t', 0, m_str::str(s)); }

// The counts become unsigned, so neither may be negative. The mark after the right-hand dashes
// makes the blank line.
void heading(int32_t left, std::string_view text, int32_t right) {
    say(std::string(static_cast<std::size_t>(left), '-') + std::string(text) +
        std::string(static_cast<std::size_t>(right), '-') + "\\\\n");
}

void unclassified(const std::vector<std::string>& names) {
    if (names.empty()) return;
    say("");
    heading(30, " Variables with unspecified VPQ Type ", 30);
    for (const std::string& n : names) say("    " + n);
    say("");
}

// The widths 16, 20 and 21 follow the rows that mghomot and mgthsim build: a 15 character name and
// a blank, a blank and 19 for the metric, then 10 + 1 + 10 for the counts. Change them together.
void table_rule() {
    say("    " + std::string(16, '-') + "|" + std::string(20, '-') + "|" + std::string(21, '-') + "|" +
        std::string(41, '-'));
}

int32_t open_report(const std::string& report_file, std::string_view routine, std::string& desc, std::string& errmes) {
    int32_t unit = 0;
    desc = "outfil";
    kvuni2("new", unit, desc, errmes);
    bool openok = false;
    opflpn(unit, report_file, "new", "header", openok, errmes);
    if (!openok) {
        error_text::stop_with_errmes(routine, "E-Could not open output HA file", termination::ordinary_error, errmes);
    }
    return unit;
}

void put_table(int32_t unit, const std::string& header, const std::string& csname, const std::string& lname,
               const std::vector<float>& values, int64_t rows, const std::vector<std::string>& rownames,
               const std::string& rowset, const std::vector<std::string>& colnames, const std::string& colset,
               std::string& errmes) {
    // The arrays have seven dimensions; the unused five are 1, and acdim tells put7re that two
    // count.
    const std::array<int64_t, 7> dims{rows, static_cast<int64_t>(colnames.size()), 1, 1, 1, 1, 1};
    const std::array<int64_t, 7> first{1, 1, 1, 1, 1, 1, 1};
    std::vector<std::string> names;
    // Row names go first and column names after them, which elad relies on: 3 rows put the first
    // column name at 4. rows must equal the number of rownames.
    for (const std::string& n : rownames) names.push_back(fixed::make(n, 12));
    for (const std::string& n : colnames) names.push_back(fixed::make(n, 12));
    const std::vector<std::string> sets{rowset, colset};
    const std::vector<int32_t> elno{0, 0};
    const std::vector<int32_t> elad{1, static_cast<int32_t>(rownames.size()) + 1};
    const std::string stelst = "kk";
    putheaders::put7re_args a;
    a.unitnr = unit;
    a.header = header;
    a.arr = values;
    a.dimarr = dims;
    a.stposarray = first;
    a.hmtowritearray = dims;
    a.acdim = 2;
    a.csname = csname;
    a.ddset = 2;
    a.stname = sets;
    a.stelst = stelst;
    a.elno = elno;
    a.elad = elad;
    a.mmel = static_cast<int32_t>(names.size());
    a.stel = names;
    const std::string l = fixed::make(lname, 70);
    a.lname = l;
    putheaders::put7re(a, errmes);
}

void put_detail(int32_t unit, const std::string& header, const std::string& csname, const std::string& lname,
                const std::vector<float>& values, const std::vector<header_sets::argument>& args,
                const std::vector<std::string>& colnames, const std::string& colset, std::string& errmes) {
    const std::size_t ndim = args.size() + 1;
    // The column set takes a dimension of its own, so at most max_args - 1 arguments fit; dims
    // below has just max_args places.
    if (ndim > static_cast<std::size_t>(kvbas1_procedures::max_args)) {
        error_text::stop_with_errmes("HOMOREPORT", "E-Too many dimensions for a header", termination::internal_error,
                                     errmes);
    }
    kvbas1_procedures::tphasetandeltinfo info;
    kvbas1_procedures::inithasetandeltinfo(info, errmes);
    info.coeffdimknown = true;
    info.coeffdim = static_cast<int32_t>(ndim);
    fixed::assign(info.csname, csname);
    info.setinfoknown = true;
    std::vector<std::string> names;
    std::vector<int64_t> dims(static_cast<std::size_t>(kvbas1_procedures::max_args), 1);
    // Fills dimension d and, when its element names are known, adds them to the common list. The
    // start is read before the names are appended: a known set of 2, an unknown set of 3 and then
    // 3 columns get 1, 0 and 3. An unknown set still has its size, only no element names.
    const auto add = [&](std::size_t d, const std::string& set, int64_t size, const std::vector<std::string>& elements) {
        dims[d] = size;
        fixed::assign(info.setnames[d], set);
        info.argstatus[d] = elements.empty() ? 'u' : 'k';
        info.argelad[d] = elements.empty() ? 0 : static_cast<int64_t>(names.size()) + 1;
        names.insert(names.end(), elements.begin(), elements.end());
    };
    for (std::size_t d = 0; d < args.size(); ++d) add(d, args[d].set, args[d].size, args[d].elements);
    // The columns come last because values holds one whole column after another, each covering all
    // the argument combinations.
    add(args.size(), colset, static_cast<int64_t>(colnames.size()), colnames);
    int32_t known = 0;
    for (std::size_t d = 0; d < ndim; ++d) known += info.argstatus[d] == 'k' ? 1 : 0;
    info.numsetargwitheltshere = known;
    info.numargwhichareelements = 0;
    constexpr int32_t length = 12;
    info.numstringsinstel = static_cast<int64_t>(names.size());
    info.lenstringsinstel = length;
    info.totalsizestel = static_cast<int64_t>(names.size()) * length;
    // stel is one run of characters with 12 to a name, so name k (from 0) starts at 12 * k, the
    // third at 24.
    info.stel.emplace(static_cast<std::size_t>(info.totalsizestel), ' ');
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string n = fixed::make(names[k], length);
        std::copy(n.begin(), n.end(), info.stel->begin() + static_cast<std::ptrdiff_t>(k * length));
    }
    std::string text(info.coeffplusargsasstring.size(), ' ');
    kvbas1_procedures::workoutcoeffplusargsasstring(info, text, errmes);
    info.coeffplusargsasstring = text;

    const std::vector<int64_t> first(static_cast<std::size_t>(kvbas1_procedures::max_args), 1);
    const std::string l = fixed::make(lname, 70);
    putheaders::putv3haess_args w;
    w.unitnr = unit;
    w.header = header;
    w.numdims = static_cast<int32_t>(ndim);
    w.dimarray = dims;
    w.writefromsingle = true;
    w.singlearr = values;
    w.writeassingle = true;
    w.stposarray = first;
    // Starting at 1 everywhere and writing the full dimensions puts out the whole table in one
    // call.
    w.hmtowritearray = dims;
    w.writse = true;
    // Only a pointer is passed, so info must stay alive until the write below returns.
    w.hsei = &info;
    w.lname = l;
    w.report = false;
    putv3haenossnc(w, errmes);
}

}  // namespace homogeneity_report
