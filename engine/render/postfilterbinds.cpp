// The post-filter editor's debug actions (always live). The editor that reads them is not
// here yet.
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds PostFilterBinding(Action::eBindsPostFilters,
    "DebugAlways={EditPostfilter={EPFViewFinishAlpha= hold(gc,left1);"
    "EPFViewZBufferAlpha= hold(gc,left2);EPFViewLast= hold(gc,right1);"
    "EPFViewBloom= hold(gc,right2);};};");

}  // namespace
