/*
 * Fills the view program's coefficient arrays: a formula row names a body, the body takes checked
 * views of its result and operands, and its loops store straight into the result's array. The
 * bodies keep nothing between calls, so one formula's value reaches another only through these
 * shared arrays, and a body that reads an earlier result has to run after it. Several bodies write
 * just one slab, block, column or set of mapped rows and leave the other elements as they were.
 * Subset positions are looked up afresh in each call, and ratios go through the frame's guarded
 * divide.
 */
#include "ormaview/formulas_bodies.h"

#include <cstdint>
#include <vector>

#include "driver/statement_frame.h"
#include "ormaview/formulas_access.h"
#include "ormaview/storage.h"

namespace ormaview::bodies {

namespace {

// Sets and subsets the formulas step through.
constexpr int32_t regions = 1, activities = 2, commodities = 3, margin_goods = 4, other_goods = 5, endowments = 6, demanded = 8;
constexpr int32_t summary_columns = 23, summary_rows = 24;
// Subset numbers are a numbering of their own, apart from the set numbers above: subset 1 maps
// margin goods into commodities, while set 1 is the regions. Each must be passed to map_of with
// its own small and big set, or the run is refused.
constexpr int32_t margins_in_commodities = 1, others_in_commodities = 2;
constexpr int32_t endowments_in_demanded = 4;
// Subset 9 maps activities to summary columns; 11 and 13 map demanded and commodities to summary
// rows. Of subset 12 only the first element is read, so its small set is not checked.
constexpr int32_t activity_columns = 9, demanded_rows = 11, first_row = 12, commodity_rows = 13;

using ix = int64_t;
using dbl = double;

// The view holds a pointer, so a store through it changes the coefficient itself. A body that
// views the same coefficient twice sees its own stores.
array_view result(const formula_row& f, std::string& errmes) { return view(f.csno, errmes); }
// k counts from 0. A 0 in f.x means that the operand is absent, so bodies with an optional operand
// test f.x before calling this.
array_view operand(const formula_row& f, int k, std::string& errmes) {
    return view(f.x[static_cast<std::size_t>(k)], errmes);
}

// The small set of a subset the formulas read, as the model tables give it.
std::vector<int64_t> map_of(int32_t ssno, int32_t small, int32_t big, std::string& errmes) {
    return positions(ssno, small, big, errmes);
}

ix n(int32_t s) { return size_of(s); }

// The first element of subset ssno's map, the position it names in set big.
int64_t first_position(int32_t ssno, int32_t big, std::string& errmes) {
    // Passing 0 as the small set accepts a subset of any set. On an empty map at(0) throws, which
    // is why such subsets are listed in first_of for check_first_elements.
    return positions(ssno, 0, big, errmes).at(0);
}

}  // namespace

void sum(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), a = operand(f, 0, errmes), b = operand(f, 1, errmes);
    // One flat loop serves any rank, because equal extents give equal column-major offsets. Only
    // the result's size bounds it, so the row must name operands of the same shape as the result.
    for (ix k = 0; k < r.size(); ++k) r.data[k] = a.data[k] + b.data[k];
}

void difference(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), a = operand(f, 0, errmes), b = operand(f, 1, errmes);
    for (ix k = 0; k < r.size(); ++k) r.data[k] = a.data[k] - b.data[k];
}

void zero(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes);
    for (ix k = 0; k < r.size(); ++k) r.data[k] = 0.0f;
}

void total_over_first(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), a = operand(f, 0, errmes);
    // The first index varies fastest, so result element o owns a run of `first` neighbouring
    // operand elements. With first = 3, element 2 sums offsets 6, 7 and 8. An empty first index
    // gives 0.
    const ix first = a.extent[0];
    for (ix o = 0; o < r.size(); ++o) {
        dbl t = 0.0;
        for (ix k = 0; k < first; ++k) t += a.data[k + first * o];
        r.data[o] = static_cast<float>(t);
    }
}

void total_over_second(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), a = operand(f, 0, errmes);
    for (ix q = 1; q <= r.extent[1]; ++q) {
        for (ix e = 1; e <= r.extent[0]; ++e) {
            dbl t = 0.0;
            // The summed index lies between the two that are kept, so its elements are not
            // adjacent and the sum goes by subscripts, not by a flat run.
            for (ix j = 1; j <= a.extent[1]; ++j) t += a(e, j, q);
            r(e, q) = static_cast<float>(t);
        }
    }
}

