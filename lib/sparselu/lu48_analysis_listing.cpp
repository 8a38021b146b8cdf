// The listings of the LU48 analyses at print levels 3 and 4: the arguments and the entries
// on entry, the permuted pattern, the map and KEEP on a successful exit.
#include <vector>

#include "sparselu/lu48_analysis_steps.h"

namespace lu48 {

// Has to run before column_lists(), which turns JCN into list links, and before the block analyses
// reuse IW(1:N).
void analysis_steps::entry_listing(int32_t job, std::string_view icntl_6_8) {
    if (!list.on()) return;
    list.write("(/A/A,I7,A,I6,A,I7,A,I2,A,I7/A,1P,4E12.4/A,4I8/A,3I8)",
               {" Entering LU48A with", " M =", M, "     N =", N, "     NE =", NE, "     JOB =", job, "     LA =", LA,
                " CNTL (1:4) =", cntl_[0], cntl_[1], cntl_[2], cntl_[3], " ICNTL(1:4) = ", ICNTL(1), ICNTL(2),
                ICNTL(3), ICNTL(4), icntl_6_8, ICNTL(6), ICNTL(7), ICNTL(8)});
    // Flattened triples in the order the repeated 1PE12.4,2I6 group takes them: value, row,
    // column.
    std::vector<fortran_format::item> entries;
    for (int32_t k = 1; k <= list.shown(NE, 9); ++k) {
        entries.emplace_back(A(k));
        entries.emplace_back(IRN(k));
        entries.emplace_back(JCN(k));
    }
    list.write("(' Entries:'/3 (1PE12.4,2I6))", entries);
    // The two parts run in opposite directions: KEEP(3) = 5 sends original row 3 to position 5,
    // while KEEP(M+3) = 5 puts original column 5 at position 3.
    if (job == 2) {
        list.write("(A)", {" Permutations input (JOB=2)"});
        list.list("(' Positions of original rows in the permuted matrix'/ (10I6))", {},
                  std::span<const int32_t>(KEEP.at(1), static_cast<std::size_t>(M)));
        list.list("(' Positions of columns of permuted matrix in original matrix '/ (10I6))", {},
                  std::span<const int32_t>(KEEP.at(M + 1), static_cast<std::size_t>(N)));
    }
    if (ICNTL(8) != 0) {
        list.write("(A,I6)", {" Value of IW entries on call with ICNTL(8) =", ICNTL(8)});
        list.list("(10I6)", {}, std::span<const int32_t>(IW.at(1), static_cast<std::size_t>(N)));
    }
}

void analysis_steps::exit_listing() {
    if (!list.on()) return;
    std::vector<fortran_format::item> info{" Leaving LU48A with", " INFO  ="};
    // The bound must match the twelve integer fields of I5,11I6 below, or the RINFO label would
    // meet the wrong field.
    for (int32_t k = 1; k <= 12; ++k) info.emplace_back(INFO(k));
    info.emplace_back(" RINFO =");
    info.emplace_back(RINFO);
    list.write("(/A/A,I5,11I6/A,F12.1)", info);
    list.write("(A)", {" Permuted matrix by blocks (IRN)"});
    list.cut_blocks_note();
    const keep_view keep{keep_first_, layout, NB};
    // No values are passed, since arrange() puts only IRN in pivot order and leaves A as staged.
    list.blocks(keep, nullptr, IRN.at(1));
    // After warnings() has counted duplicates JCN(1) is negated, so -7 there still means kept
    // position 7.
    list.map(std::span<const int32_t>(JCN.at(1), static_cast<std::size_t>(NE)));
    list.keep_contents(keep, {.changed_columns = ICNTL(8) != 0});
}

}  // namespace lu48
