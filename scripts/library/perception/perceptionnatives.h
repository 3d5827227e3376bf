// The converter's calls of natives: through the attached module's import slots (the rows'
// adapters), so every call passes the dispatcher and its hooks.
#pragma once

#include "script/scriptimports.h"
#include "scripts/library/perception/perceptionconverter.h"

#define PC_NATIVE(name) ScriptImport::name(PerceptionconverterImports())

// The own geom of an instance, as the natives take it.
inline uint32_t PcOwnGeom(const _ScriptState* ctx)
{
    return ctx->m_rGeom;
}

inline float PcNow()
{
    return PC_NATIVE(Engine__Gettime)();
}

// The messages the class takes and sends.
enum : unsigned short {
    kPcMsgLeaveCamera = 2053,
    kPcMsgEnterCamera = 2054,
    kPcMsgObjectVisible = 2056,
    kPcMsgObjectNotVisible = 2057,
    kPcMsgDecalVisible = 2061,
    kPcMsgPauseScript = 2066,
    kPcMsgUnpauseScript = 2067,
    kPcMsgSetTarget = 2333,
    kPcMsgUpdateScriptPriority = 2334,
    kPcMsgPerception = 2335,
    kPcMsgCameraPerception = 2336,
    kPcMsgObjectVisibleUpdate = 2338,
};

inline SPerceptionconverterStatics& PcStatics()
{
    return PerceptionconverterInUse()->m_Statics;
}
