// Kvtest_Corpse: a class of the KVTEST module for a game actor that lies dead from the start: its
// instance marks its actor as one that guards may put into a body bag and asks it to die where it
// stands, without a ragdoll (taken at the actor's next frame), then hears nothing more.
#pragma once

#include "engine/script/scriptrecords.h"

namespace KvTest {

extern _SCRIPTCREATOR g_Corpse;

}  // namespace KvTest
