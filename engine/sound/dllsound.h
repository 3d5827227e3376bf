// The engine's sound module bases, held by the system object (null without audio).
#pragma once

#include "engine/foundation/enginemodule.h"

// The sound modules keep no sounds yet: they are only their module bases.
class ZSoundDllBase : public ZDllBase {
public:
    ~ZSoundDllBase() override = default;
};

class ZDllSound : public ZSoundDllBase {
public:
    ~ZDllSound() override = default;

    // What the scene database calls at start-up and every frame; there are no sounds to
    // prepare, dispatch or mix yet.
    virtual void Initialize() {}
    virtual void InitFrame() {}
    virtual void DispatchSoundEvents() {}
    virtual void RenderFrame() {}
};
