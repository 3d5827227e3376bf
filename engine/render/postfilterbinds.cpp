// The post-filter editor's debug actions (always live) and their handles. The editor that reads
// them is not here yet.
#include "engine/render/postfilterbinds.h"

#include "host/input/actionmanager.h"

namespace {

// The four action names in this text are repeated as strings in the handle table below, so
// renaming one means changing both. The DDT names in that table have no binding in this text.
Action::ZStaticBinds PostFilterBinding(Action::eBindsPostFilters,
    "DebugAlways={EditPostfilter={EPFViewFinishAlpha= hold(gc,left1);"
    "EPFViewZBufferAlpha= hold(gc,left2);EPFViewLast= hold(gc,right1);"
    "EPFViewBloom= hold(gc,right2);};};");

// Callers select a handle by its position, from 0 for DDTUp to 14 for EPFViewBloom, so an
// insertion shifts every later index.
Action::ZHandle s_aPostFilterHandles[kPostFilterDebugHandles] = {
    Action::ZHandle("DDTUp"),          Action::ZHandle("DDTDown"),
    Action::ZHandle("DDTLeft"),        Action::ZHandle("DDTRight"),
    Action::ZHandle("DDTSelect"),      Action::ZHandle("DDTExit"),
    Action::ZHandle("DDTUpHold"),      Action::ZHandle("DDTDownHold"),
    Action::ZHandle("DDTLeftHold"),    Action::ZHandle("DDTRightHold"),
    Action::ZHandle("DDTHideMenu"),    Action::ZHandle("EPFViewFinishAlpha"),
    Action::ZHandle("EPFViewZBufferAlpha"), Action::ZHandle("EPFViewLast"),
    Action::ZHandle("EPFViewBloom"),
};

}  // namespace

Action::ZHandle* PostFilterDebugHandle(int i)
{
    return i >= 0 && i < kPostFilterDebugHandles ? &s_aPostFilterHandles[i] : nullptr;
}
