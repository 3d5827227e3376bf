// ZSpriteCreator: a scene object that makes the HUD's sprite textures once per scene and
// publishes their table for the on-screen display (the scene value "rSpriteCreator").
#pragma once

#include "engine/scene/zstdobj.h"
#include "game/gui/hud/hudclassids.h"
#include "game/gui/hud/spritekinds.h"

class ZSpriteCreator : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    ~ZSpriteCreator() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    static constexpr unsigned kClass = HudClassIds::kSpriteCreator;

    void ClassInit() override;
    void CopyData(const ZGEOM*) override {}

    // The scene's sprite creator, or null.
    static ZSpriteCreator* Current();

    uint32_t m_alTextures[128] = {};
    SHudSpriteKind m_aKinds[kHudSpriteKinds];
};
