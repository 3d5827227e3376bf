// The newspaper screen's actions (ZStatisticsTest reads them); the desktop bindings replace
// this block with keyboard, mouse and pad bindings.
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds StatisticsBinding(Action::eBindsStatistics,
    "StatisticsTestActions={StatUp=ana(gc,righty);StatLeft=ana(gc,rightx);StatIn=tap(gc,up);"
    "StatOut=tap(gc,down);StatInA=ana(gc,lefty);StatContinue=tap(gc,a);};");

}  // namespace
