// Whether one set is a subset of another, from the model's SUBSET statements, and the
// chain of statements that links them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How far the search goes: chains of any length, or the identity and single statements only.
enum class subset_search { single_statements, chains };

// answer: setno1 is a subset of setno2; level 0 same set, 1 one statement, n a chain of n.
// The chain is ssdecn(ssdcsk+1..ssdcsk+level) (1-based, ssdecn has dssdc entries); dname
// names its capacity in the capacity message. Subsets 1..numss of the mrmgcom1 tables count.
void mrsmis(int32_t setno1, int32_t setno2, bool ignorepostsimss, int32_t numss, bool& answer, int32_t& level,
            int32_t dssdc, std::string_view dname, int32_t ssdcsk, std::span<int32_t> ssdecn,
            subset_search search, std::string& errmes);

// One step of the depth-first chain search from setno over ssdecn(ssdcsk+1..ssdcsk+curlev):
// the chain goes only to sets not yet entered (indexed by set number), which it enters.
void mrsmns(int32_t setno, int32_t& curlev, bool ignorepostsimss, int32_t numss, int32_t dssdc, std::string_view dname,
            int32_t ssdcsk, std::span<int32_t> ssdecn, std::vector<bool>& entered, bool& found, std::string& errmes);
