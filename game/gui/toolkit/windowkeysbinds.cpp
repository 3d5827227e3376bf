// The menu actions of the GUI windows. The window input that reads them is not here yet.
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds WindowKeysBinding(Action::eBindsGuiWindowInput,
    "ZWINDOWSKEYS_1={ZW_DOWN=hold(gc,down);ZW_UP=hold(gc,up);ZW_LEFT=hold(gc,left);"
    "ZW_RIGHT=hold(gc,right);ZW_SELECT=hold(gc,cross);ZW_SELECT2=hold(gc,circle);"
    "ZW_SELECT3=hold(gc,triangle);ZW_SELECT4=hold(gc,square);ZW_START=tap(gc,start);"
    "ZW_CANCEL=hold(gc,triangle);ZW_CANCEL2=hold(gc,square);ZW_RBUTTON=tap(gc,square);"
    "ZW_L1=tap(gc,left1);ZW_R1=tap(gc,right1);Analog_Horizontal=ana(gc0,leftx);"
    "Analog_Vertical=ana(gc0,lefty);};");

}  // namespace
