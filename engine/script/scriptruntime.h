// The compiled-script runtime: the functions every compiled function calls to find its frame,
// call, return, change state, fork work into queued calls and call another instance's
// functions. It is compiled once into the program; each level module keeps its own runtime
// records (the state-change and transition descriptors and its terminate state) in its data
// section, and its library entry points the runtime at them (ScriptRuntimeUse), so the frames a
// module's functions build name descriptors in that module's section. Main thread only.
#pragma once

#include "engine/script/scriptrecords.h"

// A module's runtime records: the descriptors of the state change and of the transition (frame
// size 64, their frame mapped as one embedded transition record) and the terminate state.
struct ScriptRuntimeRecords {
    _FUNCTIONCONTROLLER* m_pChangeState;
    _FUNCTIONCONTROLLER* m_pTransition;
    _STATECONTROLLER* m_pTerminate;
};

// Points the runtime at the attached module's records (the module's library entry calls it).
void ScriptRuntimeUse(ScriptRuntimeRecords* records);
ScriptRuntimeRecords* ScriptRuntimeRecordsInUse();

// The host's fork-free function (frame size 0): frees its frame and callee buffer and makes its
// caller current without callee.
extern _FUNCTIONCONTROLLER g_ForkStateFreeDescriptor;

// The pointer map of the two runtime descriptors: their whole frame is one transition record.
extern const uint16_t g_aScriptTransitionMap[4];

// The current frame: the first queued call's while the state runs one (outside a handler).
inline ScriptFrame* __kv_rt_frame(_ScriptState* ctx)
{
    const bool queued = (ctx->m_nFlags & (_ScriptState::kQueuedCall | _ScriptState::kHandler)) ==
                            _ScriptState::kQueuedCall &&
                        ctx->m_pFirstCall;
    return queued ? static_cast<ScriptQueuedCall*>(ctx->m_pFirstCall)->m_pFrame
                  : reinterpret_cast<ScriptFrame*>(ctx->m_pFrame);
}
void __kv_rt_call(_ScriptState* ctx, ScriptFrame* frame, uint16_t label, _FUNCTIONCONTROLLER* descriptor);
void __kv_rt_call_any(_ScriptState* ctx, ScriptFrame* frame, uint16_t label, _FUNCTIONCONTROLLER* descriptor);
void __kv_rt_queue_call(_ScriptState* ctx, ScriptFrame* frame, uint16_t label, _FUNCTIONCONTROLLER* descriptor);
void __kv_rt_call_state(_ScriptState* ctx, ScriptFrame* frame, uint16_t label, _FUNCTIONCONTROLLER* descriptor);
float __kv_rt_return(_ScriptState* ctx, float value);
bool __kv_rt_check_timeout(_ScriptState* ctx, uint16_t label);
bool __kv_rt_copy_async(_ScriptState* ctx, uint16_t* sizeWord, uint16_t newSize);
void __kv_rt_free_async(_ScriptState* ctx, ScriptQueuedCall* call);
void __kv_rt_unwind(_ScriptState* ctx);
void __kv_rt_state_distance(const _STATECONTROLLER* from, const _STATECONTROLLER* to, int* exits, int* enters);
float __kv_rt_alien_call(_ScriptState* ctx, uint32_t eventRef, ScriptFrame* frame, uint16_t label,
                         _FUNCTIONCONTROLLER* descriptor);
// The code of the module's state-change and transition descriptors.
float __kv_rt_change_state_function(_ScriptState* ctx);
float __kv_rt_transition_function(_ScriptState* ctx);
// The run function of a module's terminate state (-2) and of the suspend state (-1).
float __kv_rt_terminate_function(_ScriptState* ctx);
float __kv_rt_suspend_function(_ScriptState* ctx);

// The function table a state takes: the controller's or the class root's, whichever has the
// higher class level (the controller on a tie).
_FUNCTIONCONTROLLER** ScriptFunctionTableFor(const _ScriptState* ctx, const _STATECONTROLLER* controller);
// The entries of the function table in force on a state: the count its owner (the current
// controller or the class's root state) records, 0 when neither owns it.
uint32_t ScriptFunctionTableLength(const _ScriptState* state);
// The entries of `table` as the state may use them: the count of the controller that owns it
// (the current one or the class's root state), or an alien call's own count; 0 otherwise.
uint32_t ScriptFunctionTableLengthOf(const _ScriptState* state, _FUNCTIONCONTROLLER* const* table);
// Entry `index` of the table a state's own calls look up (null past its length).
_FUNCTIONCONTROLLER* ScriptOwnFunction(const _ScriptState* ctx, uint32_t index);
// The bytes of a frame's callee buffer: its size word, or the block's size where the word is 0.
uint16_t ScriptCalleeSize(const ScriptFrame* frame);
// True when the first queued call of the state is a state change.
bool ScriptChangeQueued(const _ScriptState* ctx);
