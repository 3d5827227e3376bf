// Kvtest_MainCamera: a class of the KVTEST module that makes the camera it is attached to a
// candidate for its views' main camera (camera flag 0x400000), as the game's own cameras are. It
// has no imports; its root state marks the camera and then stops.
#pragma once

#include "engine/script/scriptrecords.h"

namespace KvTest {

extern _SCRIPTCREATOR g_MainCamera;

}  // namespace KvTest
