// The actions that skip a cut sequence. The cut-sequence camera that reads them is not here
// yet.
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds CutSequenceBinding(Action::eBindsCutSequences,
    "CutSequence2={DropCutSequence11=|tap(gc,cross) tap(gc, a);"
    "DropCutSequence22=|tap(kb,esc) tap(gc,start);};");

}  // namespace
