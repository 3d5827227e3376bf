// Kvtest_Mortal: a class of the KVTEST module for a game actor that dies when told to: its
// instance hears "actordead" and asks its actor to die (Ztk3Actor__Die, taken at the actor's next
// frame), then hears nothing more. Every other message passes by, so the actor stands as a
// script-less one does until then.
#pragma once

#include "engine/script/scriptrecords.h"

namespace KvTest {

extern _SCRIPTCREATOR g_Mortal;

}  // namespace KvTest
