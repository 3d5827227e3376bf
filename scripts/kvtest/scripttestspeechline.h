// Kvtest_Speechline: a class of the KVTEST module that has a game actor speak one line at a set
// time. Its imports are a float (the game time in seconds), a REF (the actor) and an integer (the
// sound resource of the line); its root state enters a state that waits until the game clock
// reaches that time, has the actor speak the line (Ztk3Actor__Playresourceasspeech) and then
// stops.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SSpeechlineVars {
    float m_fTime;
    uint32_t m_rActor;
    int32_t m_iSound;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_Speechline;

}  // namespace KvTest
