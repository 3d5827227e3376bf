// KVTEST's look-alikes of the classes the script patches name. "Kvtest_Perceptionconverter" stands
// for the perception converter (under its own name, so the module can carry the library's converter
// as well); its compiled message handler notes every message it gets (id and the first payload words), its
// root state enters an idle state that stops; the instance's first two variable bytes hold the
// flags the patch tests. "M02_M02_Targetbunny": its root state's function table holds the
// library's "Alllevels_Basefunc_OnKnockedUnconscious" look-alike at entry 65.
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

extern _SCRIPTCREATOR g_Targetbunny;
extern _FUNCTIONCONTROLLER g_OnKnockedUnconscious;
// Calls of the library look-alike.
extern int g_iKnockedCalls;
// Fills the look-alikes' function table (the module's library entry, before its first attach).
void UseLookAlikes();

}  // namespace KvTest
