// KVTEST's look-alike of the shared perception converter ("Alllevels_Perceptionconverter"): its
// compiled message handler notes every message it gets (id and the first payload words), its
// root state stops at once. The instance's first two variable bytes hold the flags the patch
// tests.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

struct SPerceptionNote {
    unsigned short m_nId;
    uint32_t m_alWords[10];
};

extern _SCRIPTCREATOR g_Perceptionconverter;
extern SPerceptionNote g_aPerceptionNotes[16];
extern int g_iPerceptionNotes;
// The compiled handler (what the patch expects in the class).
void PerceptionconverterMessages(_ScriptState* ctx, unsigned short id, void* payload);

}  // namespace KvTest
