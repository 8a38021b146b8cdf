// The Closure Information file ("cli") and the Set/Variable Information file ("svi"): the
// result variables compacted from the model's variables and handed, with the sets and
// subsets, to the text writer of the closure layer; and the section of the variables
// outside the condensed system that follows in both files.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace information_files {

// What the text writer writes from, field for field the closure layer's writer arguments:
// the sets, the NUMBVC result variables (names, argument counts, labels, components,
// exogenous counts, argument sets, statuses, types), the exogenous list and the subsets.
struct writer_tables {
    std::string_view action{};
    int32_t cliun = 0;
    int32_t numst = 0;
    std::span<const std::string> stnam{}, stlb{}, stelst{};
    std::span<const int32_t> ssz{};
    std::span<const int64_t> elad{};
    std::span<const std::string> stel{};
    int32_t numvc = 0;
    std::span<const std::string> vcnam{}, vclb{};
    std::span<const int32_t> vcnind{}, vectle{}, orexco{}, vcstn{}, orexli{};
    bool wrstat = true;
    std::span<const std::string> vcstat{}, vctp{};
    bool wrss = false;
    int32_t numss = 0;
    std::span<const int32_t> ssltsn{}, ssbgsn{};
};

// The text writer (enwcli), which lives above this layer; the caller binds it.
using text_writer = std::function<void(const writer_tables& tables, std::string& errmes)>;

}  // namespace information_files

// action "cli" or "svi": takes a unit (returned in cliun) with lines of up to 132
// characters, opens clifil new, fills the result-variable tables (pvinc1 numbvc, bvcnam,
// bvcncp, bvcnin, bvcstn) from the variables of status "c" and "b", has `write` write the
// file, and names it on the terminal. The file stays open on cliun. The model's own label
// and status tables are never changed: the compacted copies are local.
void mgwcli(std::string_view action, std::string_view clifil, int32_t& cliun, bool wrss,
            const information_files::text_writer& write, std::string& errmes);

// Appends "#NCVARIABLES" and the variables whose status is neither "c" nor "b" to the
// report open on unit: action "svi" writes their component counts, "min" -1 instead.
void vncsvi(std::string_view action, int32_t unit, std::string& errmes);
