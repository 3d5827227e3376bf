/*
 * Builds the HUD's sprite table from the texture ids in its scene properties when ClassInit runs,
 * and publishes itself as a scene value that Current looks up. The ids must be loaded before
 * ClassInit, which reads them once.
 */
#include "game/gui/hud/spritecreator.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/gui/toolkit/guiscene.h"

KVN_GEOM_CLASS_DEFINE(ZSpriteCreator, ZSpriteCreator::kClass, "ZSTDOBJ")

namespace {

const bool s_bSpriteCreatorRegistered = ZRegisterGeomClass<ZSpriteCreator>();
constexpr const char kValue[] = "rSpriteCreator";

const RTP::ZPropertyBase s_Textures = {nullptr, nullptr, RTP::kSceneStream,
                                       RTP::kMember<&ZSpriteCreator::m_alTextures>};

}  // namespace

const RTP::ZPropertyInfo ZSpriteCreator::Info = {&s_Textures, &ZSTDOBJ::Info, "ZSpriteCreator"};

ZSpriteCreator::~ZSpriteCreator()
{
    // Another creator may have taken over the scene value since, and its entry must stay.
    if (GuiSceneGeom(kValue) == this)
        RemoveGuiSceneGeom(kValue);
}

void ZSpriteCreator::ClassInit()
{
    ZSTDOBJ::ClassInit();
    SetGuiSceneGeom(kValue, this);
    HudBuildSpriteKinds(m_alTextures, true, m_aKinds);
}

ZSpriteCreator* ZSpriteCreator::Current()
{
    ZGEOM* geom = GuiSceneGeom(kValue);
    return geom && geom->IsA<ZSpriteCreator>() ? static_cast<ZSpriteCreator*>(geom) : nullptr;
}
