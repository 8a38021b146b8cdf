// Run-wide settings shared by the whole library: command-line choices, option settings,
// run identity, the unit pool's tables and a few run totals. Texts are fixed-length
// (size() is the declared length).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kvbas1_variables {

constexpr int32_t pool_size = 1024;      // slots of the unit pool
constexpr int32_t first_pool_unit = 51;  // unit number of slot 1
constexpr int32_t max_in_files = 4;
constexpr int32_t max_out_files = 3;
constexpr int32_t max_other_words = 20;

struct variables {
    // Command line (set by the command-line reader).
    std::string kvcommandline = std::string(2048, ' ');
    bool cmfcml = false;                         // "-cmf" given
    std::string cmdfil = std::string(512, ' ');  // Command-file name
    bool sticml = false;                         // "-sti" given
    std::string stifil = std::string(512, ' ');  // Stored-input file name
    bool logcml = false;                         // "-log" given
    bool loncml = false;                         // "-lon" or "-los" given
    std::string logfil = std::string(512, ' ');  // log-file name
    int32_t pgmaxallowedinfiles = 0;
    int32_t pgmaxallowedoutfiles = 0;
    int32_t pgmaxotherwordscommandline = 0;
    int32_t pgnuminfiles = 0;
    int32_t pgnumoutfiles = 0;
    int32_t pgnumotherwordscommandline = 0;
    std::array<std::string, max_in_files> pginfiles;
    std::array<std::string, max_out_files> pgoutfiles;
    std::array<std::string, max_other_words> pgotherwordscommandline;
    std::array<int32_t, max_other_words> lenpgotherwordscmdline{};

    // Options of the Command file and the basic options.
    bool arithmeticproblemfatal = true;
    bool writesparseha = true;
    bool echosparseheaderreadswrites = false;
    std::string writehav2char = "n";  // "n" never, "a" always, "y" if needed
    std::string writehav3char = "y";
    float sparsehamaxfraction = 0.4f;
    std::string compresslu48a = "no ";                  // "yes", "no ", "few"
    std::string increasemmnzratelu48 = "veryfast";      // slow, medium, fast, veryfast
    std::string mgmnzworkfile = std::string(512, ' ');  // "kvxxx.w5k" at load
    bool checkwithkvarrpos = true;
    bool putcv_write_log_report = false;
    bool inmultithreadmode = false;
    std::string programslfilewritetype = "ha";  // "ha" or "4b"
    std::string programenvfilewritetype = "ha";
    std::string programeqfilewritetype = "ha";

    // Arithmetic problems.
    int32_t numberarithmeticproblemsfound = 0;
    bool intarithproblem = false;

    // Run identity and state.
    bool kvinternalerroroccurred = false;
    bool programfullpathnameknown = false;
    std::string programfullpathname = std::string(512, ' ');
    bool currentdirectoryknown = false;
    std::string currentdirectory = std::string(512, ' ');
    int32_t runstartyear = 0;
    int32_t runstartdayno = 0;
    int32_t runstartsecondsno = 0;
    bool pgknowscputimes = false;
    float totalcpuforreallocateslu48 = 0.0f;
    float totalcpuforcompressionslu48a = 0.0f;
    int32_t compactionslu48ag = 0;  // LU50 compactions made by the latest analysis on the store

    // Environment values read once.
    bool envvaluekvdirknown = false;
    std::string envvaluekvdirasstring = std::string(512, ' ');
    bool envkvdirdefined = false;
    bool envvaluetempknown = false;
    std::string envvaluetempasstring = std::string(512, ' ');

    // Unit pool, slot i (0-based here) holds unit first_pool_unit + i.
    std::array<int32_t, pool_size> kvunitnumber{};
    std::array<bool, pool_size> unitalloc{};
    std::array<int32_t, pool_size> unitwidth{};
    std::array<std::string, pool_size> undsc;      // 6 characters each
    std::array<char, pool_size> istempcopyopen{};  // '?', 'n' or 'y'
    std::array<bool, pool_size> kvishafile{};
    std::string iomsgstring = std::string(1024, ' ');  // text of the last failed opening

    std::string tfilpb = std::string(4, ' ');  // fill buffer of block records

    variables();   // the load-time values
    void reset();  // back to the load-time values
};

variables& vars();

}  // namespace kvbas1_variables

namespace kvbas1_procedures {

// Sets or reads the header-array flag of a unit that the pool has handed out; any other
// unit is an internal error ("E-Unit not allocated").
void setkvishafile(int32_t unitnumber, bool ishafile, std::string& errmes);
void getkvishafile(int32_t unitnumber, bool& ishafile, std::string& errmes);

}  // namespace kvbas1_procedures
