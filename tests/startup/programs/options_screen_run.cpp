// Runs the options of a generated program with the answers on standard input and prints the
// settings they left. Arguments: "-cmf <name>" names a Command file as the command line would.
#include <cstdio>
#include <string>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "files/sequential_files.h"
#include "startup/program_options.h"
#include "statements/mgchel.h"

#include "support/child_programs.h"

int child_programs::options_screen_run(int argc, char** argv) {
    std::string errmes(70, ' ');
    int32_t unit = 0;
    kvunit("begin", unit, errmes);
    auto& v = kvbas1_variables::vars();
    if (argc == 3 && std::string(argv[1]) == "-cmf") {
        v.cmfcml = true;
        fixed::assign(v.cmdfil, argv[2]);
    }
    program_options::settings s;
    mgcop("mg", s, "<options_screen_run>", mgdebg::vars().debg, errmes);
    std::fflush(stdout);
    std::printf("RESULT iscmdf=%d ceaa=%c reqf=%d kzc1=%d rcpu=%d nsint=%d wtmo=%s dspanp=%d d1drow=%d use48=%d "
                "wrnens=%d dsppw=%d dsppl=%d dspdec=%d chstel=%s debg7=%d\n",
                s.iscmdf, s.ceaa, s.reqf, s.kzc1, s.rcpu, s.nsint, s.wtmo.c_str(), s.dspanp, s.d1drow, s.use48,
                s.wrnens, s.dsppw, s.dsppl, s.dspdec, mgchel::vars().chstel.c_str(), mgdebg::debg(7));
    return 0;
}
