#include "tables/pointer_records.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/numbers_text.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace mgbas1 {

namespace {

template <class T>
void point_at_placeholders(pointer_record<T>& record, std::array<T, lengths::mmind>& temps) {
    for (int32_t k = 1; k <= lengths::mmind; ++k) {
        view<T>& v = record.slot(k);
        v.data = &temps[static_cast<std::size_t>(k - 1)];
        v.rank = k;
        v.upper.fill(0);
        for (int32_t d = 1; d <= k; ++d) v.upper[static_cast<std::size_t>(d - 1)] = 1;
    }
}

std::string digits(int32_t value, std::string& errmes) {
    std::string text(11, ' ');
    int32_t length = 0;
    kvpitc(value, text, length, errmes);
    return text.substr(0, static_cast<std::size_t>(length));
}

}  // namespace

placeholders& pointer_placeholders() {
    static run_state::registered<placeholders> p;
    return p;
}

void mginitspv3(tpcsvcrpointers& cvrp, std::string& /*errmes*/) {
    point_at_placeholders(cvrp, pointer_placeholders().tempra);
}

void mginitdpv3(tpcsvcdpointers& cvdp, std::string& /*errmes*/) {
    point_at_placeholders(cvdp, pointer_placeholders().tempda);
}

void mginitipv3(tpcsvcipointers& cvip, std::string& /*errmes*/) {
    point_at_placeholders(cvip, pointer_placeholders().tempia);
}

void mginitcp(tpcscpointers& cscp, std::string& /*errmes*/) {
    cscp.pcvalues1 = {&pointer_placeholders().tempca1, 1, {1}};
}

void getucxfilename(int32_t kmstsl, int32_t ksint, std::string& filename, std::string& errmes) {
    static const kv_callinfo::routine_name name{"GetUCXFileName"};
    kv_callinfo::call_frame frame(name);
    const std::string& cmdfil = kvbas1_variables::vars().cmdfil;
    // Only a suffix of the file's own name is cut: a dot in a directory name must not send
    // the work files to another directory under another run's name.
    const std::size_t dot = cmdfil.rfind('.');
    const std::size_t slash = cmdfil.rfind('/');
    const bool suffix = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    std::string root(fixed::trim(suffix ? std::string_view(cmdfil).substr(0, dot) : std::string_view(cmdfil)));
    if (root.empty()) root.assign(1, ' ');
    const std::string calculation = digits(kmstsl, errmes);
    const std::string subinterval = digits(ksint, errmes);
    static const std::array<const char*, 4> suffixes = {".uc5", ".uc6", ".uc7", ".uc8"};
    // Callers pass a calculation 1..3 of the multi-step method (a servant's own number, checked
    // on its command line) or 4 for the extrapolated results.
    if (kmstsl < 1 || kmstsl > 4) {
        termination::error_stop("GetUCXFileName", "E-Unexpected KMSTSL", termination::internal_error);
    }
    std::string made = root + "-" + subinterval;
    if (kmstsl <= 3) made += "-" + calculation;
    made += suffixes[static_cast<std::size_t>(kmstsl - 1)];
    fixed::assign(filename, made);
}

}  // namespace mgbas1