// Only the first index is mapped; the remaining indices are walked together as one flat counter o.
// With small = 2, big = 5 and map {2, 4}, the operand's offset 3 (k = 1, o = 1) goes to offset 4 -
// 1 + 5 = 8, which is row 4 of the second column. Result rows that the map does not name keep
// their values.
void mapped_first(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), a = operand(f, 0, errmes);
    const bool two = f.x[1] != 0;
    // Without a second operand b merely repeats a, so that no view of coefficient 0 is asked for;
    // its elements are then not read.
    const array_view b = two ? operand(f, 1, errmes) : a;
    const auto& indices = coefficients().entry(f.csno).indices;
    const std::vector<int64_t> p =
        map_of(f.subset, coefficients().entry(f.x[0]).indices[0].setno, indices[0].setno, errmes);
    // The test on big avoids an integer division by zero when the result's first set is empty; the
    // next line then leaves before the loops.
    const ix small = a.extent[0], big = r.extent[0], rest = r.size() / (big > 0 ? big : 1);
    if (big == 0) return;
    for (ix o = 0; o < rest; ++o) {
        for (ix k = 0; k < small; ++k) {
            const ix from = k + small * o;
            r.data[p[static_cast<std::size_t>(k)] - 1 + big * o] = two ? a.data[from] + b.data[from] : a.data[from];
        }
    }
}

// The last index of the result at position at; the leading elements are those of x0.
namespace {
template <class Element>
void each_slab_element(const formula_row& f, std::string& errmes, Element&& element) {
    // The last index is found from the coefficient's declared indices, since unused trailing
    // extents are 1 and would hide it. A slab is then one contiguous run of `lead` elements: for a
    // 3 x 4 x 2 result, lead is 12, and at = 2 fills offsets 12 to 23. f.at must lie between 1 and
    // the last extent; when that extent is 0, nothing is written.
    const array_view r = result(f, errmes);
    const ix last = r.extent[coefficients().entry(f.csno).indices.size() - 1];
    const ix lead = last > 0 ? r.size() / last : 0;
    for (ix o = 0; o < lead; ++o) r.data[o + lead * (f.at - 1)] = element(o);
}
}  // namespace

void slab(const formula_row& f, formula&, std::string& errmes) {
    const array_view a = operand(f, 0, errmes);
    each_slab_element(f, errmes, [&](ix o) { return a.data[o]; });
}

void negated_slab(const formula_row& f, formula&, std::string& errmes) {
    const array_view a = operand(f, 0, errmes);
    each_slab_element(f, errmes, [&](ix o) { return -a.data[o]; });
}

void slab_difference(const formula_row& f, formula&, std::string& errmes) {
    const array_view a = operand(f, 0, errmes), b = operand(f, 1, errmes);
    each_slab_element(f, errmes, [&](ix o) { return a.data[o] - b.data[o]; });
}

void slab_total_over_first(const formula_row& f, formula&, std::string& errmes) {
    const array_view a = operand(f, 0, errmes);
    const ix first = a.extent[0];
    // The slab offset o also numbers the operand's runs along its first index, so the operand's
    // other indices must match the slab's in order and extent.
    each_slab_element(f, errmes, [&](ix o) {
        dbl t = 0.0;
        for (ix k = 0; k < first; ++k) t += a.data[k + first * o];
        return static_cast<float>(t);
    });
}

void middle(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), a = operand(f, 0, errmes);
    for (ix q = 1; q <= r.extent[2]; ++q) {
        // The operand has no middle index, so its second subscript supplies the result's third.
        // Middle positions other than f.at are untouched.
        for (ix i = 1; i <= r.extent[0]; ++i) r(i, f.at, q) = a(i, q);
    }
}

