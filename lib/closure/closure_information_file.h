// The closure information file ("cli") and the set and variable information file ("svi"):
// text files in fixed columns describing the sets, the variables with their argument sets
// and sizes and, for "cli", which components of each variable are exogenous.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace closure_information {

// The tables enwcli writes from; 1-based positions as the model tables hold them.
struct enwcli_args {
    std::string_view action{};  // "cli" or "svi"
    int32_t cliun = 0;        // the open text file
    // Sets 1..numst: names (12 characters), sizes (negative: unset), labels, element-name
    // statuses ("k" known), the position in stel of each set's first element.
    int32_t numst = 0;
    std::span<const std::string> stnam{}, stlb{}, stelst{};
    std::span<const int32_t> ssz{};
    std::span<const int64_t> elad{};
    std::span<const std::string> stel{};
    // Variables 1..numvc: names, argument counts, labels, sizes, exogenous counts, argument
    // sets one variable after another, and the exogenous pointer list.
    int32_t numvc = 0;
    std::span<const std::string> vcnam{}, vclb{};
    std::span<const int32_t> vcnind{}, vectle{}, orexco{}, vcstn{}, orexli{};
    bool wrstat = false;  // write the status and type sections
    std::span<const std::string> vcstat{}, vctp{};
    bool wrss = false;  // write the subsets section
    int32_t numss = 0;
    std::span<const int32_t> ssltsn{}, ssbgsn{};
};

}  // namespace closure_information

// Writes the sections "#SETS", "#VARIABLES" and, as asked, "#VCSTAT", "#VCTP" and
// "#SUBSETS". A number too wide for its field is written as asterisks, as formatted
// output writes it.
void enwcli(const closure_information::enwcli_args& a, std::string& errmes);
