// ZOldDrawSDL: the desktop draw database of the render, and ZOldViewSDL, the desktop view it
// makes. So far the view draws nothing and has no post filter; the dynamic update, lights,
// bones and shadows of the desktop draw database are not here yet.
#pragma once

#include "engine/render/drawbase.h"
#include "engine/render/oldview.h"

class ZOldViewSDL : public ZOldViewBase {
public:
    using ZOldViewBase::ZOldViewBase;
    // Calls the base first.
    void Init() override;
};

class ZOldDrawSDL : public ZOldDrawBase {
public:
    ZOldDrawSDL() = default;
    ~ZOldDrawSDL() override = default;

    ZRenderViewBase* NewView(ZRender* render, uint32_t index, uint32_t id) override;
};