void middle_total_over_last(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), a = operand(f, 0, errmes);
    for (ix q = 1; q <= r.extent[2]; ++q) {
        for (ix i = 1; i <= r.extent[0]; ++i) {
            dbl t = 0.0;
            // The operand's second index becomes the result's third, and its third is summed away.
            // In middle_total_over_second the roles are swapped, so the two bodies are not
            // interchangeable even where the extents agree.
            for (ix s = 1; s <= a.extent[2]; ++s) t += a(i, q, s);
            r(i, f.at, q) = static_cast<float>(t);
        }
    }
}

void middle_total_over_second(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), a = operand(f, 0, errmes);
    for (ix q = 1; q <= r.extent[2]; ++q) {
        for (ix i = 1; i <= r.extent[0]; ++i) {
            dbl t = 0.0;
            for (ix j = 1; j <= a.extent[1]; ++j) t += a(i, j, q);
            r(i, f.at, q) = static_cast<float>(t);
        }
    }
}

void middle_mapped(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), a = operand(f, 0, errmes);
    const std::vector<int64_t> p = map_of(f.subset, margin_goods, commodities, errmes);
    for (ix q = 1; q <= r.extent[2]; ++q) {
        // Operand row m counts margin goods, while the result's rows count commodities.
        // Commodities outside the subset keep what they held at this position.
        for (ix m = 1; m <= a.extent[0]; ++m) r(p[static_cast<std::size_t>(m - 1)], f.at, q) = a(m, q);
    }
}

void nvfp_block(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes);
    const bool copies = f.x[0] != 0;
    // The empty view has a null data pointer; it is never indexed, because the store below reads a
    // only when copies is true.
    const array_view a = copies ? operand(f, 0, errmes) : array_view{};
    // The small set has to agree with the subset, or the map is refused. It also sets how many
    // rows are filled; the other demanded rows of the block stay as they are.
    const int32_t small = f.subset == endowments_in_demanded ? endowments : commodities;
    const std::vector<int64_t> p = map_of(f.subset, small, demanded, errmes);
    const ix count = n(small);
    for (ix q = 1; q <= r.extent[2]; ++q) {
        for (ix j = 1; j <= r.extent[1]; ++j) {
            for (ix k = 1; k <= count; ++k) {
                r(p[static_cast<std::size_t>(k - 1)], j, q, f.at, f.at2) = copies ? a(k, j, q) : 0.0f;
            }
        }
    }
}

void block(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), a = operand(f, 0, errmes);
    for (ix q = 1; q <= r.extent[1]; ++q) {
        for (ix i = 1; i <= r.extent[0]; ++i) r(i, q, f.at, f.at2) = a(i, q);
    }
}

void rate(const formula_row& f, formula& frame, std::string& errmes) {
    const array_view r = result(f, errmes), x = operand(f, 0, errmes), y = operand(f, 1, errmes);
    const auto& indices = coefficients().entry(f.csno).indices;
    const std::size_t rank = indices.size();
    std::vector<int64_t> p;
    // Here the map runs from the result's first set into the larger first set of x0. Only x0 is
    // read through it; x1 is already indexed like the result.
    if (f.subset != 0) p = map_of(f.subset, indices[0].setno, coefficients().entry(f.x[0]).indices[0].setno, errmes);
    const ix e3 = rank == 3 ? r.extent[2] : 1;
    for (ix c = 1; c <= e3; ++c) {
        for (ix b = 1; b <= r.extent[1]; ++b) {
            for (ix a = 1; a <= r.extent[0]; ++a) {
                const ix xa = p.empty() ? a : p[static_cast<std::size_t>(a - 1)];
                const float top = rank == 3 ? x(xa, b, c) : x(xa, b);
                const float bottom = rank == 3 ? y(a, b, c) : y(a, b);
                // Pairs an index's name and set with its current position, so that a refused
                // division can be reported with the element where it happened.
                const auto at = [&](std::size_t k, ix value) {
                    return statement_frame::active_index{f.index_names[k], indices[k].setno, static_cast<int32_t>(value)};
                };
                dbl q = 0.0;
                const bool ok = rank == 3
                                    ? frame.divide(top, bottom, {true, false}, q, {at(0, a), at(1, b), at(2, c)})
                                    : frame.divide(top, bottom, {true, false}, q, {at(0, a), at(1, b)});
                // The percentage change is formed in double and narrowed at the end: 110 over 100
                // gives q = 1.1 and a value of 10. When divide returns false the element becomes
                // 0, not the -100 that the initial q = 0 would give.
                const float value = ok ? static_cast<float>(100.0 * (q - 1.0)) : 0.0f;
                if (rank == 3) {
                    r(a, b, c) = value;
                } else {
                    r(a, b) = value;
                }
            }
        }
    }
}

