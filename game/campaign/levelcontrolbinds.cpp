// The debug actions that complete or fail a level. The level control that reads them is not
// here yet.
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds LevelControlBinding(Action::eBindsLevelControl,
    "Debug={CompleteLevel=& tap(kb,c) hold(kb,lshift);FailLevel=& tap(kb,f) hold(kb,lshift);"
    "};");

}  // namespace
