// The closure-by-values item: the statement's words, the values file and the choice.
#include "closure/closure_values_item.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "files/open_file.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "har/labelled_reads.h"
#include "har/metadata_queries.h"
#include "textdata/hmd_parser.h"
#include "textdata/text_array_single.h"

namespace {

// One width serves the file word in the statement, the Command file's root and the name built from
// them.
constexpr std::size_t file_name_length = 512;

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes("ENINCF", text, termination::ordinary_error, errmes);
}

// The view points into word, so next() copies it into a new string before its local buffer goes
// away.
std::string_view trimmed(const std::string& word) {
    return std::string_view(word).substr(0, fixed::significant_length(word));
}

// A local message buffer keeps the comparison from touching the caller's errmes.
bool same_word(std::string_view a, std::string_view b) {
    std::string errmes = fixed::blanks(70);
    bool answer = false;
    icceq2(a, b, answer, errmes);
    return answer;
}

// The words of the item, read in turn from the statement.
class item_words {
public:
    // The position counts within the statement and starts just after the variable's name.
    item_words(int32_t cmdnum, int32_t position, std::string& errmes)
        : store_(kvcm::vars().store), cmdnum_(cmdnum), position_(position), errmes_(errmes) {}

    std::string next(std::size_t length = 256) {
        std::string word = fixed::blanks(length);
        // The position is handed over both as the place to start and as the one to update, so each
        // read carries on from the last. Calls to next() and expect() must therefore follow the
        // order of the words in the statement.
        cmgnwc(word, cmdnum_, position_, position_, 0, store_, errmes_);
        return std::string(trimmed(word));
    }
    void expect(std::string_view word) { cmexwd(word, position_, position_, 0, cmdnum_, store_, errmes_); }

    // The statement with the mark at the current position, then the message.
    [[noreturn]] void refuse(const std::string& message, std::string_view text) {
        // The sign of st marks a used statement, so abs() recovers its start, and adding position_
        // turns the place within the statement into one in the store.
        cmsep("sm", cmdnum_, std::abs(store_.st(cmdnum_)) + position_, store_, errmes_);
        kv_output::kv_to_out_1('t', 0, message);
        stop(text, errmes_);
    }

private:
    const kvcm::statement_store& store_;
    int32_t cmdnum_;
    int32_t position_;
    std::string& errmes_;
};

// What the item asks for.
struct request {
    char condition = ' ';  // 'z' zero, 'n' nonzero, 'P' positive, 'N' negative
    std::string file;
    std::string header;  // 4 characters; empty: a text file
};

char condition_code(std::string_view word) {
    if (same_word(word, "zero")) return 'z';
    if (same_word(word, "nonzero")) return 'n';
    if (same_word(word, "positive")) return 'P';
    if (same_word(word, "negative")) return 'N';
    return ' ';
}

request read_request(item_words& words) {
    request r;
    const std::string condition = words.next();
    r.condition = condition_code(condition);
    // A blank code is the one sign that the word was not recognised; past this test the condition
    // is one of the four codes, which chosen() relies on.
    if (r.condition == ' ') {
        words.refuse("\\\\n %% Expected 'zero', 'nonzero', 'positive' or\\\\n   'negative' but found '" + condition +
                         "'.",
                     "E-Expected zero/nonzero etc");
    }
    words.expect("value");
    words.expect("on");
    words.expect("file");
    r.file = words.next(file_name_length);
    const std::string after = words.next();
    if (same_word(after, "header")) {
        const std::string header = words.next();
        // The length test comes first because front() and back() need a non-empty word. It also
        // refuses a pair of quotes with nothing between them, since an empty header would later be
        // taken to mean a text file.
        if (header.size() <= 2 || header.front() != '"' || header.back() != '"') {
            words.refuse("\\\\n %% Expected header to be specified between \"\" but found " + header,
                         "E-Unexpected header");
        }
        const std::string inside = header.substr(1, header.size() - 2);
        // The limit of 6 is four characters plus the two quotes: "ABCD" has length 6 and passes,
        // "ABCDE" has length 7 and is refused.
        if (header.size() > 6) {
            words.refuse("\\\\n %% Headers are restricted to 4 characters but found header '" + inside + "'.",
                         "E-Header is too long");
        }
        // Shorter names are filled with blanks to four characters, so "AB" is looked up as AB and
        // two blanks.
        r.header = fixed::make(inside, 4);
        words.expect(";");
    } else if (after != ";") {
        // The word after the file name has already been read, so without "header" it must itself
        // be the closing ";".
        words.refuse("\\\\n %% Expected \"header\" or \";\" but found \"" + after + "\".",
                     "E-Expected \"header\" or \";\"");
    }
    return r;
}

// The file name with "<cmf>" standing for the Command file's root.
std::string file_name(const std::string& written, std::string& errmes) {
    bool cmrtok = false;
    std::string root = fixed::blanks(file_name_length);
    int32_t lroot = 0;
    mgcmrt(cmrtok, root, lroot, errmes);
    std::string name = fixed::make(written, file_name_length);
    kvreps("cmf", cmrtok, root, name, errmes);
    return std::string(fixed::trim(name));
}