void vexports(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), c26 = operand(f, 0, errmes), c15 = operand(f, 1, errmes);
    const std::vector<int64_t> m1 = map_of(margins_in_commodities, margin_goods, commodities, errmes);
    const std::vector<int64_t> m2 = map_of(others_in_commodities, other_goods, commodities, errmes);
    const ix nr = n(regions);
    for (ix q = 1; q <= nr; ++q) {
        dbl first = 0.0;
        for (ix s = 1; s <= nr; ++s) {
            dbl inner = 0.0;
            for (const int64_t i : m2) inner += c26(i, q, s);
            // Subtotals are completed before they join the running total. Floating-point addition
            // is not associative, so merging or swapping these loops could change the last digits
            // of the result.
            first += inner;
        }
        dbl second = 0.0;
        for (std::size_t m = 0; m < m1.size(); ++m) {
            dbl inner = 0.0;
            for (ix s = 1; s <= nr; ++s) inner += c26(m1[m], q, s);
            second += inner;
            // c15 is indexed by place among the margin goods, c26 by commodity. With m1 = {4, 9},
            // the pass for m = 1 reads c26(9, q, s) and c15(2, q).
            second += c15(static_cast<ix>(m + 1), q);
        }
        r(q) = static_cast<float>(first + second);
    }
}

void vimports(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), c27 = operand(f, 0, errmes);
    for (ix s = 1; s <= r.extent[0]; ++s) {
        dbl outer = 0.0;
        // The result's region is the operand's last index; the first two are summed away, with a
        // subtotal for each q.
        for (ix q = 1; q <= c27.extent[1]; ++q) {
            dbl inner = 0.0;
            for (ix i = 1; i <= c27.extent[0]; ++i) inner += c27(i, q, s);
            outer += inner;
        }
        r(s) = static_cast<float>(outer);
    }
}

void etax(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), vfp = operand(f, 0, errmes), c16 = operand(f, 1, errmes);
    const std::vector<int64_t> m4 = map_of(f.subset, endowments, demanded, errmes);
    for (ix q = 1; q <= r.extent[2]; ++q) {
        for (ix j = 1; j <= r.extent[1]; ++j) {
            // vfp has a row for each demanded item and is reached through the map, while c16 and
            // the result are indexed by endowment directly.
            for (ix e = 1; e <= r.extent[0]; ++e) r(e, j, q) = vfp(m4[static_cast<std::size_t>(e - 1)], j, q) - c16(e, j, q);
        }
    }
}

void vdb(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), c20 = operand(f, 0, errmes), c22 = operand(f, 1, errmes),
                     c23 = operand(f, 2, errmes), c18 = operand(f, 3, errmes);
    for (ix q = 1; q <= r.extent[1]; ++q) {
        for (ix i = 1; i <= r.extent[0]; ++i) {
            // These three are added in single precision and only then widened, unlike the sum
            // below. The difference can show: in single precision 16777216 + 1 + 1 stays 16777216,
            // while double would give 16777218.
            const float lead = c20(i, q) + c22(i, q) + c23(i, q);
            dbl t = 0.0;
            for (ix k = 1; k <= c18.extent[1]; ++k) t += c18(i, k, q);
            r(i, q) = static_cast<float>(static_cast<dbl>(lead) + t);
        }
    }
}

void vcb(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), c14 = operand(f, 0, errmes), vdbs = operand(f, 1, errmes),
                     c15 = operand(f, 2, errmes);
    const std::vector<int64_t> m1 = map_of(f.subset, margin_goods, commodities, errmes);
    for (ix q = 1; q <= r.extent[1]; ++q) {
        for (ix i = 1; i <= r.extent[0]; ++i) {
            dbl exports = 0.0;
            for (ix s = 1; s <= c14.extent[2]; ++s) exports += c14(i, q, s);
            dbl margins = 0.0;
            for (std::size_t j = 0; j < m1.size(); ++j) {
                // Searches the map backwards, from commodity to margin good. With m1 = {2, 5},
                // commodity 5 matches at j = 1 and takes c15(2, q); commodity 3 matches nothing
                // and its margins stay 0.
                if (m1[j] == i) margins += c15(static_cast<ix>(j + 1), q);
            }
            r(i, q) = static_cast<float>(exports + vdbs(i, q) + margins);
        }
    }
}

