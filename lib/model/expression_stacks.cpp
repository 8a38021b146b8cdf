#include "model/expression_stacks.h"

#include "base/kv_callinfo.h"
#include "model/storage.h"

namespace mrstack {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static variables v;
    return v;
}

void mravtk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAVTK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<value_type_stack&>(v), "MRAVTK", action, desval, minval, v.mmvtsk, errmes);
}

void mraopk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAOPK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<operator_stack&>(v), "MRAOPK", action, desval, minval, v.mmopsk, errmes);
}

void mramok(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAMOK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<mode_stack&>(v), "MRAMOK", action, desval, minval, v.mmmosk, errmes);
}

void mraink(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAINK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<index_stack&>(v), "MRAINK", action, desval, minval, v.mminsk, errmes);
}

void mraoek(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAOEK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<operation_element_stack&>(v), "MRAOEK", action, desval, minval, v.mmoesk, errmes);
}

void mravek(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAVEK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<value_element_stack&>(v), "MRAVEK", action, desval, minval, v.mmvesk, errmes);
}

void mranck(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRANCK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<count_stack&>(v), "MRANCK", action, desval, minval, v.mmncsk, errmes);
}

void mravnk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAVNK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<value_number_stack&>(v), "MRAVNK", action, desval, minval, v.mmvnsk, errmes);
}

void mralbk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALBK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<label_stack&>(v), "MRALBK", action, desval, minval, v.mmlbsk, errmes);
}

void mraxvk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAXVK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<extra_value_stack&>(v), "MRAXVK", action, desval, minval, v.mxvesk, errmes);
}

}  // namespace mrstack

namespace mrpvim {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static variables v;
    return v;
}

void mrafsk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAFSK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<function_stack&>(v), "MRAFSK", action, desval, minval, v.mmfsk, errmes);
}

void mrafskmrrwof(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAFSKMRRWOF"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<walker_function_stack&>(v), "MRAFSKMRRWOF", action, desval, minval, v.mmfskmrrwof, errmes);
}

void mrafxk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAFXK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<function_result_stack&>(v), "MRAFXK", action, desval, minval, v.mmfxsk, errmes);
}

void mragsk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAGSK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<value_stack&>(v), "MRAGSK", action, desval, minval, v.mmpvsk, errmes);
}

void mragic(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAGIC"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<integer_constants&>(v), "MRAGIC", action, desval, minval, v.mmpvic, errmes);
}

void mragrc(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAGRC"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<real_constants&>(v), "MRAGRC", action, desval, minval, v.mmpvrc, errmes);
}

void mragin(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAGIN"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<integers&>(v), "MRAGIN", action, desval, minval, v.mmpvin, errmes);
}

void mragop(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAGOP"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<operations&>(v), "MRAGOP", action, desval, minval, v.mmpvop, errmes);
}

}  // namespace mrpvim
