// Checks that a pointer into the attached module's data names a record of the kind it is used
// as. Saved games name module records by offset, and any aligned offset passes a range check: a
// record used as a state or a function must be one before it is run.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>
#include <cstring>

inline constexpr uint32_t kScriptMaxStaticRows = 4096;

// Calls `each(data, size)` for every kind-0 static row of a class (its data and byte count), up
// to the end row (kind 5); stops early when `each` answers false.
template <class F>
void ScriptForEachStaticRow(const _SCRIPTCREATOR* creator, F each)
{
    const auto* row = static_cast<const uint8_t*>(creator->m_pStatics);
    for (uint32_t n = 0; row && n < kScriptMaxStaticRows; ++n, row += 16) {
        uint32_t word;
        std::memcpy(&word, row, 4);
        if ((word & 0xFF) == 5)
            return;
        uint8_t* data;
        std::memcpy(&data, row + 8, 8);
        if ((word & 0xFF) != 0 || !data)
            continue;
        if (!each(data, word >> 8))
            return;
    }
}

// True when the `bytes` at `p` are module records: inside the module's data, aligned to
// `alignment`, and in no class's statics (the only module bytes a saved game writes).
bool ScriptIsModuleRecord(const void* p, uint32_t bytes, uint32_t alignment = 8);

// True when `function` is a function descriptor of the module: a record whose code lies in a
// loaded image outside the module's data, whose frame holds at least its header, whose reserved
// word is clear and whose pointer map, if any, is a record as well.
bool ScriptIsModuleFunction(const _FUNCTIONCONTROLLER* function);

// True when `state` is a state controller of the module: a record whose run descriptor is a
// function (and its enter and exit ones, where it has them), whose parents are records of one
// depth less each down to a root (depth 1) or a state of its own (depth 0).
bool ScriptIsModuleState(const _STATECONTROLLER* state);