void netfactinc(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), ves = operand(f, 0, errmes), c13 = operand(f, 1, errmes);
    for (ix q = 1; q <= r.extent[0]; ++q) {
        dbl t = 0.0;
        for (ix e = 1; e <= ves.extent[0]; ++e) t += ves(e, q);
        // The subtraction is done in double, before the single narrowing, so the total is not
        // rounded first.
        r(q) = static_cast<float>(t - c13(q));
    }
}

void netaxes(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes);
    // The operands are fixed coefficient numbers, as there are more of them than the five places
    // in a row's x. Changing x in the table has no effect on this body.
    const auto v = [&](int32_t csno) { return view(csno, errmes); };
    const array_view ptax = v(41), inctax = v(42), etaxes = v(43), dftax = v(44), mftax = v(45), dgtax = v(46),
                     mgtax = v(47), dptax = v(48), mptax = v(49), ditax = v(50), mitax = v(51), xtaxd = v(52),
                     mtax = v(53);
    const ix nr = n(regions), nj = n(activities), ni = n(commodities), ne = n(endowments);
    // A total over j of an inner total over the first index.
    const auto nested = [&](const array_view& a, ix first, ix q) {
        // `first` is passed in because the arrays differ in their first index: commodities for
        // ptax, endowments for inctax and etaxes.
        dbl t = 0.0;
        for (ix j = 1; j <= nj; ++j) {
            dbl inner = 0.0;
            for (ix i = 1; i <= first; ++i) inner += a(i, j, q);
            t += inner;
        }
        return t;
    };
    // A total over i of two arrays added one after the other.
    const auto pair = [&](const array_view& a, const array_view& b, ix q) {
        dbl t = 0.0;
        for (ix i = 1; i <= ni; ++i) {
            t += a(i, q);
            t += b(i, q);
        }
        return t;
    };
    for (ix q = 1; q <= nr; ++q) {
        const dbl A = nested(ptax, ni, q), B = nested(inctax, ne, q), C = nested(etaxes, ne, q);
        dbl D = 0.0;
        // Both arrays go into the same inner subtotal, alternating element by element, so neither
        // nested nor pair would add in this order.
        for (ix j = 1; j <= nj; ++j) {
            dbl inner = 0.0;
            for (ix i = 1; i <= ni; ++i) {
                inner += dftax(i, j, q);
                inner += mftax(i, j, q);
            }
            D += inner;
        }
        const dbl E = pair(dgtax, mgtax, q), F = pair(dptax, mptax, q), G = pair(ditax, mitax, q);
        dbl H = 0.0, I = 0.0;
        for (ix s = 1; s <= nr; ++s) {
            dbl inner = 0.0;
            for (ix i = 1; i <= ni; ++i) inner += xtaxd(i, q, s);
            H += inner;
        }
        // Region q is the third index of mtax but the second of xtaxd above. Exchanging the
        // subscripts would still stay in range, as both run over regions, but would total the
        // wrong region's values.
        for (ix s = 1; s <= nr; ++s) {
            dbl inner = 0.0;
            for (ix i = 1; i <= ni; ++i) inner += mtax(i, s, q);
            I += inner;
        }
        // The nine parts are added from left to right in double and narrowed once.
        r(q) = static_cast<float>(A + B + C + D + E + F + G + H + I);
    }
}

