#include "files/file_suffixes.h"

#include <array>
#include <utility>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"

namespace {

// Codeword and suffix, in the table's order.
constexpr std::array<std::pair<std::string_view, std::string_view>, 46> suffixes{{
    {"sln", ".sl4"}, {"eq", ".eq4"},   {"env", ".en4"}, {"lu", ".lu4"},  {"rhs", ".rh4"}, {"lhs", ".lh4"},
    {"sbt", ".sbt"}, {"stp", ".st4"},  {"smd", ".d4t"}, {"luvemo_print", ".pi5"},
    {"cpp", ".cpp"},  // source file of a generated program
    {"cdc", ".mrc"}, {"cds", ".mr7"},  {"csw", ".mr8"}, {"cmw", ".mrm"}, {"axs", ".axs"}, {"axt", ".axt"},
    {"pvs", ".pvs"}, {"pvt", ".pvt"},  {"exs", ".exs"}, {"log", ".log"}, {"mir", ".mir"}, {"inf", ".inf"},
    {"rec", ".mrr"}, {"inr", ".mr0"},  {"tbl", ".mrt"}, {"elt", ".mre"}, {"cve", ".mr5"}, {"cnw", ".mr3"},
    {"bcv", ".bcv"}, {"cwk", ".cwk"},  {"swk", ".swk"}, {"pwk", ".pwk"}, {"ewk", ".ewk"}, {"uwk", ".uwk"},
    {"dwk", ".dwk"}, {"iwk", ".iwk"},  {"xac", ".xac"}, {"ud3", ".ud3"}, {"ud4", ".ud4"}, {"ud5", ".ud5"},
    {"ud6", ".ud6"}, {"ud7", ".ud7"},  {"ud8", ".ud8"}, {"ud9", ".ud9"}, {"inx", ".inx"},
}};

}  // namespace

void kvsuf(std::string_view code, std::string& suffix, int32_t& lsuf, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVSUF"};
    kv_callinfo::call_frame frame(name);
    lsuf = 4;
    const std::string_view word = fixed::trim(code);
    for (const auto& [codeword, value] : suffixes) {
        if (codeword == word) {
            fixed::assign(suffix, value);
            return;
        }
    }
    fixed::assign(errmes, "E-Unknown codeword: " + std::string(code));
    termination::error_stop("KVSUF", errmes, termination::ordinary_error);
}

std::string file_suffix(std::string_view code, std::string& errmes) {
    std::string suffix(4, ' ');
    int32_t lsuf = 0;
    kvsuf(code, suffix, lsuf, errmes);
    return std::string(fixed::trim(suffix));
}
