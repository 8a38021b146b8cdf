// The columns of every group of the model tables: header, width and the value a new entry
// starts with.
#include "builder.h"

namespace describe {

// Keeps the source as the top entry and lays out the empty row groups that the reading of the
// source then fills; no declaration or statement is read yet. The order of the calls matters,
// because a group's columns are written to the table file in the order they are added here. The
// four-character header is also the key by which the rest of the builder sets and reads a column,
// so renaming one means changing those places too. A starting value given here stays in an entry
// until something sets another. Lists whose length varies per entry are not columns: they are kept
// as flat lists beside the group, which holds their counts or starting points.
builder::builder(const json& source) : top_(source, "description source") {
    statement_rows_.add_text("IGTP", 2, "Statement kind");
    statement_rows_.add_ints("IGLN", "Line of the statement");
    statement_rows_.add_ints("IGCN", "Column of the statement");
    // Divides the flat list CSRI, which follows this group in the file. With counts 2, 0 and 1,
    // the third statement's coefficient is the third value of the list, so a wrong count shifts
    // all later statements.
    statement_rows_.add_ints("NCSR", "Coefficients read or written per statement");
    statement_rows_.add_text("IGPS", 1, "Post-simulation statement", "n");
    // Links the statement to the row of its own kind: the second READ of a model has 2 here,
    // wherever it stands among the other statements.
    statement_rows_.add_ints("IGTN", "Number of the statement within its kind");

    formula_rows_.add_text("FMHR", 1, "RAS formula", "n");
    // Length of this formula's share of the flat list FMLM, which is written straight after these
    // columns.
    formula_rows_.add_ints("FSLM", "Length of the left-hand-side map information");
    formula_rows_.add_text("FMIN", 1, "Formula(initial)", "n");
    formula_rows_.add_ints("FMLC", "Coefficient on the left-hand side");
    formula_rows_.add_text("FMTP", 1, "Kind of formula", "u");
    formula_rows_.add_text("FMRA", 1, "Formula uses random numbers", "n");
    formula_rows_.add_text("FMIU", 1, "Initial values to updated data", "n");
    formula_rows_.add_ints("FMIF", "File of the initial values");
    formula_rows_.add_text("FMIH", 4, "Header of the initial values");
    formula_rows_.add_text("FMIL", 70, "Long name of the initial values");

    // A row stands for one end of a loop, so a loop has two, and NMLP counts rows and not loops.
    // For a loop from statement 4 to statement 9, the first row has LPIG 4 and LPMI 9, and the
    // second has them the other way round.
    loop_rows_.add_ints("LPIG", "Statement of the loop record");
    loop_rows_.add_ints("LPIN", "Index of the loop");
    loop_rows_.add_ints("LPSN", "Set of the loop");
    loop_rows_.add_ints("LPMI", "Statement of the matching loop record");
    loop_rows_.add_text("LPBE", 1, "Loop begin or end");
    loop_rows_.add_text("LPNM", 32, "Name of the loop");
    loop_rows_.add_ints("LPLV", "Nesting level of the loop");

    coefficient_rows_.add_text("CSNM", 12, "Coefficient names");
    // Says how many values of CSTN belong to the coefficient; it must agree with the length of the
    // coefficient's argument list.
    coefficient_rows_.add_ints("CNIN", "Number of arguments of coefficients");
    coefficient_rows_.add_text("CSOW", 1, "Coefficient never calculated", "n");
    coefficient_rows_.add_text("CSSM", 1, "Coefficient in the dump of values", "y");
    coefficient_rows_.add_text("CSTP", 1, "Value type of coefficients", "r");
    coefficient_rows_.add_text("CSAS", 1, "Values assigned to coefficients", "a");
    coefficient_rows_.add_text("CSVT", 1, "Value, price or quantity class", "u");
    coefficient_rows_.add_ints("CSCL", "String length of string coefficients");
    coefficient_rows_.add_text("CSNU", 1, "Coefficient selected for work files", "n");
    coefficient_rows_.add_ints("CSMD", "Domain of set mappings");
    coefficient_rows_.add_ints("CSMC", "Codomain of set mappings");
    coefficient_rows_.add_text("CSIU", 1, "Coefficient updated in the simulation", "n");
    coefficient_rows_.add_ints("CSDI", "Variable of the levels values");
    coefficient_rows_.add_text("CSLB", 80, "Coefficient labels");
    // A position in CSRT, where the texts of all restrictions stand one letter to an entry, so it
    // counts letters and not restrictions.
    coefficient_rows_.add_ints("CSRP", "Start of the range restrictions");
    coefficient_rows_.add_text("CSPI", 1, "Post-simulation coefficient", "n");
    coefficient_rows_.add_text("CSMT", 2, "Kind of set mapping");
    coefficient_rows_.add_text("CSRC", 1, "Initial values range-tested", "n");

    set_rows_.add_text("STNM", 12, "Set names");
    set_rows_.add_ints("SZUB", "Upper bound of set sizes");
    // Filled in by finish_tables after all statements are read, because a position depends on the
    // names of the sets before it.
    set_rows_.add_ints("ELAD", "Position of the first element name");
    set_rows_.add_text("STLB", 80, "Set labels");
    set_rows_.add_text("STEH", 4, "Header of the element names");
    set_rows_.add_ints("STEF", "File of the element names");
    // Starts as "u"; a set takes part in the numbering of element names only once this has been
    // set to "f".
    set_rows_.add_text("ELST", 1, "Source of the element names", "u");
    set_rows_.add_text("STTP", 1, "Intertemporal set", "n");
    set_rows_.add_ints("STIS", "Coefficient of the intertemporal start");
    set_rows_.add_ints("STIE", "Coefficient of the intertemporal end");
    set_rows_.add_ints("STSI", "Integer start");
    set_rows_.add_ints("STEI", "Integer end");
    set_rows_.add_text("STTM", 6, "Element stem");
    set_rows_.add_ints("STZC", "Coefficient of the set size");
    set_rows_.add_text("STZS", 1, "How the size is given", "f");
    set_rows_.add_text("STPS", 1, "Post-simulation set", "n");
    // This column and NSSG are written apart from the other set columns, next to the lists SXPA
    // and SSGA whose shares they count.
    set_rows_.add_ints("NTSE", "NTermsSetExp");
    set_rows_.add_ints("NSSG", "NumSetSingleton");

    subset_rows_.add_ints("SSLS", "Small set of the subset");
    subset_rows_.add_ints("SSBS", "Big set of the subset");
    subset_rows_.add_ints("SSEF", "File of the element numbers");
    subset_rows_.add_text("SSEH", 4, "Header of the element numbers");
    subset_rows_.add_text("SSPS", 1, "Post-simulation subset", "n");
    subset_rows_.add_text("SSTP", 1, "Kind of subset", "e");

    // The letters of FLUS are not a column of this group, since that header needs one entry more
    // than there are files.
    file_rows_.add_text("FLSM", 1, "File flag", "y");
    file_rows_.add_text("FLTP", 3, "File kind", "old");
    file_rows_.add_text("FLST", 1, "File status", "u");
    file_rows_.add_text("FLFM", 1, "File format", "h");
    file_rows_.add_text("FLLN", 20, "Logical file names");
    file_rows_.add_text("FLAN", 40, "Actual file names");
    file_rows_.add_text("FLTO", 3, "Text file layout");
    file_rows_.add_text("FLSP", 1, "Separator of spreadsheet text");

    read_rows_.add_ints("RDFN", "File read from");
    // Seven rows per entry, one for each argument a quantity can have, filled together with RDEI
    // by add_selection. The columns of writes and displays have the same shape because the same
    // method fills them.
    read_rows_.add_ints("RDAG", "Arguments of reads", 7);
    read_rows_.add_ints("RDEI", "Sets of single elements of reads", 7);
    read_rows_.add_text("RDIN", 1, "Initial read", "n");
    read_rows_.add_text("RDHD", 4, "Header read");
    read_rows_.add_text("RDTP", 1, "Kind of read");
    read_rows_.add_text("RDLN", 70, "Long names of reads");
    read_rows_.add_text("RDIH", 1, "Read only if the header exists", "n");

    transfer_rows_.add_ints("TRF1", "File copied from");
    transfer_rows_.add_ints("TRF2", "File copied to");
    transfer_rows_.add_text("TRHD", 4, "Header transferred");
    transfer_rows_.add_text("TRIH", 1, "Transfer only if the header exists", "n");

    write_rows_.add_ints("WRFN", "File written to");
    write_rows_.add_text("WRHD", 4, "Header written");
    write_rows_.add_text("WRVL", 1, "What is written", "c");
    write_rows_.add_text("WRLN", 70, "Long names of writes");
    write_rows_.add_text("WRLB", 80, "Labels of writes");
    write_rows_.add_ints("WRAG", "Arguments of writes", 7);
    write_rows_.add_ints("WREI", "Sets of single elements of writes", 7);
    // The number alone is ambiguous, as coefficients and variables are both numbered from 1: with
    // 5 here, WRVR tells whether coefficient 5 or variable 5 is meant. Code that uses this number
    // has to look at that letter first.
    write_rows_.add_ints("WRCN", "Coefficient or variable written");
    write_rows_.add_text("WRTB", 1, "Table letter of writes", "n");
    // Counts this write's share of the flat list WRCV, which follows the group.
    write_rows_.add_ints("WRTN", "Coefficients in the table of writes");
    write_rows_.add_text("WRVR", 1, "Variable written", "n");
    write_rows_.add_text("WRTP", 1, "Kind of write", "n");
    write_rows_.add_text("WRMT", 1, "Mapping letter of writes");

    display_rows_.add_text("DSLB", 80, "Labels of displays");
    display_rows_.add_ints("DSAG", "Arguments of displays", 7);
    display_rows_.add_ints("DSEI", "Sets of single elements of displays", 7);
    display_rows_.add_ints("DSCN", "Coefficient displayed");

    update_rows_.add_text("UDTP", 1, "Kind of update", "p");
    update_rows_.add_ints("UDLC", "Coefficient updated");
    // With UDCP this marks out the update's share of UDCV: if the first update has 2 quantities,
    // the second one's start lies two places after the first one's.
    update_rows_.add_ints("UDNC", "Number of quantities of updates");
    update_rows_.add_ints("UDCP", "Start of the quantities of updates");

    mapping_rows_.add_ints("MFDM", "Domain of mapping functions");
    mapping_rows_.add_ints("MFCD", "Codomain of mapping functions");
    // The same letter is the default where finish_tables reads "needed_for", and that value is
    // stored over this one for each mapping function.
    mapping_rows_.add_text("MFGT", 1, "Program kind needing the mapping function", "b");

    variable_rows_.add_text("VCNM", 15, "Variable names");
    // A variable left at this starting letter counts as condensed, so its type enters both CVTP
    // and BVTP.
    variable_rows_.add_text("VCST", 1, "Variable status", "c");
    // Divides VSTN among the variables as CNIN does CSTN for coefficients.
    variable_rows_.add_ints("VNIN", "Number of arguments of variables");
    variable_rows_.add_text("VCPG", 1, "Variable has components", "y");
    variable_rows_.add_text("VCLB", 80, "Variable labels");
    // Counts the variable's share of the flat list CSMV.
    variable_rows_.add_ints("NCSV", "Coefficients in the submatrices of variables");
    variable_rows_.add_ints("VCLV", "Coefficient of the levels values");
    variable_rows_.add_text("VCLC", 16, "Levels names of variables");
    variable_rows_.add_text("VCVT", 1, "Value, price or quantity class", "u");
    variable_rows_.add_ints("VCBE", "Equation backsolving the variable");
    // Also copied, letter by letter, into the type lists of condensed and backsolved variables,
    // which rely on this column and VCST having one text per variable in the same order.
    variable_rows_.add_text("VCTP", 1, "Variable type", "p");
    variable_rows_.add_text("VCHO", 1, "Variable letter", "n");

    equation_rows_.add_text("EQNM", 20, "Equation names");
    equation_rows_.add_text("EQLB", 80, "Equation labels");
    equation_rows_.add_text("EQST", 1, "Equation status", "c");
    // Divides ESTN, the joined argument sets of the equations.
    equation_rows_.add_ints("ENIN", "Number of arguments of equations");
    equation_rows_.add_text("EQPG", 1, "Equation letter", "y");
    equation_rows_.add_ints("ENSB", "Submatrices of equations");

    // The 11 rows match the number of values finish_tables insists on and stores; a change to one
    // needs the same change to the other, and likewise for the width of 63 below.
    complementarity_rows_.add_ints("CPIN", "Integer description of complementarities", 11);
    complementarity_rows_.add_text("CPCH", 63, "Texts of complementarities");
}

}  // namespace describe
