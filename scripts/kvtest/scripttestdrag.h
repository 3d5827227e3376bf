// Kvtest_Drag: a class of the KVTEST module that drags a body along a straight line at a set time,
// as the player drags a bleeding one. Its imports are a float (the game time in seconds), two REFs
// (the body and the marker where the drag ends) and a float (the speed, units a second); its root
// state enters a state that waits until the game clock reaches that time, then moves the body
// towards the marker every frame and drops a point of a new blood trail every kDropSpacing units
// (the trail control's five points), and stops at the marker. The drag's progress lives in the
// instance's variables, so a saved game goes on with it.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SDragVars {
    float m_fAt;
    uint32_t m_rBody;
    uint32_t m_rTo;
    float m_fSpeed;
    // Not imported: where the drag started, and how many drops lie behind it.
    float m_afFrom[3];
    int32_t m_iDrops;
};
#pragma pack(pop)

inline constexpr uint32_t kDragImportBytes = 16;
inline constexpr float kDropSpacing = 60.0f;

extern _SCRIPTCREATOR g_Drag;

}  // namespace KvTest
