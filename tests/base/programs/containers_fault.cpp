// Child program for the container tests: the first argument picks a misuse that must end
// the run. Returns 0 only when the run was not ended.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/kv_dict_ivec_ivec.h"
#include "base/kv_dict_str_int.h"
#include "base/kv_list_ch32.h"
#include "base/kv_list_int.h"
#include "base/kv_list_str.h"
#include "base/name_hash.h"

#include "support/child_programs.h"

namespace {

// Positions count from 1, so 1 to 3 are valid here, and the scenarios use positions outside that
// range such as 0, 4 and 5.
kv_list_str::list_str three_names() {
    auto list = kv_list_str::create_list_str(20, "names");
    for (const char* s : {"a", "b", "c"}) kv_list_str::list_str_append(list, s);
    return list;
}

kv_list_int::list_int three_ints() {
    auto list = kv_list_int::create_list_int();
    for (int32_t v : {1, 2, 3}) kv_list_int::list_int_append(list, v);
    return list;
}

// The variable is still a valid C++ object after the destroy, so the append itself has to notice
// that the list is gone.
void destroyed_append() {
    auto list = kv_list_int::create_list_int();
    kv_list_int::list_int_destroy(list);
    kv_list_int::list_int_append(list, 1);
}

void full_table_probe() {
    std::string errmes(80, ' ');
    const std::vector<std::string> names{"ONE", "TWO"};
    kvdup1::allhst("p", 2, errmes);
    auto& st = kvdup1::vars();
    // Both slots of the two-entry table are taken, so no free slot is left to end a search.
    st.hashtable = {1, 2};
    int32_t pos = 0, stat = 0, skips = 0;
    // "THREE" equals neither stored name, so the probe can finish neither on a match nor on an
    // empty slot.
    kvdup1::kvhashpr("THREE", names, 2, 3, 5, false, st.hashtable, st.lenhashtable, pos, stat, skips,
                     errmes);
}

// Maps the command-line word to its misuse. The calls sit inside functions, so building the map
// runs none of them and one process triggers just the chosen fault.
const std::map<std::string, std::function<void()>> scenarios{
    {"str_get", [] { auto l = three_names(); kv_list_str::list_str_get(l, 5); }},
    {"str_get_zero", [] { auto l = three_names(); kv_list_str::list_str_get(l, 0); }},
    {"str_set", [] { auto l = three_names(); kv_list_str::list_str_set(l, "x", 4); }},
    {"str_insert", [] { auto l = three_names(); kv_list_str::list_str_insert(l, "x", 5); }},
    {"str_delete", [] { auto l = three_names(); kv_list_str::list_str_delete(l, 4); }},
    {"str_join_destroyed",
     [] {
         auto l = three_names();
         kv_list_str::list_str_destroy(l);
         kv_list_str::join_list_str(l, ',');
     }},
    {"int_get", [] { auto l = three_ints(); kv_list_int::list_int_get(l, 4); }},
    {"int_delete", [] { auto l = three_ints(); kv_list_int::list_int_delete(l, 0); }},
    {"int_insert", [] { auto l = three_ints(); kv_list_int::list_int_insert(l, 9, 5); }},
    {"int_pop_empty", [] { auto l = kv_list_int::create_list_int(); kv_list_int::list_int_pop(l); }},
    {"int_destroyed", destroyed_append},
    {"ch32_top_empty",
     [] { auto l = kv_list_ch32::create_list_ch32(); kv_list_ch32::list_ch32_top(l); }},
    {"ch32_never_created",
     [] {
         // Declared without a create call, unlike the destroyed cases, where a list once existed.
         kv_list_ch32::list_ch32 l;
         kv_list_ch32::list_ch32_get(l, 1);
     }},
    {"dict_get_missing",
     [] {
         auto d = kv_dict_str_int::create_dict();
         // One key is present, so the lookup fails on the key and not because the dictionary is
         // empty.
         kv_dict_str_int::dict_str_int_set(d, "Present", 1);
         kv_dict_str_int::dict_str_int_get(d, "Missing");
     }},
    {"ivec_get_missing",
     [] {
         auto d = kv_dict_ivec_ivec::create_dict(2, 1);
         // Nothing has been set, so no key can be found.
         kv_dict_ivec_ivec::dict_ivec_ivec_get(d, std::vector<int32_t>{1, -2});
     }},
    {"dict_items_destroyed",
     [] {
         auto d = kv_dict_str_int::create_dict();
         kv_dict_str_int::dict_str_int_destroy(d);
         // Receives the pairs; the fault lies in the destroyed dictionary, not in this vector.
         std::vector<kv_dict_str_int::str_int_key_val> pairs;
         kv_dict_str_int::dict_str_int_items(d, pairs);
     }},
    {"hash_table_full", full_table_probe},
    {"hash_bad_action",
     [] {
         std::string errmes(80, ' ');
         // The first argument selects the action; "x" is the bad one, in contrast to the "p" used
         // by the full-table scenario.
         kvdup1::allhst("x", 5, errmes);
     }},
};

}  // namespace

int child_programs::containers_fault(int argc, char** argv) {
    // The count is tested first because argv[1] is a null pointer when no argument is given.
    // Status 2 separates a missing or misspelled scenario from 0, which means the misuse went
    // through.
    if (argc < 2 || !scenarios.contains(argv[1])) return 2;
    scenarios.at(argv[1])();
    return 0;
}
