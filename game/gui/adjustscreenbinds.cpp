// The screen-adjustment sticks. The adjustment screen that reads them is not here yet.
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds AdjustScreenBinding(Action::eBindsScreenAdjustment,
    "ADJUST_SCREEN_1={AdjustScreenX=ana(gc,leftx);AdjustScreenY=ana(gc,lefty);};");

}  // namespace