void current_account_exports(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), c26 = operand(f, 0, errmes);
    const bool margins = f.x[1] != 0;
    const array_view c15 = margins ? operand(f, 1, errmes) : array_view{};
    // The small set must follow the subset, or the map is refused. Any subset other than
    // margins_in_commodities is taken to start from the other goods.
    const std::vector<int64_t> p = map_of(f.subset, f.subset == margins_in_commodities ? margin_goods : other_goods, commodities, errmes);
    for (ix q = 1; q <= r.extent[0]; ++q) {
        for (std::size_t j = 0; j < p.size(); ++j) {
            const ix i = p[j];
            dbl t = 0.0;
            for (ix s = 1; s <= c26.extent[2]; ++s) t += c26(i, q, s);
            // j + 1 is the place in the subset, which is how c15 is indexed; i is the commodity
            // and serves c26 and the result. This holds only when the subset is that of the margin
            // goods, so a row that gives x1 must use it.
            if (margins) t += c15(static_cast<ix>(j + 1), q);
            // The commodity is the last index here and the region the first, the reverse of c26.
            // Commodities outside the subset are not written.
            r(q, f.at, i) = static_cast<float>(t);
        }
    }
}

void current_account_imports(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), c27 = operand(f, 0, errmes);
    for (ix q = 1; q <= r.extent[0]; ++q) {
        for (ix i = 1; i <= r.extent[2]; ++i) {
            dbl t = 0.0;
            for (ix s = 1; s <= c27.extent[1]; ++s) t += c27(i, s, q);
            // Imports are stored with a minus sign, so that they offset exports when the positions
            // are added. An empty or zero total gives -0, which compares equal to 0.
            r(q, f.at, i) = -static_cast<float>(t);
        }
    }
}

void sufficiency(const formula_row& f, formula& frame, std::string& errmes) {
    const array_view r = result(f, errmes), vcbs = operand(f, 0, errmes), c25 = operand(f, 1, errmes),
                     vdbs = operand(f, 2, errmes);
    for (ix q = 1; q <= r.extent[1]; ++q) {
        for (ix i = 1; i <= r.extent[0]; ++i) {
            dbl bottom = 0.0;
            for (ix s = 1; s <= c25.extent[1]; ++s) bottom += c25(i, s, q);
            bottom += vdbs(i, q);
            dbl value = 0.0;
            // The denominator is the sum over s of c25 plus vdbs: a numerator of 80 over 60 + 40
            // stores 0.8. The returned flag is not used, so what is stored is whatever divide
            // leaves in value, which starts at 0. The empty list means that no index positions are
            // passed.
            frame.divide(vcbs(i, q), bottom, {true, true}, value, {});
            r(i, q) = static_cast<float>(value);
        }
    }
}

void summary_values(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), vfp = operand(f, 0, errmes);
    const std::vector<int64_t> rows = map_of(demanded_rows, demanded, summary_rows, errmes);
    const std::vector<int64_t> cols = map_of(activity_columns, activities, summary_columns, errmes);
    for (ix q = 1; q <= r.extent[2]; ++q) {
        for (ix a = 1; a <= vfp.extent[1]; ++a) {
            for (ix k = 1; k <= vfp.extent[0]; ++k) {
                // Both subscripts are mapped, so the operand's table is placed inside the larger
                // summary table, and summary cells outside these rows and columns keep their
                // values.
                r(rows[static_cast<std::size_t>(k - 1)], cols[static_cast<std::size_t>(a - 1)], q) = vfp(k, a, q);
            }
        }
    }
}

void summary_production_tax(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), ptax = operand(f, 0, errmes);
    const std::vector<int64_t> cols = map_of(activity_columns, activities, summary_columns, errmes);
    // The whole subset stands for one row here: each activity's total over c goes into the row
    // named by its first element.
    const int64_t row = first_position(first_row, summary_rows, errmes);
    for (ix q = 1; q <= r.extent[2]; ++q) {
        for (ix a = 1; a <= ptax.extent[1]; ++a) {
            dbl t = 0.0;
            for (ix c = 1; c <= ptax.extent[0]; ++c) t += ptax(c, a, q);
            r(row, cols[static_cast<std::size_t>(a - 1)], q) = static_cast<float>(t);
        }
    }
}

