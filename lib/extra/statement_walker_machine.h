// The state machine of the statement walker, shared by its two source files: tokens are
// read one by one, operands are stacked, and operators are held back until an operator
// of a weaker precedence (or the end of a construct) arrives.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "extra/statement_walker.h"
#include "extra/statement_walker_search.h"
#include "extra/token_readers.h"
#include "extra/token_reading.h"
#include "statements/statement_text.h"

namespace statement_walker {

constexpr int32_t text_capacity = 24;
constexpr int32_t mapping_capacity = 100;

inline bool one_of(std::string_view x, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), x) != set.end();
}

inline void say(const std::string& line) { kv_output::kv_to_out_1('t', 0, line); }

class walker {
public:
    walker(const walk_request& rq, walk_result& res, std::string& errmes)
        : rq_(rq), res_(res), errmes_(errmes), ref_(mapping_capacity, "DSTMAP local to MRRWOV"),
          tables_(token_readers::run_time_tables()) {}

    void run();

private:
    enum class step { next, again, finished };

    [[noreturn]] void stop(std::string_view text) {
        statement_text::fatal("MRRWOV2", text, termination::internal_error, errmes_);
    }
    // A record the walk cannot take, as a damaged file gives it (token_reading::refuse_record).
    [[noreturn]] void refuse(std::string_view text) { token_reading::refuse_record("MRRWOV2", text, errmes_); }
    bool failed() const { return fixed::begins_with(errmes_, 'E'); }
    bool formula_like() const { return isfm_ || isud_ || isbs_; }

    bool enter();
    void copy_stream();
    step handle();
    step begin();
    step quantifiers();
    step operand_expected();
    step operand(std::string_view type);
    step operator_expected();
    bool reduce();
    step construct_end();
    step end_of_statement(bool copied_whole);
    step in_function();
    bool push_operator_token();
    void push_vsum_index();

    const walk_request& rq_;
    walk_result& res_;
    std::string& errmes_;
    token_readers::reference ref_;
    token_readers::expression_tables tables_;
    statement_walker::arithmetic_search search_;
    token_records::records stream_;  // the statement, apart from the value area

    bool iseq_ = false, isud_ = false, isfm_ = false, isbs_ = false, issm_ = false;
    int32_t state_ = -1, pstate_ = -1;
    bool lhsnxt_ = false, assnxt_ = false, finexp_ = false;
    int32_t neall_ = 0, nvsum_ = 0, localtpinsk_ = 0, leqexp_ = 0;
    int32_t in_test_start_ = 0;  // first record of the index of an IN test

    // The token just read.
    int32_t stpos_ = 0, nxtpos_ = 0;
    std::string tktp_ = "  ", tkop_ = std::string(6, ' '), chr_ = std::string(text_capacity, ' ');
    std::string op_;  // tkop_ trimmed
    int32_t tkint_ = 0, tkos_ = 0, lchar_ = 0;
};


}  // namespace statement_walker
