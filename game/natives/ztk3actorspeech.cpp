/*
 * Makes actors speak, gesture and raise audio events for scripts. A typed line runs through
 * Ztk3Actor__Playactorspeech, which checks the player and the actor, raises the event, looks up
 * the type's gaps and hands them to the actor's speech filter. Named resources take another path:
 * the name, or a random element of a named list, becomes a sound id that SpeakSound plays without
 * those gaps. Both paths lean on engine globals that may be null and are tested before use.
 */
#include "game/natives/ztk3actorspeech.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "engine/scene/zgroup.h"
#include "engine/script/scriptrefs.h"
#include "engine/sound/dllsound.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/tesker3.h"

namespace {

// Bit 17 of "loadSaveMask2": the body lies in a body container.
constexpr int kInBodyContainerBit = 17;
// A line of type 3 is said only nearer than this to the camera listener.
constexpr float kType3Reach = 3000.0f;

ZDllSound* SpeechSoundModule() { return g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr; }

void RaiseEventAt(ZGEOM* geom, int event)
{
    // The sound is added to the parent group, since AddSound3d is called on a group; the geom's
    // own REF goes along with it. A geom without a parent, or whose parent is no ZGROUP, raises
    // nothing.
    ZGEOM* parent = geom ? geom->ParentGroup() : nullptr;
    if (!parent || !parent->IsA<ZGROUP>())
        return;
    float point[3] = {0.0f, 0.0f, 0.0f};
    static_cast<ZGROUP*>(parent)->AddSound3d(point, point, 0, event, int(geom->GetRef()), 0);
}

// The sound resource id of a name, 0 without resources or sound.
uint32_t SoundOfName(const char* name)
{
    if (!name || !g_pEngineData || !g_pEngineData->m_pResources)
        return 0;
    Resource resource;
    if (!g_pEngineData->m_pResources->GetResource(name, &resource))
        return 0;
    return resource.GetSoundResourceId();
}

int SpeakSound(ZTK3Actor* a, uint32_t sound)
{
    // Id 0 means no sound and stops here, so a failed name lookup ends as 0 without reaching the
    // actor.
    return a && sound ? int(a->PlaySpeechResource(sound, 0)) : 0;
}

// Type 3 is heard only when the sound graph joins the listener's room with the actor's and the
// actor is near the camera listener.
bool Type3Audible(ZTK3Actor* a)
{
    ZDllSound* module = SpeechSoundModule();
    if (!module)
        return false;
    ZGEOM* listenerRoom = module->GetListenerRoom();
    ZGEOM* ownRoom = module->GetCurrentRoom(a);
    if (!listenerRoom || !ownRoom || !module->TestGraph(uint32_t(listenerRoom->GetRef()), uint32_t(ownRoom->GetRef())))
        return false;
    // The distance test is strict: at 2999 the line is said, at 3000 it is not. A missing camera
    // listener also means no.
    ZGEOM* camera = module->GetCameraListener();
    return camera && a->GetDistanceToObject(camera) < kType3Reach;
}

}  // namespace

bool ActorSpeechGaps(int type, SActorSpeechGaps* gaps)
{
    // Types 66 to 69 lie inside the range but say nothing, so they are cut out separately; gaps
    // stays untouched on this path.
    if (type < 0 || type > 71 || (type >= 66 && type <= 69))
        return false;
    // The values stand in the order own, any, repeat. Type 5 matches no case or range below and
    // keeps 3, 1 and 30 seconds, while type 24 falls in 23 to 26 and ends with 0, 0 and 5.
    SActorSpeechGaps g{3.0f, 1.0f, 30.0f};
    switch (type) {
    case 0: case 2: case 33: case 34: case 46: case 47: case 59: case 60: case 70:
        g = {0.0f, 0.0f, 2.0f};
        break;
    case 1:
        g = {0.0f, 0.0f, 0.0f};
        break;
    case 3:
        g = {30.0f, 2.0f, 180.0f};
        break;
    case 4:
        g = {5.0f, 0.5f, 15.0f};
        break;
    case 58:
        g = {5.0f, 1.0f, 120.0f};
        break;
    default:
        if ((type >= 23 && type <= 26) || (type >= 35 && type <= 37) || (type >= 48 && type <= 56))
            g = {0.0f, 0.0f, 5.0f};
        break;
    }
    // A null gaps turns the call into a plain test of whether the type says anything.
    if (gaps)
        *gaps = g;
    return true;
}

