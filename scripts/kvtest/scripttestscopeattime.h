// Kvtest_ScopeAtTime: a class of the KVTEST module that puts the player's scoped weapon into his
// right hand and looks through its scope at a set time. Its imports are a float (the game time in
// seconds) and a REF (the player); its root state enters a state that waits until the game clock
// reaches that time, takes the first carried item whose template has a scope into the right hand
// and pushes the scope's camera mode, then sleeps for good.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SScopeAtTimeVars {
    float m_fAt;
    uint32_t m_rPlayer;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_ScopeAtTime;

}  // namespace KvTest
