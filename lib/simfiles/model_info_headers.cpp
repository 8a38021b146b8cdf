/*
 * Writes the tables that describe variables and equation blocks to an open unit, in either of two
 * file styles. Each public routine makes a local header_writer, which checks the style once and
 * then sends integer and text tables to the matching output calls, so the routines hardly need to
 * know the style. Where argument sets are written, their number is first summed from the
 * per-object counts and checked against the array, before any header goes out. Errors found here
 * end the run through error_text or stop_on_write_failure and are not returned to the caller.
 */
#include "simfiles/model_info_headers.h"

#include <numeric>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "files/io_failures.h"
#include "har/put_routines.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"

namespace {

// Passed with the block records of the "4b" style. The "ha" calls do not use it.
constexpr std::string_view block_id = "    ";

// One style's writer of the headers of a routine.
class header_writer {
public:
    // The style is settled here, so the other methods need only look at ha_. Calling internal from
    // the body is allowed because caller_ and errmes_ are already set by then.
    header_writer(std::string_view caller, int32_t unit, std::string_view writetype, std::string& errmes)
        : caller_(caller), unit_(unit), ha_(writetype == "ha"), errmes_(errmes) {
        if (!ha_ && writetype != "4b") internal("E-Unexpected WriteType:" + std::string(writetype));
    }
    bool ha() const { return ha_; }

    [[noreturn]] void internal(const std::string& text) {
        error_text::stop_with_errmes(caller_, text, termination::internal_error, errmes_);
    }

    // Writes the first n entries of v, which in "ha" style is described as a table of v.size()
    // rows and one column. The long name goes out only in that style; "4b" files carry just the
    // tag and the numbers.
    void ints(std::string_view header, std::string_view lname, std::span<const int32_t> v, int32_t n) {
        if (ha_) {
            putiv(unit_, header, v, static_cast<int32_t>(v.size()), 1, n, 1, fixed::make(lname, 70), errmes_);
            return;
        }
        tag(header);
        wr1i1b(unit_, v, 1, n, constant("mmrli"), block_id, errmes_);
    }
    // The text counterpart of ints; length is the number of characters each entry takes in the
    // file.
    void texts(std::string_view header, std::string_view lname, std::span<const std::string> v, int32_t n,
               int32_t length) {
        if (ha_) {
            putcv(unit_, header, v, static_cast<int32_t>(v.size()), 1, n, length, fixed::make(lname, 70), errmes_);
            return;
        }
        tag(header);
        wr1c1b(unit_, v, length, 1, n, constant("mmrlch"), block_id, errmes_);
    }

private:
    // The tag is a record of its own and has to come before the block records it names. The padded
    // copy is kept in a local because the write call is given only a view of its bytes.
    void tag(std::string_view header) {
        const std::string t = fixed::make(header, 4);
        if (const int32_t ios = sequential_blocks::write_next_record(unit_, {std::as_bytes(std::span(t))}); ios != 0) {
            stop_on_write_failure(caller_, "E-Write error", ios, unit_, errmes_);
        }
    }
    int32_t constant(std::string_view key) {
        int32_t value = 0;
        kvbnf1(key, value, errmes_);
        return value;
    }

    // A view and, below, a reference: the writer must not outlive the caller's name or errmes. The
    // routines here keep to this by making it a local and passing a literal name.
    std::string_view caller_;
    int32_t unit_;
    bool ha_;
    std::string& errmes_;
};

// The arguments of all objects, one after another: their count, which must fit the array.
int32_t argument_count(std::string_view caller, int32_t n, std::span<const int32_t> nind, int32_t dim,
                       std::string_view report, std::string& errmes) {
    // Summed in 64 bits so that large counts cannot wrap and slip past the test. Counts 2, 0, 3
    // give 5, which passes with dim 5 and stops the run with dim 4. Once it is known not to exceed
    // dim, the total fits 32 bits again. nind must hold at least n entries.
    const int64_t total = std::accumulate(nind.begin(), nind.begin() + n, int64_t{0});
    if (dim < total) error_text::stop_with_errmes(caller, report, termination::ordinary_error, errmes);
    return static_cast<int32_t>(total);
}

}  // namespace

