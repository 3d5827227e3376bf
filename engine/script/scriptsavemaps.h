// The pointer maps that tell saves which words of a script block hold pointers: u16 triples
// {kind, first byte, end byte} ended by kind 0. Shared by the save writer and loader.
#pragma once

#include "engine/script/scriptengine.h"
#include "engine/script/scriptrecords.h"

#include <cstdint>

// Map entry kinds.
enum : uint16_t {
    kMapCodeOrText = 1,  // module data, or a text on the heap
    kMapState = 2,       // a running state of the same script event
    kMapCode = 3,
    kMapPairs = 4,       // 16-byte pairs whose second word points into a block
    kMapCode2 = 5,
    kMapTransition = 6,  // an embedded 64-byte transition record
};

inline constexpr int kMaxMapEntries = 256;
inline constexpr int kMaxControllerChain = 16;

// Calls visit(kind, first, end) for each entry of a map in the attached module's data, at most
// kMaxMapEntries; false when the map runs out of the module's data or past that many entries.
template <class F>
bool ScriptWalkMap(const uint16_t* map, F&& visit)
{
    if (!map)
        return true;
    for (int i = 0; i < kMaxMapEntries; ++i, map += 3) {
        if (!ScriptEngine::IsScriptCode(map) || !ScriptEngine::IsScriptCode(map + 2))
            return false;
        if (map[0] == 0)
            return true;
        if (!visit(map[0], map[1], map[2]))
            return false;
    }
    return false;
}

// The maps of a block of instance variables (every controller up the chain) or of state
// variables (the controllers whose depth is above 1): visit(map) for each.
template <class F>
bool ScriptWalkControllerMaps(const _STATECONTROLLER* controller, bool stateVars, F&& visit)
{
    for (int n = 0; controller && n < kMaxControllerChain; ++n, controller = controller->m_pParent) {
        if (!ScriptEngine::IsScriptCode(controller) ||
            !ScriptEngine::IsScriptCode(reinterpret_cast<const uint8_t*>(controller) + sizeof *controller - 1))
            return false;
        if (stateVars && controller->m_nDepth <= 1)
            return true;
        if (!visit(controller->m_pPointerMap))
            return false;
    }
    return controller == nullptr;
}
