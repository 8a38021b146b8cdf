#include "textdata/hmd_parser.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/numbers_text.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/word_scanning.h"
#include "manual/kvmanref.h"
#include "textdata/hmd_lines.h"
#include "textdata/text_type_checks.h"

namespace {

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

constexpr int32_t max_sizes = 12;
constexpr std::size_t max_reason = 128;
constexpr char quote = '"';

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

bool keyword(std::string_view word, std::string_view key) {
    return word.size() == key.size() && std::equal(word.begin(), word.end(), key.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// One "how much data" statement being read: the parse state of its words over its lines.
class hmd_statement {
public:
    hmd_statement(int32_t actun, bool knowtp, char& dattp, std::string& dftopt, hmd_found& found, std::string& errmes)
        : actun_(actun), knowtp_(knowtp), dattp_(dattp), dftopt_(dftopt), f_(found), errmes_(errmes) {}

    void run();

private:
    enum class expect { nothing, header, lname, length, length_value, coefficient_name };

    // The next word of the statement; false when the parse has ended (end of file or failure).
    bool next_word(std::string_view& word);
    bool read_line();
    // Handles one word; false when the statement has ended.
    bool handle(std::string_view word);
    bool quoted_string(std::string_view word);
    bool argument_list();
    bool finish();
    bool type_matches(char tp);
    void set_order(std::string_view order);

    // Failures: a syntax reason with the help text, a message alone, or the common end.
    bool syntax(std::string_view reason);
    bool alone(std::string_view message);
    bool fail();

    int32_t actun_;
    bool knowtp_;
    char& dattp_;
    std::string& dftopt_;
    hmd_found& f_;
    std::string& errmes_;

    hmd_lines::text_line line_;
    int32_t position_ = 1;
    expect expect_ = expect::nothing;
    bool type_given_ = false;
    bool order_given_ = false;
    bool string_given_ = false;
    bool coefficient_given_ = false;
    bool coefficient_named_ = false;
};

void hmd_statement::run() {
    f_.dimsz.fill(1);
    f_.numdim = 0;
    f_.imeof = true;
    f_.isok = true;
    f_.lengthstrings = 0;
    f_.hdfnd = f_.lnfnd = f_.cffnd = f_.argfound = false;
    fixed::assign(f_.header, "");
    fixed::assign(f_.lname, "");
    fixed::assign(f_.argstring, "");
    line_.newlen = 0;
    std::string_view word;
    while (next_word(word)) {
        if (!handle(word)) return;
    }
}

bool hmd_statement::read_line() {
    int32_t iostat = 0;
    switch (hmd_lines::read_text_line(actun_, line_, iostat)) {
        case hmd_lines::line_status::read_error:
            return alone("\\\\n  There was an error reading data from a text file.");
        case hmd_lines::line_status::end_of_file:
            if (f_.imeof) return false;
            return alone("\\\\n  End of file reached unexpectedly while reading data from a text file.");
        case hmd_lines::line_status::ok:
            break;
    }
    position_ = 1;
    if (line_.control_count > 0) {
        kv_output::kv_to_out('t', 0, "\\\\n ?? The \"how much data\" line contains ",
                             m_str::str_from_int(line_.control_count),
                             " control characters.\\\\n %%WARNING. Is this really a text file (or perhaps a binary "
                             "file)?\\\\n");
        termination::kvwrn("in", 1);
        fixed::assign(errmes_, "W-Is this really a text file?");
    }
    if (line_.too_long()) {
        say("\\\\n " + std::string(fixed::trim(line_.significant())));
        say("\\\\n %% Unable to read the file since the \\\\n above line from the file has more than 500 "
            "characters.\\\\n  Please modify the file to break this line into shorter lines.");
        return fail();
    }
    return true;
}

bool hmd_statement::next_word(std::string_view& word) {
    for (;;) {
        if (position_ > line_.newlen) {
            if (!read_line()) return false;
            continue;
        }
        std::string_view separators = ";,";
        if (expect_ == expect::coefficient_name) separators = "(;";
        else if (coefficient_named_) separators = "();";
        bool found = false;
        int32_t start = 0;
        int32_t end = 0;
        std::string scan_errmes;
        kvgnw2(line_.significant(), position_, true, separators, found, start, end, scan_errmes);
        if (!found) {
            position_ = line_.newlen + 1;
            continue;
        }
        position_ = end + 1;
        f_.imeof = false;
        word = line_.significant().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1));
        if (word != ",") return true;
    }
}

bool hmd_statement::handle(std::string_view word) {
    if (expect_ == expect::header || expect_ == expect::lname) return quoted_string(word);
    if (expect_ == expect::length) {
        if (!keyword(word, "length")) return syntax("expecting 'length'");
        expect_ = expect::length_value;
        return true;
    }
    bool isint = false;
    int32_t value = 0;
    std::string scratch;
    kvctip(word, isint, value, scratch);
    if (expect_ == expect::length_value) {
        if (!isint) return syntax("expecting integer to indicate length of each string");
        f_.lengthstrings = value;
        expect_ = expect::nothing;
        return true;
    }
    if (word == ";") return finish();
    if (keyword(word, "strings") || keyword(word, "string")) {
        if (type_given_) return syntax("Type already specified in character case");
        if (!type_matches('c')) return fail();
        type_given_ = true;
        if (f_.numdim == 0) return syntax("no sizes were specified");
        expect_ = expect::length;
        return true;
    }
    if (isint) {
        if (type_given_ || order_given_ || string_given_)
            return syntax("found an integer after one of order, type etc was specified");
        if (++f_.numdim > max_sizes) return syntax("found more than " + std::to_string(max_sizes) + " sizes");
        f_.dimsz[static_cast<std::size_t>(f_.numdim - 1)] = value;
        return true;
    }
    if (keyword(word, "real") || keyword(word, "integer")) {
        if (type_given_) return syntax("type was specified twice");
        if (!type_matches(keyword(word, "real") ? 'r' : 'i')) return fail();
        type_given_ = true;
        return true;
    }
    for (const auto& [key, code] : {std::pair<std::string_view, std::string_view>{"col_order", "col"},
                                    {"row_order", "row"}, {"spreadsheet", "sso"}}) {
        if (!keyword(word, key)) continue;
        if (order_given_) return syntax("order found specified twice");
        set_order(code);
        order_given_ = true;
        return true;
    }
    if (keyword(word, "header") || keyword(word, "longname")) {
        expect_ = keyword(word, "header") ? expect::header : expect::lname;
        return true;
    }
    if (keyword(word, "coefficient")) {
        coefficient_given_ = true;
        expect_ = expect::coefficient_name;
        return true;
    }
    if (expect_ == expect::coefficient_name) {
        fixed::assign(f_.csname, word);
        f_.cffnd = true;
        coefficient_named_ = true;
        expect_ = expect::nothing;
        return true;
    }
    if (!coefficient_named_) return syntax("encountered unexpected word '" + std::string(word) + "'");
    if (word == "(") return argument_list();
    return true;
}

bool hmd_statement::quoted_string(std::string_view word) {
    if (word.front() != quote) return syntax("was expecting " + std::string(1, quote));
    const std::string_view text = fixed::trim(line_.significant());
    const std::size_t open = static_cast<std::size_t>(position_ - 1) - word.size();
    const std::size_t close = text.find(quote, open + 1);
    if (open + 1 >= text.size() || close == std::string_view::npos)
        return syntax("was expecting closing " + std::string(1, quote));
    if (close == open + 1) return syntax("did not expect two adjacent " + std::string(1, quote));
    const std::string_view inner = text.substr(open + 1, close - open - 1);
    if (expect_ == expect::header) {
        if (inner.size() > f_.header.size())
            return syntax("found header name with more than " + std::to_string(f_.header.size()) + " characters");
        fixed::assign(f_.header, inner);
        f_.hdfnd = true;
    } else {
        if (std::max<std::size_t>(fixed::trimmed_length(inner), 1) > f_.lname.size())
            return syntax("found a long name with more than " + std::to_string(f_.lname.size()) + " characters");
        fixed::assign(f_.lname, inner);
        f_.lnfnd = true;
    }
    string_given_ = true;
    expect_ = expect::nothing;
    position_ = static_cast<int32_t>(close) + 2;
    return true;
}

bool hmd_statement::argument_list() {
    const std::string_view text = fixed::trim(line_.significant());
    const std::size_t open = static_cast<std::size_t>(position_ - 2);
    const std::size_t close = text.find(')', open + 1);
    if (open + 1 >= text.size() || close == std::string_view::npos) return alone(" Expecting closing )");
    if (close == open + 1) return alone(" Did not expect adjacent brackets ()");
    fixed::assign(f_.argstring, text.substr(open, close - open + 1));
    f_.argfound = true;
    position_ = static_cast<int32_t>(close) + 2;
    say("\\\\n Coefficient = " + std::string(fixed::trim(f_.csname)) + " " + std::string(fixed::trim(f_.argstring)) +
        ". ");
    return true;
}

bool hmd_statement::finish() {
    if (!type_given_) {
        if (!type_matches('r')) return fail();
    }
    if (!order_given_) set_order("row");
    if (f_.numdim == 0) return syntax("no sizes were specified");
    if (coefficient_given_ && !coefficient_named_) return syntax("no coefficient name was specified");
    return false;
}

bool hmd_statement::type_matches(char tp) {
    if (!knowtp_) {
        dattp_ = tp;
        return true;
    }
    bool dtok = false;
    kvcdt(dattp_, tp, dtok, errmes_);
    return dtok;
}

void hmd_statement::set_order(std::string_view order) {
    if (!dftopt_.empty()) fixed::assign(dftopt_, order);
}

bool hmd_statement::syntax(std::string_view reason) {
    const bool strings = dattp_ == 'c';
    const bool numbers = dattp_ == 'r' || dattp_ == 'i';
    if (!strings) {
        say(" For real or integer data, the expected format is\\\\n   <sizes>  <type>  <order>  <header>  <longname> "
            "; \\\\n  where <sizes> is a list of 1 to 7 positive integers,");
        say("        <type> is either 'real' or 'integer', and\\\\n        <order> is either 'row_order', 'col_order' "
            "or 'spreadsheet'.");
    }
    if (!numbers) {
        say(" For character string data, the expected format is\\\\n   <n1>  strings length <n2>  <header> <longname> "
            "; \\\\n       where <n1> and <n2> are positive integers specifying respectively");
        say("     the number of strings and the length of each string.");
    }
    say("  <header> and <longname> are optional.\\\\n They take the form HEADER \"....\" and LONGNAME \".....\" "
        "respectively.");
    say(" In all cases a semicolon ';' is required at the end.");
    say(" The documentation has syntax details and examples.");
    std::string scratch;
    kvmanref::manreftt("kvd4.6", "See chapter 6 of KORVINE document KVD-4.", scratch);
    say("\\\\n  When reading \"amount of data\" information from a text file,\\\\n  " +
        std::string(fixed::trim(reason.substr(0, max_reason))) + ".");
    return fail();
}

bool hmd_statement::alone(std::string_view message) {
    say(message);
    return fail();
}

bool hmd_statement::fail() {
    say("Line: " + std::string(fixed::trim(line_.significant())) + " \\\\n");
    f_.isok = false;
    if (!knowtp_) dattp_ = 'x';
    set_order("xxx");
    bool recovery = false;
    kvrec(recovery, errmes_);
    if (!recovery)
        error_text::stop_with_errmes("TXHMDF2", "E-Unexpected input in non-recovery mode",
                                     termination::ordinary_error, errmes_);
    return false;
}

}  // namespace

