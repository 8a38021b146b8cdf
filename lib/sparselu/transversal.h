// Maximum transversal of a sparse pattern: a row for each column such that as many
// entries as possible lie on the diagonal. The number found is the structural rank.
//
// The pattern is given by lists: list i occupies icn(ip(i)) .. icn(ip(i)+lenr(i)-1) and
// holds the (1-based) indices of its entries, in any order; positions and indices are
// 1-based, element 0 of each span being entry 1. A pattern by columns works alike with the
// roles of rows and columns swapped.
#pragma once

#include <cstdint>
#include <span>

// iperm(j) is the row given to column j (a full permutation even when numnz < n: the
// unmatched columns receive the unmatched rows in increasing order); numnz is the
// structural rank. iw is work space of 4n.
void ms21a(int32_t n, std::span<const int32_t> icn, std::span<const int32_t> ip, std::span<const int32_t> lenr,
           std::span<int32_t> iperm, int32_t& numnz, std::span<int32_t> iw);

// The search itself, with the four work columns of ms21a: pr (previous row of the chain),
// arp (look-ahead: entries of the row left unscanned, less one), cv (pass that last visited
// a column) and out (where the depth-first scan of a row resumes).
void ms21b(int32_t n, std::span<const int32_t> icn, std::span<const int32_t> ip, std::span<const int32_t> lenr,
           std::span<int32_t> iperm, int32_t& numnz, std::span<int32_t> pr, std::span<int32_t> arp,
           std::span<int32_t> cv, std::span<int32_t> out);
