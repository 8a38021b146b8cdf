// The state that the statement parsers of the extra statements share: the reading
// position and error flags of a statement, the parser options, the debug switches and the
// program-kind flags of the expression walker. One object, reached through
// parser_state::vars(); the driver sets it up before the first extra statement.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cmdfile/kvcm.h"

namespace parser_state {

constexpr int32_t line_length = 255;  // a source line of the line mode
constexpr int32_t debug_switches = 400;

struct context {
    // Reading position (rdcpos: the last character handed out; in the Command-file store for
    // extra statements, in rdlin in line mode), the source line of the line mode.
    int32_t rdcpos = 0;
    int32_t rdlno = 0;
    std::string rdlin = std::string(line_length, ' ');
    int32_t rdlen = 0;
    // The one saved copy of the position (stok: saved and not yet restored).
    int32_t stlno = 0;
    std::string stlin = std::string(line_length, ' ');
    int32_t stcpos = 0;
    int32_t stlen = 0;
    bool stok = false;

    // Errors: counts over all statements; kvok no error in this statement, kvsyok no syntax error.
    int32_t nsyer = 0;
    int32_t nsmer = 0;
    bool kvok = true;
    bool kvsyok = true;

    // PostSim indicator of the statements that follow ("y" in a POSTSIM block, else "n"),
    // and of the statement being parsed.
    std::string dfpostsim = "n";
    std::string currentpostsim = "n";
    bool rqszub = false;

    // Parser options: semchk semantic checks made; semok no error in any extra statement so
    // far; ecalin echo of source lines (line mode).
    bool semchk = false;
    bool semok = true;
    bool ecalin = false;

    // Debug switches (all 0 in this system; the tokeniser consults switch 84).
    std::array<int32_t, debug_switches> debug{};
    int32_t numdeb = 0;

    // Program kind for the expression walker.
    bool pravol = false;
    bool reveri = false;

    // Units of the element-name scratch file and of the token records (the Information
    // file's unit is mrunits::infun).
    int32_t eltun = 0;
    int32_t recun = 0;

    int32_t debug_switch(int32_t k) const { return debug.at(static_cast<std::size_t>(k - 1)); }
    void reset() { *this = context(); }
};

context& vars();

// The text of the statement being parsed, passed to every routine that reads it or
// reports on it: the Command-file store (cmch, cmst, cmen), the statement's number cmdnum
// and the position of its last character cmchen. extras false is the model compiler's
// line mode, whose readers and reports are stubs here.
struct statement_text {
    const kvcm::statement_store& store;
    int32_t cmdnum = 0;
    int32_t cmchen = 0;
    bool extras = true;
};

// The statement text of statement cmdnum of store, as the driver parses it.
statement_text text_of(const kvcm::statement_store& store, int32_t cmdnum);

}  // namespace parser_state
