// The crowd's bone sets through a frame: pool blocks are handed out while the views are filled
// and computed once at the renderer's flip; and the dying state's choice of variant.
#include "game/actors/hflow.h"

#include "engine/foundation/sysinterface.h"
#include "game/actors/hflowanim.h"
#include "game/actors/hflowstates.h"
#include "host/gpu/renderdllsdl.h"

namespace {

uint32_t FrameCount()
{
    return g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
}

}  // namespace

// The pool is shared by every crowd of the scene: handing its blocks back detaches the modes of
// all of them, not only this crowd's, so no crowd keeps a block another one is given.
void ZHFlow::ResetBones()
{
    for (ZAnimBufferControler* controller : m_apAnimControlers)
        if (controller)
            controller->ResetBones();
    if (m_pBonesAlloc)
        m_pBonesAlloc->Reset();
}

void ZHFlow::VisibleUpdateBegin()
{
    static uint32_t lRemFrame = 0xFFFFFFFFu;
    for (ZAnimBufferControler* controller : m_apAnimControlers)
        if (controller)
            controller->m_nNoAlloc = 0;
    if (FrameCount() != lRemFrame) {
        lRemFrame = FrameCount();
        ResetBones();
    }
}

void ZHFlow::VisibleUpdateEnd()
{
    for (ZAnimBufferControler* controller : m_apAnimControlers)
        if (controller)
            controller->m_nNoAlloc = 1;
    AddRenderFlipCallBack(&ZHFlow::FlipCallBack, this);
}

void ZHFlow::UpdateBones()
{
    for (ZAnimBufferControler* controller : m_apAnimControlers)
        if (controller)
            controller->UpdateBones(FrameCount());
    PlaceAccessories();
    HandOverBones();
}

void ZHFlow::FlipCallBack(void* crowd)
{
    if (crowd)
        static_cast<ZHFlow*>(crowd)->UpdateBones();
}

void ZHFlow::ZStateDead::StateEnter(ZHFlow& flow, ZFlowInstance& f)
{
    if (const ZAnimBufferControler* controller = flow.AnimControler(f)) {
        const int variant = controller->FindNearestStartTimeVariant(ZHFlowState::DEAD);
        f.m_History.m_nVariant = uint8_t(variant);
        f.m_History.m_lTime = int32_t(controller->GetVariantLoopCounter(ZHFlowState::DEAD, variant));
    }
    ZStateBase::StateEnter(flow, f);
}
