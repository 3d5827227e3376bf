#include "host/gpu/olddrawsdl.h"

void ZOldViewSDL::Init()
{
    ZOldViewBase::Init();
}

ZRenderViewBase* ZOldDrawSDL::NewView(ZRender* render, uint32_t index, uint32_t id)
{
    // An engine object of the render, on the game heap like the render itself.
    return new ZOldViewSDL(render, this, index, id);
}