// The number of values the file holds for the item: the header's, or the product of the
// text array's sizes (in 64 bits), the text file rewound for the read.
int64_t amount_of_data(int32_t unit, const request& r, size_array4& sizes, std::string& errmes) {
    char type = 'r';
    int32_t numdim = 0;
    // Sizes that are not set by the query count as 1 and leave the product unchanged.
    sizes.fill(1);
    if (!r.header.empty()) {
        int32_t total = 0;
        hahmd7(unit, r.header, true, true, true, 'r', type, numdim, sizes, total, errmes);
        return total;
    }
    txhmd2(unit, true, type, numdim, sizes, errmes);
    kvrew(unit, errmes);
    // The int64_t start value makes each multiplication 64-bit: sizes 100000 and 100000 give
    // 10000000000, which would overflow 32 bits.
    return std::accumulate(sizes.begin(), sizes.begin() + 7, int64_t{1}, std::multiplies<>());
}

// The values vector must already have room for all the data; the caller compares the amounts and
// sizes it first.
void read_values(int32_t unit, const request& r, const size_array4& sizes, std::vector<float>& values,
                 std::string& errmes) {
    if (r.header.empty()) {
        single_text_array::args a;
        a.acttp = "r";
        a.actun = unit;
        a.avch = "v";
        a.knosz = false;
        a.dvname = "DRVECT locally in ENINCF";
        a.vect = values;
        a.vectst = 1;
        for (std::size_t k = 0; k < a.n.size(); ++k) a.n[k] = sizes[k];
        a.datsep = ",";
        a.solnfl = false;
        a.neltx = true;
        a.usesei = false;
        a.report = true;
        bool doneok = false;
        rwr7tx(a, doneok, errmes);
        if (!doneok) stop("E-Error reading closure values file", errmes);
        return;
    }
    block_target target;
    target.readintosingle = true;
    target.singlearr = values;
    target.singlearrstpos = 1;
    block_shape shape;
    // The whole array is read: each dimension starts at 1 and takes as many entries as it has.
    for (std::size_t k = 0; k < shape.dimarray.size(); ++k) {
        shape.dimarray[k] = sizes[k];
        shape.stposarray[k] = 1;
        shape.hmtoreadarray[k] = sizes[k];
    }
    std::string lname = fixed::blanks(70);
    int32_t numdimonfile = 0;
    kvbas1_procedures::tphasetandeltinfo labels;
    kvbas1_procedures::tphabasicinfo basic;
    getv3hace(unit, r.header, target, shape, true, lname, numdimonfile, false, labels, basic, errmes);
}

bool chosen(char condition, float value) {
    switch (condition) {
        // Negative zero compares equal to 0.0f, so it counts as zero too. Each value meets exactly
        // one of 'z' and 'n'.
        case 'z': return value == 0.0f;
        case 'n': return !(value == 0.0f);  // a NaN is nonzero
        // A NaN is neither positive nor negative; the quiet comparisons leave the
        // floating-point flags as they were.
        case 'P': return std::isgreater(value, 0.0f);
        // Only 'N' gets here, because read_request refuses words without a code.
        default: return std::isless(value, 0.0f);
    }
}

}  // namespace

// The whole item is parsed before the file is opened, so a mistake in the wording is reported
// without touching the file. The amount of data is then checked before the values are read.
void closure_values_item(int32_t cmdnum, int32_t after_name, std::string_view vname, char kind,
                         const closure_tables::variable_table& table, int32_t mmcomp, std::string_view dname,
                         int32_t& v, std::vector<int32_t>& comps, std::string& errmes) {
    item_words words(cmdnum, after_name, errmes);
    words.expect("=");
    bool found = false;
    gicfd(vname, table.vnam, 1, table.nvar, found, v, errmes);
    if (!found) words.refuse(" \\\\n %% Unknown variable '" + std::string(vname) + "'.", "E-Unknown variable");
    const request r = read_request(words);

    // The echo setting is saved and switched off while the file is opened, then put back as it
    // was.
    bool echo = false;
    kveci(echo, errmes);
    kvseci(false, errmes);
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    bool openok = false;
    // An empty header selects a formatted text file here, and the same test steers the size query
    // and the read.
    opflpn(unit, file_name(r.file, errmes), "old", r.header.empty() ? "formatted" : "header", openok, errmes);
    if (!openok) stop("E-Closure values file not opened", errmes);
    kvseci(echo, errmes);

    size_array4 sizes{};
    const int64_t amount = amount_of_data(unit, r, sizes, errmes);
    const int32_t ncomp = table.size(v);
    // Only the total is compared, so a 3 by 4 array fits a variable with 12 components. The test
    // must come before the read because values is given exactly ncomp elements.
    if (amount != ncomp) {
        words.refuse("\\\\n Expected " + std::to_string(ncomp) + " values but found " + std::to_string(amount) + ".",
                     "E-Unexpected amount of data on closure values file");
    }
    std::vector<float> values(static_cast<std::size_t>(ncomp));
    read_values(unit, r, sizes, values, errmes);
    clseq(unit, "keep", errmes);
    kvunit("end", unit, errmes);

    // Components left in the caller's vector by an earlier item must not be mixed with these. For
    // the values 0, 2.5 and -1, "nonzero" gives 2 and 3, "positive" gives 2 and "negative" gives
    // 3.
    comps.clear();
    for (int32_t k = 1; k <= ncomp; ++k) {
        if (!chosen(r.condition, values[static_cast<std::size_t>(k - 1)])) continue;
        // The count is checked as it will be after the push, so the list cannot pass mmcomp
        // unnoticed.
        incpar(static_cast<int64_t>(comps.size()) + 1, mmcomp, dname, errmes);
        comps.push_back(k);
    }
    // An empty choice is not an error; the user is told and the caller gets an empty list.
    if (comps.empty()) {
        kv_output::kv_to_out('t', 0, "\\\\n (No components of '", fixed::trim(table.name(v)),
                             kind == 'x' ? "' set exogenous.)" : "' set endogenous.)");
    }
}