namespace {
// SUMMARY(row(i), column, r) for i in S3 and r in S1, column the first element of the row's
// subset.
template <class Value>
void each_summary_row(const formula_row& f, std::string& errmes, Value&& value) {
    // The callback gets the result view and the mapped row as well as i and q, so that it can read
    // other columns of the summary row being filled. Each call writes a single column.
    const array_view r = result(f, errmes);
    const std::vector<int64_t> rows = map_of(commodity_rows, commodities, summary_rows, errmes);
    const int64_t column = first_position(f.first_of[0], summary_columns, errmes);
    for (ix q = 1; q <= r.extent[2]; ++q) {
        for (ix i = 1; i <= static_cast<ix>(rows.size()); ++i) {
            const ix row = rows[static_cast<std::size_t>(i - 1)];
            r(row, column, q) = value(i, q, row, r);
        }
    }
}
}  // namespace

void summary_column(const formula_row& f, formula&, std::string& errmes) {
    const array_view a = operand(f, 0, errmes);
    each_summary_row(f, errmes, [&](ix i, ix q, ix, const array_view&) { return a(i, q); });
}

void summary_exports(const formula_row& f, formula&, std::string& errmes) {
    const array_view c26 = operand(f, 0, errmes), vstt = operand(f, 1, errmes);
    each_summary_row(f, errmes, [&](ix i, ix q, ix, const array_view&) {
        dbl t = 0.0;
        for (ix s = 1; s <= c26.extent[2]; ++s) t += c26(i, q, s);
        // The second operand is added in double after the sum over s, and the callback returns the
        // value already narrowed.
        return static_cast<float>(t + vstt(i, q));
    });
}

void summary_domestic_taxes(const formula_row& f, formula&, std::string& errmes) {
    const array_view dptax = operand(f, 0, errmes), dgtax = operand(f, 1, errmes), ditax = operand(f, 2, errmes),
                     xtaxd = operand(f, 3, errmes), dftax = operand(f, 4, errmes);
    each_summary_row(f, errmes, [&](ix i, ix q, ix, const array_view&) {
        // The taxes are entered as negative amounts. The first three are combined in single
        // precision, the two totals then subtracted in double: 1, 2 and 3 with totals 4 and 5 give
        // -6 - 4 - 5 = -15.
        const float lead = -dptax(i, q) - dgtax(i, q) - ditax(i, q);
        dbl exports = 0.0;
        for (ix s = 1; s <= xtaxd.extent[2]; ++s) exports += xtaxd(i, q, s);
        dbl firms = 0.0;
        for (ix j = 1; j <= dftax.extent[1]; ++j) firms += dftax(i, j, q);
        return static_cast<float>(static_cast<dbl>(lead) - exports - firms);
    });
}

void summary_import_taxes(const formula_row& f, formula&, std::string& errmes) {
    const array_view mptax = operand(f, 0, errmes), mgtax = operand(f, 1, errmes), mitax = operand(f, 2, errmes),
                     mftax = operand(f, 3, errmes);
    each_summary_row(f, errmes, [&](ix i, ix q, ix, const array_view&) {
        const float lead = -mptax(i, q) - mgtax(i, q) - mitax(i, q);
        dbl firms = 0.0;
        for (ix j = 1; j <= mftax.extent[1]; ++j) firms += mftax(i, j, q);
        return static_cast<float>(static_cast<dbl>(lead) - firms);
    });
}

void summary_tariffs(const formula_row& f, formula&, std::string& errmes) {
    const array_view mtax = operand(f, 0, errmes);
    each_summary_row(f, errmes, [&](ix i, ix q, ix, const array_view&) {
        dbl t = 0.0;
        for (ix s = 1; s <= mtax.extent[1]; ++s) t += mtax(i, s, q);
        // The sum runs over the second index, with region q as the third. The sign matters to
        // summary_imports, which subtracts a summary column already stored.
        return -static_cast<float>(t);
    });
}

void summary_imports(const formula_row& f, formula&, std::string& errmes) {
    const array_view c19 = operand(f, 0, errmes), c21 = operand(f, 1, errmes), c24 = operand(f, 2, errmes),
                     c17 = operand(f, 3, errmes);
    // This column is read from the summary itself, so it must be filled before this body runs;
    // otherwise the result is built on whatever the column held.
    const int64_t tariffs = first_position(f.first_of[1], summary_columns, errmes);
    each_summary_row(f, errmes, [&](ix i, ix q, ix row, const array_view& r) {
        const float lead = -c19(i, q) - c21(i, q) - c24(i, q);
        dbl firms = 0.0;
        for (ix j = 1; j <= c17.extent[1]; ++j) firms += c17(i, j, q);
        // Subtracting a negative entry adds it back. With lead = -100, firms = 20 and a stored -5,
        // the result is -100 - 20 + 5 = -115, so the two columns together come to -120.
        return static_cast<float>(static_cast<dbl>(lead) - firms - static_cast<dbl>(r(row, tariffs, q)));
    });
}

