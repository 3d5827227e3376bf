// The statistics screen's actions. The screen that reads them is not here yet.
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds StatisticsBinding(Action::eBindsStatistics,
    "StatisticsTestActions={StatUp=ana(gc,righty);StatLeft=ana(gc,rightx);StatIn=tap(gc,up);"
    "StatOut=tap(gc,down);StatInA=ana(gc,lefty);StatContinue=tap(gc,a);};");

}  // namespace
