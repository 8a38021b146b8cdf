#include "textdata/printed_tables.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"

namespace {

// Line i with every %n (n = 1..pars.size(), ended by a blank) replaced by its parameter.
std::string filled(std::string_view line, const std::vector<std::string>& pars, const std::vector<int32_t>& lenpar) {
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t pct = line.find('%', i);
        if (pct == std::string_view::npos || pct + 1 >= line.size()) break;
        out += line.substr(i, pct - i);
        std::size_t end = line.find(' ', pct + 1);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view digits = line.substr(pct + 1, end - pct - 1);
        const bool number = !digits.empty() && digits.size() <= 9 &&
                            digits.find_first_not_of("0123456789") == std::string_view::npos;
        const int64_t n = number ? std::stoll(std::string(digits)) : 0;
        if (n >= 1 && n <= static_cast<int64_t>(pars.size())) {
            const auto k = static_cast<std::size_t>(n - 1);
            const int32_t len = k < lenpar.size() ? lenpar[k] : 0;
            if (len > 0) out += std::string_view(pars[k]).substr(0, static_cast<std::size_t>(len));
            i = end;
        } else {
            out += '%';
            i = pct + 1;
        }
    }
    if (i < line.size()) out += line.substr(i);
    return out;
}

bool has_group(std::string_view line) {
    return line.find("%L(") != std::string_view::npos || line.find("%C(") != std::string_view::npos ||
           line.find("%R(") != std::string_view::npos;
}

}  // namespace

void wrparl(int32_t luout, const std::vector<std::string>& parlin, int32_t stlin, int32_t numlin,
            const std::vector<std::string>& pars, const std::vector<int32_t>& lenpar, int32_t linlen,
            std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"WRPARL"};
    kv_callinfo::call_frame frame(name);
    for (int32_t i = stlin; i <= numlin; ++i) {
        const std::string& line = parlin.at(static_cast<std::size_t>(i - 1));
        if (has_group(line)) {
            termination::error_stop("WRPARL", "E-Nested layouts of printed tables are not available",
                                     termination::internal_error);
            return;
        }
        std::string out(fixed::trim(filled(line, pars, lenpar)));
        if (out.empty()) out = " ";
        out = out.substr(0, static_cast<std::size_t>(std::max(linlen - 1, 1)));
        kv_output::kv_to_out_1('u', luout, out);
    }
}

void wrrimt(wrrimt_args& /*a*/, std::string& result, std::string& /*errmes*/) {
    fixed::assign(result, "E-Printed tables are not available in this program");
}
