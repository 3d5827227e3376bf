// The scene's ragdoll container as the bone modifiers reach it: the render module's.
#include "engine/animphys/bonemodifier.h"

#include "engine/render/renderbasedll.h"

ZRagdollContainer* ZRagdollContainer::Instance()
{
    return g_pRenderDll ? g_pRenderDll->GetRagdollContainer() : nullptr;
}
