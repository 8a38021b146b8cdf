// The trade program: two areas, three wares and two primary inputs in a general equilibrium
// of constant returns (README.md), linearised in percentage changes, its income backsolved
// and its buyers' prices substituted out.
#include "driver/run_startup_program.h"
#include "models/trade/program.h"

int main() { run_startup::run_program(trade::description("trade")); }
