// The database summary program: reads a model's database and writes its summaries.
#include "driver/data_program.h"
#include "ormaview/sequencers.h"
#include "ormaview/storage.h"

int main() {
    generated_program::run_data_program({
        .name = "ormaview",
        .generated = "01-JUL-2021",
        .stamp = "at 19:02:05 on 01-JUL-2021",
        .sequencers = {ormaview::m00001, ormaview::m00002, ormaview::m00003, ormaview::m00004, ormaview::m00005,
                       ormaview::m00006, ormaview::m00007},
        // the Command file's extra statements run after the last sequencer
        .hooks = ormaview::hooks(),
    });
}