void txhmdf2(int32_t actun, bool knowtp, char& dattp, std::string& dftopt, hmd_found& found, bool cfchk,
             std::string& errmes) {
    static const routine_name name{"TXHMDF2"};
    call_frame frame(name);
    if (actun == 0)
        return error_text::stop_with_errmes("TXHMDF2", "E-Unexpected ACTUN", termination::internal_error, errmes);
    if (cfchk)
        return error_text::stop_with_errmes("TXHMDF2", "E-Unexpected CFCHK", termination::internal_error, errmes);
    hmd_statement(actun, knowtp, dattp, dftopt, found, errmes).run();
}

void txhmdf(int32_t actun, bool knowtp, char& dattp, std::string& dftopt, hmd_found& found, bool cfchk,
            std::string& errmes) {
    static const routine_name name{"TXHMDF"};
    call_frame frame(name);
    if (cfchk)
        return error_text::stop_with_errmes("TXHMDF", "E-Expect to call TXHMDF2 directly when CFCHK is true",
                                            termination::internal_error, errmes);
    txhmdf2(actun, knowtp, dattp, dftopt, found, false, errmes);
}

void txhmd2(int32_t flun, bool knowtp, char& dattp, int32_t& numdim, size_array4& dimsz, std::string& errmes) {
    static const routine_name name{"TXHMD2"};
    call_frame frame(name);
    constexpr std::size_t text_length = 80;
    hmd_found found(text_length, text_length, text_length);
    std::string dftopt(3, ' ');
    txhmdf(flun, knowtp, dattp, dftopt, found, false, errmes);
    if (found.imeof || !found.isok)
        return error_text::stop_with_errmes("TXHMD2", "E-Error reading how much data is on text file",
                                            termination::ordinary_error, errmes);
    numdim = found.numdim;
    dimsz = found.dimsz;
}