void commodity_balance(const formula_row& f, formula&, std::string& errmes) {
    // The summary is fetched by its fixed number, 89, and not through the row's operands. All of
    // its columns are added below, so each of them must be final before this runs.
    const array_view r = result(f, errmes), c28 = operand(f, 0, errmes), summary = view(89, errmes);
    const std::vector<int64_t> rows = map_of(commodity_rows, commodities, summary_rows, errmes);
    for (ix q = 1; q <= r.extent[1]; ++q) {
        for (ix i = 1; i <= r.extent[0]; ++i) {
            dbl supply = 0.0;
            for (ix j = 1; j <= c28.extent[1]; ++j) supply += c28(i, j, q);
            dbl total = 0.0;
            // c28 is read at commodity i directly, but the summary at the row the map gives for
            // it. The total takes in the negative entries too, so the difference is 0 when the
            // row's net sum equals supply.
            for (ix c = 1; c <= summary.extent[1]; ++c) total += summary(rows[static_cast<std::size_t>(i - 1)], c, q);
            r(i, q) = static_cast<float>(supply - total);
        }
    }
}

void activity_balance(const formula_row& f, formula&, std::string& errmes) {
    const array_view r = result(f, errmes), c28 = operand(f, 0, errmes), summary = view(89, errmes);
    const std::vector<int64_t> cols = map_of(activity_columns, activities, summary_columns, errmes);
    for (ix q = 1; q <= r.extent[1]; ++q) {
        for (ix j = 1; j <= r.extent[0]; ++j) {
            dbl output = 0.0;
            for (ix i = 1; i <= c28.extent[0]; ++i) output += c28(i, j, q);
            dbl total = 0.0;
            // The mirror of commodity_balance: the column is mapped and every row of the summary
            // is added, including rows that belong to no commodity.
            for (ix w = 1; w <= summary.extent[0]; ++w) total += summary(w, cols[static_cast<std::size_t>(j - 1)], q);
            r(j, q) = static_cast<float>(output - total);
        }
    }
}

void activity_balance_percent(const formula_row& f, formula& frame, std::string& errmes) {
    const array_view r = result(f, errmes), c28 = operand(f, 0, errmes);
    for (ix q = 1; q <= r.extent[1]; ++q) {
        for (ix j = 1; j <= r.extent[0]; ++j) {
            // The result is its own input: r must hold the balance on entry and is overwritten
            // with the percentage. A balance of 2 on an output of 50 gives 4; running the body
            // again without recomputing the balance would give 8.
            const float top = 100.0f * r(j, q);
            dbl bottom = 0.0;
            for (ix i = 1; i <= c28.extent[0]; ++i) bottom += c28(i, j, q);
            dbl value = 0.0;
            frame.divide(top, bottom, {true, true}, value, {});
            r(j, q) = static_cast<float>(value);
        }
    }
}

void commodity_balance_percent(const formula_row& f, formula& frame, std::string& errmes) {
    const array_view r = result(f, errmes), c28 = operand(f, 0, errmes);
    for (ix q = 1; q <= r.extent[1]; ++q) {
        for (ix i = 1; i <= r.extent[0]; ++i) {
            // Converts in place as activity_balance_percent does, so it must run exactly once
            // after the balance is stored. The denominator here is the commodity's total over
            // activities, the same supply that the balance started from.
            const float top = 100.0f * r(i, q);
            dbl bottom = 0.0;
            for (ix j = 1; j <= c28.extent[1]; ++j) bottom += c28(i, j, q);
            dbl value = 0.0;
            frame.divide(top, bottom, {true, true}, value, {});
            r(i, q) = static_cast<float>(value);
        }
    }
}

}  // namespace ormaview::bodies
