// The screen-adjustment sticks that the adjustment element reads.
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds AdjustScreenBinding(Action::eBindsScreenAdjustment,
    "ADJUST_SCREEN_1={AdjustScreenX=ana(gc,leftx);AdjustScreenY=ana(gc,lefty);};");

}  // namespace
