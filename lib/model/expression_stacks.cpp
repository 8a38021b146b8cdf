/*
 * Gives the two sets of expression stacks, one in mrstack and one in mrpvim, their shared state,
 * their resets and their allocators. An allocator fetches the state object of its namespace, picks
 * one group of columns out of it by base type and passes that group with its own capacity field to
 * grow_stack. There a call frame is opened and storage::stack does the sizing. The tops are not
 * handed over, so moving them is left to the code that pushes and pops. Failures travel back
 * through errmes, since no allocator returns a value.
 */
#include "model/expression_stacks.h"

#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "tables/storage.h"

namespace {

// Every stack allocator: traced under its own name, sized by the common stack rule.
template <class Part>
void grow_stack(const kv_callinfo::routine_name& name, Part& part, int32_t& capacity, std::string_view action,
                int32_t desval, int32_t minval, std::string& errmes) {
    // A named local, so the frame exists until grow_stack returns and therefore covers the whole
    // storage call.
    kv_callinfo::call_frame frame(name);
    // Here capacity is a reference to the group's own field, such as mmvtsk, so no copy of it has
    // to be written back afterwards.
    mrmgcom1::storage::stack(part, name.text, action, desval, minval, capacity, errmes);
}

}  // namespace

namespace mrstack {

// Assigning a fresh object brings back the member initialisers: capacities and tops 0, the text
// widths, and "s" for divisionecskchar. The object keeps its address, so references obtained from
// vars() stay valid, but references to column entries must not be kept across a reset.
void variables::reset() { *this = variables{}; }

// The object is built on the first call and the same one is returned from then on, so the
// allocators and their callers work on shared state.
variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

// The template argument must be spelled out in these allocators. Deduced from v it would be the
// whole variables type, where each_column is ambiguous because every base stack declares one.
void mravtk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    // Static, so the name is built once and outlives every frame that refers to it.
    static const kv_callinfo::routine_name name{"MRAVTK"};
    auto& v = vars();
    grow_stack<value_type_stack>(name, v, v.mmvtsk, action, desval, minval, errmes);
}

void mraopk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAOPK"};
    auto& v = vars();
    grow_stack<operator_stack>(name, v, v.mmopsk, action, desval, minval, errmes);
}

void mramok(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAMOK"};
    auto& v = vars();
    grow_stack<mode_stack>(name, v, v.mmmosk, action, desval, minval, errmes);
}

void mraink(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAINK"};
    auto& v = vars();
    grow_stack<index_stack>(name, v, v.mminsk, action, desval, minval, errmes);
}

void mraoek(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAOEK"};
    auto& v = vars();
    grow_stack<operation_element_stack>(name, v, v.mmoesk, action, desval, minval, errmes);
}

// Works on mmvesk and vesk; the similarly spelled mxvesk and xvesk belong to mraxvk, and the two
// groups are sized independently.
void mravek(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAVEK"};
    auto& v = vars();
    grow_stack<value_element_stack>(name, v, v.mmvesk, action, desval, minval, errmes);
}

void mranck(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRANCK"};
    auto& v = vars();
    grow_stack<count_stack>(name, v, v.mmncsk, action, desval, minval, errmes);
}

void mravnk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAVNK"};
    auto& v = vars();
    grow_stack<value_number_stack>(name, v, v.mmvnsk, action, desval, minval, errmes);
}

void mralbk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALBK"};
    auto& v = vars();
    grow_stack<label_stack>(name, v, v.mmlbsk, action, desval, minval, errmes);
}

void mraxvk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAXVK"};
    auto& v = vars();
    grow_stack<extra_value_stack>(name, v, v.mxvesk, action, desval, minval, errmes);
}

}  // namespace mrstack

namespace mrpvim {

void variables::reset() { *this = variables{}; }

// A different object from the one mrstack::vars() returns: resetting either set leaves the other
// as it was.
variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

void mrafsk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAFSK"};
    auto& v = vars();
    grow_stack<function_stack>(name, v, v.mmfsk, action, desval, minval, errmes);
}

// This group has its own capacity and top, so making room here gives none in the stack that mrafsk
// handles, and a push must be preceded by the matching allocator.
void mrafskmrrwof(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAFSKMRRWOF"};
    auto& v = vars();
    grow_stack<walker_function_stack>(name, v, v.mmfskmrrwof, action, desval, minval, errmes);
}

void mrafxk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAFXK"};
    auto& v = vars();
    grow_stack<function_result_stack>(name, v, v.mmfxsk, action, desval, minval, errmes);
}

void mragsk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAGSK"};
    auto& v = vars();
    grow_stack<value_stack>(name, v, v.mmpvsk, action, desval, minval, errmes);
}

// The mmpvic used here is the field of mrpvim; pvinc1b has a field of the same name for a column
// of 32-bit integers, which this call does not touch.
void mragic(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAGIC"};
    auto& v = vars();
    grow_stack<integer_constants>(name, v, v.mmpvic, action, desval, minval, errmes);
}

void mragrc(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAGRC"};
    auto& v = vars();
    grow_stack<real_constants>(name, v, v.mmpvrc, action, desval, minval, errmes);
}

void mragin(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAGIN"};
    auto& v = vars();
    grow_stack<integers>(name, v, v.mmpvin, action, desval, minval, errmes);
}

void mragop(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAGOP"};
    auto& v = vars();
    grow_stack<operations>(name, v, v.mmpvop, action, desval, minval, errmes);
}

}  // namespace mrpvim
