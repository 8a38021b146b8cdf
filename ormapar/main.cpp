// The parameter program: computes the model's behavioural parameters and writes them.
#include "driver/data_program.h"
#include "ormapar/sequencers.h"
#include "ormapar/storage.h"

int main() {
    generated_program::run_data_program({
        .name = "ormapar",
        .generated = "01-JUL-2021",
        .stamp = "at 14:22:07 on 01-JUL-2021",
        .sequencers = {ormapar::m00001, ormapar::m00002, ormapar::m00003, ormapar::m00004},
        .replay_after = 3,  // the Command file's extra statements run before the mapping check
        .hooks = ormapar::coefficients().hooks(),
    });
}
