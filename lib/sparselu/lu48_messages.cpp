#include "sparselu/lu48_messages.h"

#include <string>

#include "sparselu/lu_messages.h"

namespace lu48 {

void messages::error(std::string_view format, const std::vector<fortran_format::item>& items) const {
    lu_messages::write(lp_, format, items);
}

void messages::warning(std::string_view format, const std::vector<fortran_format::item>& items) const {
    lu_messages::write(mp_, format, items);
}

bool orders_fine(const messages& say, std::string_view routine, int32_t m, int32_t n, info_array& info) {
    if (m >= 1 && n >= 1) return true;
    info[0] = -1;
    say.error("(' Error return from " + std::string(routine) + " because M =',I10,' and N =',          I10)", {m, n});
    return false;
}

bool lengths_fine(const messages& say, std::string_view routine, int32_t ne, int32_t la, int32_t need,
                  info_array& info) {
    if (ne < 1) {
        info[0] = -2;
        say.error("(' Error return from " + std::string(routine) + " because NE =',I10)", {ne});
        return false;
    }
    const int64_t twice = 2 * int64_t{ne};
    if (la >= twice) return true;
    info[0] = -3;
    info[static_cast<std::size_t>(need - 1)] = info_value(twice);
    report_la(say, routine, la, info[static_cast<std::size_t>(need - 1)]);
    return false;
}

bool job_fine(const messages& say, std::string_view routine, int32_t job, int32_t last_job, info_array& info) {
    if (job >= 1 && job <= last_job) return true;
    info[0] = -6;
    say.error("(' Error return from " + std::string(routine) + " because ','JOB = ',I10)", {job});
    return false;
}

void report_la(const messages& say, std::string_view routine, int32_t la, int32_t needed) {
    say.error("(' Error return from " + std::string(routine) + " because LA is',I10/' and mu','st be at least',I10)",
              {la, needed});
}

}  // namespace lu48
