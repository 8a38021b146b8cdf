/*
 * Keeps the built-in manual table as compile-time constants and copies it out one column at a
 * time. builtin_edition hands these routines to kvimanrefs, which asks for the row count and date,
 * tests them, and only then has the columns filled. One array supplies the count and all three
 * columns, so they cannot disagree about length or order. Nothing here changes at run time, and
 * the fills do not check the size of the column they are given.
 */
#include "manual/manual_table.h"

#include <array>
#include <string_view>

#include "base/fixed_text.h"

namespace {

// One section of the manual. The views point at string literals, which last for the whole process,
// so copying a row copies no text.
struct row {
    // Key of the linear search in kvfindmanrefid. It must be unique, as a second row with the same
    // id would never be found, and must fit in 20 characters.
    std::string_view id;
    std::string_view sectionno;
    // Printed with the reference, and also compared with the local copy's title when the two
    // editions have different dates. Rewording it can therefore make kvwhichmanref add the lines
    // saying that the local manual may be significantly different. It must fit in 70 characters.
    std::string_view title;
};

// Edition of 1 December 2026. Rows stand in the manual's order: section numbers increase
// component by component, every parent has a row before its subsections, and subsections
// are numbered from 1 without gaps. An id names a topic: its numbers need not be the
// section number.
constexpr int32_t creation_date = 20261201;

// The array size is deduced from the list, so an added row needs no separate count. Position
// matters as well as content: when the local copy has the same creation date, kvwhichmanref takes
// the local row at the same position without comparing ids. Adding, removing or moving rows while
// keeping creation_date would pair topics with the wrong local sections. For example, "kvd1.5.3"
// stands at index 9, is reported as row 10, and takes its section number and title from local row
// 10 of a same-dated copy.
constexpr std::array rows{
    row{"manualoutline", "1", "About the KORVINE Manual"},
    row{"manualconventions", "1.1", "How messages point into this manual"},
    row{"manualeditions", "1.2", "Editions of the manual and the local copy"},
    row{"kvd1.2", "2", "Running the programs"},
    row{"kvd1.2.8", "2.1", "Starting a program from the command line"},
    row{"kvd1.2.8.1", "2.1.1", "Running from a Command file with option -cmf"},
    row{"cmfparm", "2.1.2", "Command-file parameters given on the command line"},
    row{"newcmf", "2.1.3", "Saving the Command file after parameters are put in (-newcmf)"},
    row{"kvd1.5", "2.2", "Basic options"},
    row{"kvd1.5.3", "2.2.1", "Batch runs and Stored-input files"},
    row{"kvd1.5.3.1", "2.2.1.1", "Making a Stored-input file"},
    row{"kvd1.5.3.2", "2.2.1.2", "Completing an incomplete Stored-input file"},
    row{"kvd1.5.3.3", "2.2.1.3", "Log files"},
    row{"kvd1.5.4", "2.2.2", "Brief prompts"},
    row{"kvd2.1", "3", "Sets and elements"},
    row{"kvd2.3", "3.1", "SET statements"},
    row{"kvd2.3.1", "3.1.1", "Ways of giving the elements of a set"},
    row{"kvd2.4.2", "3.2", "Names in statements"},
    row{"kvd2.4.2.1", "3.2.1", "Reserved words and operators"},
    row{"kvd2.4.2.4", "3.2.2", "Elements as arguments"},
    row{"kvd2.4.6", "3.3", "Element names"},
    row{"kvd2.4.6.9", "3.3.1", "Characters allowed in element names"},
    row{"kvd2.4.6.10", "3.3.2", "Names of the elements of set products"},
    row{"kvd2.7", "3.4", "Intertemporal sets"},
    row{"kvd2.7.2.1", "3.4.1", "Intertemporal subsets"},
    row{"kvd2.7.4", "3.4.2", "Index ranges of intertemporal arguments"},
    row{"kvd2.4.14", "3.5", "COMPLEMENTARITY statements"},
    row{"kvd3.2", "4", "Command files"},
    row{"kvd3.2.1", "4.1", "Lines, statements and comments"},
    row{"kvd3.2.7", "4.2", "Length of Command-file lines"},
    row{"kvd3.14", "4.3", "Statements of the Command file"},
    row{"kvd3.14.2", "4.3.1", "Statements that choose variables for reports"},
    row{"kvd3.14.4", "4.3.2", "Statements and options no longer available"},
    row{"kvd3.18", "4.4", "Options of each statement"},
    row{"kvd3.4", "5", "Data files"},
    row{"kvd3.4.4", "5.1", "Checking header information when data are read"},
    row{"kvd4.6", "5.2", "Layout of text data files"},
    row{"kvd3.5", "6", "Closure and shocks"},
    row{"kvd3.5.2", "6.1", "Checks of the closure"},
    row{"kvd3.5.2.4", "6.1.1", "Components that the closure leaves out"},
    row{"kvd3.5.2.6", "6.1.2", "Argument types that may make the closure fail"},
    row{"kvd3.5.5", "6.2", "Shock statements"},
    row{"kvd3.5.5.3", "6.2.1", "Shocks to some components only"},
    row{"kvd3.5.5.4b", "6.2.2", "Number of shock values and \"uniform\" shocks"},
    row{"kvd3.5.8", "6.3", "Shocks read from files"},
    row{"kvd3.6", "7", "Actions of a run"},
    row{"kvd3.6.1", "7.1", "Leaving out displays, writes, assertions, updates or the simulation"},
    row{"kvd3.7", "8", "Solution methods"},
    row{"kvd3.7.2", "8.1", "Extrapolation and its accuracy"},
    row{"kvd3.7.2.3", "8.1.1", "Figures of agreement required"},
    row{"kvd3.7.2.4", "8.1.2", "Variables in the extrapolation accuracy report"},
    row{"kvd3.7.3", "8.2", "Subintervals"},
    row{"kvd3.7.5", "8.3", "Newton's method"},
    row{"kvd3.7.6", "8.3.1", "The Newton variable"},
    row{"kvd3.7.7", "8.4", "Results of single subintervals"},
    row{"kvd3.7.7.1", "8.4.1", "Saving results when there are several subintervals"},
    row{"kvd3.12.2", "8.5", "Gragg's method and the midpoint method"},
    row{"kvd3.12", "9", "Solving the linear system of each step"},
    row{"kvd3.12.1", "9.1", "Iterative refinement"},
    row{"kvd3.12.3", "9.2", "Reusing pivots"},
    row{"kvd9.5.2", "9.2.1", "New entries in the diagonal blocks"},
    row{"kvd9.5.4", "9.2.2", "Blocks that would no longer be triangular"},
    row{"kvd3.12.5", "9.3", "Zero coefficients in the Equations matrix"},
    row{"kvd3.12.6", "9.4", "Accuracy of the solution"},
    row{"kvd3.12.6.1", "9.4.1", "How well the equations are solved"},
    row{"kvd3.12.6.2", "9.4.2", "Solutions that vary between passes"},
    row{"kvd9.7.6", "9.4.3", "Warnings from iterative refinement"},
    row{"kvd3.13.3", "9.5", "Memory for the LU decomposition"},
    row{"kvd5.5.2.1", "9.5.1", "Compressions during the decomposition"},
    row{"kvd5.5.2.2", "9.5.2", "How fast the memory for nonzeros grows"},
    row{"kvd3.15", "10", "Singular matrices"},
    row{"kvd3.15.1", "10.1", "Structural rank and rank deficiency"},
    row{"kvd3.15.2", "10.2", "Finding the cause of a singular matrix"},
    row{"kvd1.2.13.2", "10.3", "Rows or columns without entries"},
    row{"kvd3.16", "11", "Complementarities"},
    row{"kvd3.16.5", "11.1", "The approximate run and the accurate run"},
    row{"kvd3.16.5.6", "11.1.1", "Leaving out the accurate run"},
    row{"kvd9.1", "12", "Limits and problems"},
    row{"kvd9.4.1.1", "12.1", "Sizes of arrays and memory"},
    row{"kvd9.7.4", "12.2", "Arithmetic problems"},
};

// The member pointer chooses which field to copy, so one loop serves all three columns. The column
// must have at least rows.size() elements; the loader passes max_rows of them, and those past the
// table keep their NULs.
void fill(std::span<std::string> column, std::string_view row::*field) {
    for (std::size_t i = 0; i < rows.size(); ++i) fixed::assign(column[i], rows[i].*field);
}

}  // namespace

// The loader accepts 1 to 2000. With the 80 rows here it later inspects index 79 of each column to
// see that the fill got that far.
void getnhelpid(int32_t& n) { n = static_cast<int32_t>(rows.size()); }

// This date decides whether a local copy counts as the same edition, and it must have a valid
// month because kvmrcdps ends the run otherwise. 20261201 is printed as "01 December 2026".
void gethelpdate(int32_t& date) { date = creation_date; }

// The count parameter is there to match the signature that edition::fill_id expects; the length
// comes from the array itself.
void setmanref_id(std::span<std::string> ids, int32_t /*n*/) { fill(ids, &row::id); }

// Copies in the same row order as the ids, so an index found in the id column is valid here too.
void setmanref_sectionno(std::span<std::string> sectionno, int32_t /*n*/) { fill(sectionno, &row::sectionno); }

// Titles share that index as well, which is how kvwhichmanref gets all its built-in values from
// one lookup.
void setmanref_text(std::span<std::string> text, int32_t /*n*/) { fill(text, &row::title); }
