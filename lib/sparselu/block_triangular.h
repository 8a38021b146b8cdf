// Block triangular form of a pattern whose diagonal is (normally) zero-free: the strongly
// connected components of its directed graph (an arc i -> j for every entry j of list i),
// as one symmetric permutation. The pattern is given by lists as for ms21a (transversal.h).
//
// The permuted matrix is block lower triangular: a component is numbered only after every
// component its arcs reach. Within a block the node reached last comes first and the
// block's root last.
#pragma once

#include <cstdint>
#include <span>

// ior(k) is the old index placed at position k; block b occupies positions
// ib(b) .. ib(b+1)-1 (the last ends at n), ib(num+1..n) being work space; num is the
// number of blocks. iw is work space of 3n.
void ms13d(int32_t n, std::span<const int32_t> icn, std::span<const int32_t> ip, std::span<const int32_t> lenr,
           std::span<int32_t> ior, std::span<int32_t> ib, int32_t& num, std::span<int32_t> iw);

// The search itself (Tarjan's), with the three work columns of ms13d: lowl (low link),
// numb (visit number, later the final position) and prev (predecessor in the search);
// arp receives ior.
void ms13e(int32_t n, std::span<const int32_t> icn, std::span<const int32_t> ip, std::span<const int32_t> lenr,
           std::span<int32_t> arp, std::span<int32_t> ib, int32_t& num, std::span<int32_t> lowl,
           std::span<int32_t> numb, std::span<int32_t> prev);