void wrvcal(int32_t lunit, std::string_view writetype, std::string_view whichvar, int32_t numvc,
            std::span<const int32_t> vcnind, int32_t dvcstn, std::span<const int32_t> vcstn,
            std::span<const std::string> vclb, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRVCAL"};
    kv_callinfo::call_frame frame(name);
    header_writer w("WRVCAL", lunit, writetype, errmes);
    std::string description;
    // whichvar only affects the long names, so it is looked at, and a bad value rejected, in "ha"
    // style alone. "?" is accepted and leaves the description empty.
    if (w.ha()) {
        if (whichvar == "c") {
            description = "(condensed only)";
        } else if (whichvar == "b") {
            description = "(condensed+backsolved)";
        } else if (whichvar != "?") {
            w.internal("E-Unexpected WhichVar:" + std::string(whichvar));
        }
    }
    // Worked out before the first header, so a table that does not fit stops the run with none of
    // the three written.
    const int32_t nvcstn = argument_count("WRVCAL", numvc, vcnind, dvcstn, "DVCSTN < NVCSTN", errmes);
    w.ints("VCNA", "VCNIND - number of arguments for variables " + description, vcnind, numvc);
    w.ints("VCAR", "VCSTN - arguments for variables " + description, vcstn, nvcstn);
    w.texts("VCLB", "VCLB - labelling information for variables " + description, vclb, numvc, 80);
}

void wrvcst(int32_t wrunit, std::string_view writetype, int32_t numbvc, std::span<const std::string> vcstat,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRVCST"};
    kv_callinfo::call_frame frame(name);
    header_writer w("WRVCST", wrunit, writetype, errmes);
    w.texts("VCST", "VCSTAT(NUMBVC) c=condensed b=backsolved [condensed+backsolve var only]", vcstat, numbvc, 1);
}

void wrvctp(int32_t wrunit, std::string_view writetype, std::string_view whichvar, int32_t numbvc,
            std::span<const std::string> bvctp, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRVCTP"};
    kv_callinfo::call_frame frame(name);
    header_writer w("WRVCTP", wrunit, writetype, errmes);
    // The "4b" style has neither a long name nor an echo to silence, so it leaves before whichvar
    // is checked.
    if (!w.ha()) return w.texts("VCTP", "", bvctp, numbvc, 1);
    std::string_view lname;
    if (whichvar == "c") {
        lname = "CVCTP(NUMCVC) p=%-change, c=change [condensed var only]";
    } else if (whichvar == "b") {
        lname = "BVCTP(NUMBVC) p=%-change, c=change [condensed+backsolved var only]";
    } else if (whichvar == "?") {
        lname = "VCTP(NUMVC) p=%-change, c=change";
    } else {
        w.internal("E-Unexpected WhichVar:" + std::string(whichvar));
    }
    std::string echo(5, ' ');
    // The current setting is read before echo is switched off and put back after the write, so
    // later headers echo as they did before. It comes back in a blank-padded field of five
    // characters, hence the trim.
    kveha(echo, errmes);
    kvseha("off", errmes);
    w.texts("VCTP", lname, bvctp, numbvc, 1);
    kvseha(fixed::trim(echo), errmes);
}

void wreqi(int32_t lunit, std::string_view writetype, int32_t numeq, std::span<const std::string> eqnam,
           std::span<const int32_t> eqsz, std::span<const int32_t> eqnind, int32_t deqstn,
           std::span<const int32_t> eqstn, std::span<const std::string> eqlb, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WREQI"};
    kv_callinfo::call_frame frame(name);
    const int32_t neqstn = argument_count("WREQI", numeq, eqnind, deqstn, "DEQSTN < NEQSTN", errmes);
    header_writer w("WREQI", lunit, writetype, errmes);
    w.texts("EQNM", "Equation block names", eqnam, numeq, 20);
    w.ints("EQSZ", "Number of equations in each block", eqsz, numeq);
    w.ints("EQNA", "Number of all quantifiers in each equation block", eqnind, numeq);
    // The sets of all blocks lie end to end, so this table has neqstn entries and not numeq. With
    // EQNA counts 2 and 3 the second block's sets are entries 3 to 5, which cannot be found
    // without EQNA.
    w.ints("EQAR", "Set numbers equation block quantifiers range over", eqstn, neqstn);
    w.texts("EQLB", "Equation block labelling information", eqlb, numeq, 80);
}
