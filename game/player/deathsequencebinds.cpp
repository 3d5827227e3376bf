// The action that ends the death sequence. The player action that reads it is not here yet.
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds DeathSequenceBinding(Action::eBindsPlayerActions,
    "DeathSequenceInput={EndDeathSequence=tap(kb,escape);};");

}  // namespace
