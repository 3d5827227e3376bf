// The base camera's default actions: the debug free camera's sticks and modes (read in
// basecamerafree.cpp).
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds BaseCameraBinding(Action::eBindsBaseCamera,
    "ccc={TiltCamera=ana(gc0,righty);TurnCamera=ana(gc0,rightx);MoveX=ana(gc0,leftx);"
    "MoveY=ana(gc0,lefty);Turbo=&hold(gc,right1) hold(gc,right2);Mode1=0;Mode2=0;Mode3=0;"
    "Mode4=1;};");

}  // namespace
