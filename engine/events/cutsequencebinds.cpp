// The actions that skip a cut sequence, read by the cut-sequence camera
// (cutsequencecamera.cpp).
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds CutSequenceBinding(Action::eBindsCutSequences,
    "CutSequence2={DropCutSequence11=|tap(gc,cross) tap(gc, a);"
    "DropCutSequence22=|tap(kb,esc) tap(gc,start);};");

}  // namespace
