/*
 * Gives the missions' level controls null-tolerant access to the campaign, the scene and its
 * geoms. Refs are resolved to geoms again on each call, and 0 stands for nothing throughout, so
 * the result of one helper can go straight into the next. A scene value turned into a ref by
 * SceneRef can thus be passed to Send even when the value is absent, and the message is dropped.
 */
#include "game/campaign/tk3levelcontrolmissionutil.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"

#include <SDL3/SDL_stdinc.h>

namespace LevelMission {

void StartSingleSceneRun()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // A game in progress keeps its state; Init runs only when there is none, so repeated calls do
    // not restart the campaign.
    if (game && !game->m_LevelLinking.IsGameInProgress())
        game->m_LevelLinking.Init(0, "SingleSceneRun", false);
}

void EnterLevel(const char* level)
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game)
        return;
    StartSingleSceneRun();
    game->m_LevelLinking.SetCurrentLevel(level);
}

unsigned long SceneRef(const char* name)
{
    int value = 0;
    if (!g_pEngineData || !g_pEngineData->GetSceneCom() || !g_pEngineData->GetSceneCom()->GetVal(name, &value))
        return 0;
    // Going through unsigned keeps a value with its top bit set from being sign-extended where
    // unsigned long has 64 bits: 0x80000001 stays 0x80000001.
    return static_cast<unsigned>(value);
}

ZGEOM* Geom(unsigned long ref)
{
    return ref ? ZGEOM::RefToPtr(ref) : nullptr;
}

unsigned short MessageId(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

void Send(ZGEOM* sender, unsigned long ref, unsigned short id, void* data)
{
    ZGEOM* target = Geom(ref);
    if (target && id)
        target->SendCommand(id, data, sender);
}

void Send(ZGEOM* sender, unsigned long ref, const char* name, void* data)
{
    // The target is tested first, so a name is not registered for a message that has no receiver.
    if (Geom(ref))
        Send(sender, ref, MessageId(name), data);
}

void SendRecursive(ZGEOM* sender, unsigned long ref, unsigned short id, void* data)
{
    ZGEOM* target = Geom(ref);
    if (target && id)
        target->SendCommandRecursive(id, data, sender);
}

bool NameHas(const char* text, const char* part)
{
    return text && part && SDL_strcasestr(text, part) != nullptr;
}

const char* Name(unsigned long ref)
{
    ZGEOM* geom = Geom(ref);
    const char* name = geom ? geom->GetName() : nullptr;
    return name ? name : "";
}

const char* ParentName(unsigned long ref)
{
    ZGEOM* geom = Geom(ref);
    ZGEOM* parent = geom ? geom->ParentGroup() : nullptr;
    const char* name = parent ? parent->GetName() : nullptr;
    return name ? name : "";
}

void StreamDamaged(ISerializerStream& stream)
{
    // Only a ZPackedInput can carry the mark; any other stream is left as it is.
    if (auto* packed = dynamic_cast<ZPackedInput*>(&stream))
        packed->MarkFailed();
}

bool StreamFailed(ISerializerStream& stream)
{
    // IsSaving must be tested first, because the cast is valid for input streams only. A saving
    // stream therefore reports no failure.
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

}  // namespace LevelMission

void LevelMission::PlaceFlashOnCamera(ZGEOM* camera, ZGEOM* flash)
{
    auto* item = dynamic_cast<ZItem*>(camera);
    if (!item || !flash)
        return;
    float m[9], p[3], rot[9];
    item->GetMainItemRootTM(m, p);
    mrotaxis(180.0f, 0.0f, 1.0f, 0.0f, rot);
    mmmul(m, rot);
    flash->SetRootTM(m, p);
}

unsigned long LevelMission::FirstActorInWaterBox(unsigned long ref)
{
    auto* box = dynamic_cast<ZWaterBox*>(Geom(ref));
    // The box test sits in the loop condition, so a ref that is no water box falls through to 0.
    for (int i = 0; box && i < box->m_GeomsInside.Count(); ++i)
        if (dynamic_cast<ZTK3Actor*>(Geom(box->m_GeomsInside[i])))
            return box->m_GeomsInside[i];
    return 0;
}