void Ztk3Actor__Dialoglisten(REF actor)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor)) {
        // A number of 0.5 or more passes 1, a lower one 0; without the system interface r is 0.0,
        // so 0 is passed.
        const float r = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
        a->DialogListen(r >= 0.5f ? 1 : 0);
    }
}

void Ztk3Actor__Dialogtalk(REF actor)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor)) {
        const float r = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
        a->DialogTalk(r >= 0.5f ? 1 : 0);
    }
}

void Ztk3Actor__Playsound(REF actor, int event)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        RaiseEventAt(a, event);
}

void Ztk3Actor__Generateaudioevent(REF actor, int event) { Ztk3Actor__Playsound(actor, event); }

void Ztk3Actor__Playactorspeech(REF actor, int type, int event)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!SpeechSoundModule() || !a)
        return;
    ZTesker3* player = TK3Player();
    // This stands before the event is raised, so a dead player or a body in a container silences
    // the event as well as the line.
    if ((player && player->IsDead()) || a->TestMore2Saved(kInBodyContainerBit))
        return;
    if (a->IsDead() && (type == 0 || type == 46 || type == 47 || type == 70))
        return;
    // The event goes out before the type is looked up: type 66 with a non-zero event still raises
    // it, though no line follows.
    if (event != 0)
        RaiseEventAt(a, event);
    SActorSpeechGaps gaps{};
    if (!ActorSpeechGaps(type, &gaps))
        return;
    // The cast gives null both for null game data and for data of another class, so one test
    // covers both.
    const auto* game = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    if (!game || !game->GetLevelControl())
        return;
    if (type == 3 && !Type3Audible(a))
        return;
    a->PlaySpeechWithFilter(unsigned(type), 0, gaps.m_fOwn, gaps.m_fAny, gaps.m_fRepeat);
}

int Ztk3Actor__Playresourceasspeech(REF actor, int sound)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? int(a->PlaySpeechResource(uint32_t(sound), 0)) : 0;
}

int Ztk3Actor__Playlocaleresourceasspeech(REF actor, const char* name)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? SpeakSound(a, SoundOfName(name)) : 0;
}

int Ztk3Actor__Getlocalesoundresource(int, const char* name) { return int(SoundOfName(name)); }

int Ztk3Actor__Playrandomlocaleresourceasspeech(REF actor, const char* name)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    if (!a || !name || !texts)
        return 0;
    // -1 (the name is no list) and 0 both say nothing.
    const int n = texts->GetNumElements(name);
    if (n <= 0)
        return 0;
    const float r = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
    // Scales r to an index: with n = 4, r = 0.6 gives 2.4 and picks 2. Should r be 1.0, the
    // product would be 4, one past the end, and the clamp brings it back to 3.
    int pick = int(r * float(n));
    if (pick >= n)
        pick = n - 1;
    if (pick < 0)
        pick = 0;
    Resource element;
    if (!texts->GetElementResource(name, pick, &element))
        return 0;
    return SpeakSound(a, element.GetSoundResourceId());
}

int Ztk3Actor__Isspeechplaying(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a && a->IsSpeechPlaying() ? 1 : 0;
}

void Ztk3Actor__Stopspeech(REF actor)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->StopSpeech(false);
}

void Ztk3Actor__Addmouthemitter(REF actor, REF emitter)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->AddMouthEmitter(static_cast<unsigned long>(emitter));
}

void Ztk3Actor__Removemouthemitter(REF actor, REF emitter)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->RemoveMouthEmitter(static_cast<unsigned long>(emitter));
}

void Ztk3Actor__Dummy(REF) {}
