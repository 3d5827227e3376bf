// Type 30: the room-side ambience. An ambience that belongs to one side of the level (inside or
// outside rooms) plays at full volume on its side and, from the other side, through the nearest
// open exit of the listener's room that leads to its side, fading with the distance to it.
#include "engine/objects/soundobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/soundgraph.h"
#include "engine/sound/updaters.h"

#include <cstring>

namespace AudioUpdaters {

namespace {

bool Contains(const char* text, const char* word)
{
    return text && std::strstr(text, word) != nullptr;
}

// 2 inside, 1 outside, 0 neither: from the name of the room's parent group.
int RoomSide(ZGEOM* room)
{
    ZGEOM* parent = room ? room->ParentGroup() : nullptr;
    const char* name = parent && parent->m_pBaseGeom ? parent->m_pBaseGeom->GetName() : nullptr;
    if (Contains(name, "inside"))
        return 2;
    if (Contains(name, "outside"))
        return 1;
    return 0;
}

// The room with that sound-graph index among the scene root's rooms, or null.
ZGEOM* RoomOfGraphNode(uint32_t node)
{
    ZGEOM* root = g_pEngineData ? reinterpret_cast<ZGEOM*>(g_pEngineData->m_pRoot) : nullptr;
    if (!root || !root->IsA<ZGROUP>())
        return nullptr;
    unsigned visited = 0;
    // Rooms sit below the root, directly or in side groups one level down.
    for (ZBaseGeom* child = static_cast<ZGROUP*>(root)->m_pFirstChild; child && visited < 65536;
         child = child->Next(), ++visited) {
        ZGEOM* geom = child->m_pGeom;
        if (!geom)
            continue;
        if (geom->IsA<ZROOM>()) {
            if (static_cast<ZROOM*>(geom)->m_iSoundGraphNode == int32_t(node))
                return geom;
            continue;
        }
        if (!geom->IsA<ZGROUP>())
            continue;
        for (ZBaseGeom* inner = static_cast<ZGROUP*>(geom)->m_pFirstChild; inner && visited < 65536;
             inner = inner->Next(), ++visited) {
            ZGEOM* room = inner->m_pGeom;
            if (room && room->IsA<ZROOM>() && static_cast<ZROOM*>(room)->m_iSoundGraphNode == int32_t(node))
                return room;
        }
    }
    return nullptr;
}

}  // namespace

ZRoomSideAmbience::ZRoomSideAmbience(const IAudioControllerType& context) : Base<30>(context) {}

bool ZRoomSideAmbience::IsAmbience() const
{
    return Category(*m_pSound) != 0 && m_pSound->IsStreamed();
}

float ZRoomSideAmbience::GetCalculatedVolume() const
{
    ZDllSound* module = Audio::Module();
    if (!module || !module->m_bInRender)
        return 0.0f;
    const int wanted = m_pController->Field8(4) == 0 ? 2 : 1;
    ZGEOM* room = module->GetListenerRoom();
    if (room && RoomSide(room) == wanted)
        return 1.0f;
    if (IsAmbience() || !room || !room->ParentGroup() || !room->IsA<ZROOM>())
        return 0.0f;
    ZSoundGraph* graph = module->GetGraph();
    const int32_t node = static_cast<ZROOM*>(room)->m_iSoundGraphNode;
    if (!graph || node < 0)
        return 0.0f;
    const float* listener = module->m_vListener;
    const SExit* nearest = nullptr;
    float best = 0.0f;
    for (int i = 0; i < 256; ++i) {
        const SExit* exit = graph->GetExit(node, i);
        if (!exit)
            break;
        if (!(exit->m_fOpen > 0.0f))
            continue;
        const uint32_t other = exit->m_lRoomA == uint32_t(node) ? exit->m_lRoomB : exit->m_lRoomA;
        ZGEOM* neighbour = RoomOfGraphNode(other);
        if (!neighbour || RoomSide(neighbour) != wanted)
            continue;
        float squared = 0.0f;
        for (int k = 0; k < 3; ++k)
            squared += (listener[k] - exit->m_vCenter[k]) * (listener[k] - exit->m_vCenter[k]);
        if (!nearest || squared < best) {
            nearest = exit;
            best = squared;
        }
    }
    return nearest ? AmbienceExitVolume(best, nearest->m_fOpen) : 0.0f;
}

void ZRoomSideAmbience::SetDrop(int16_t drop)
{
    AddPitch(*m_pSound, int32_t(drop) - int32_t(m_sDrop));
    m_sDrop = drop;
}

void ZRoomSideAmbience::Init()
{
    ZSoundObject& sound = *m_pSound;
    m_sDrop = 0;
    if (sound.m_lFlags & ZSoundObject::kLooping)
        sound.m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
    sound.m_lFlags = (sound.m_lFlags | ZSoundObject::kOutsideRooms) & ~ZSoundObject::kGraphTested;
    const float volume = GetCalculatedVolume();
    if (volume > 0.0f) {
        sound.m_fFadeVolume = Clamp01(volume);
        return;
    }
    sound.m_cVolumePercent = 0;
    if (sound.m_lFlags & ZSoundObject::kFreeWhenStopped)
        sound.m_lState = ZSoundObject::eStateFinished;
    sound.Stop();
}

void ZRoomSideAmbience::Update()
{
    ZSoundObject& sound = *m_pSound;
    const bool sounding = sound.IsPlaying() && sound.m_lState == ZSoundObject::eStatePlaying;
    const float volume = GetCalculatedVolume();
    if (volume == 0.0f) {
        if (sounding)
            sound.SetFadeOut(3.0f, 0.0f, 0.0f);
        return;
    }
    const bool looping = (sound.m_lFlags & ZSoundObject::kLooping) != 0;
    const bool streamed = IsAmbience();
    bool started = false;
    if ((looping && !sounding) || (sound.m_lFlags & ZSoundObject::kFadingOut)) {
        bool gone = false;
        m_pGone = &gone;
        started = sound.Start();
        if (gone)
            return;
        m_pGone = nullptr;
        if (started) {
            if (streamed) {
                sound.m_lFlags &= ~(ZSoundObject::kFadingIn | ZSoundObject::kFadingOut);
                sound.m_fFadeStart = sound.m_fFadeRate = sound.m_fFadeTarget = 0.0f;
                sound.m_fFadeVolume = 0.0f;
                sound.SetFadeIn(2.0f, 0.0f, 1.0f);
                return;
            }
            m_sDrop = 0;
            sound.m_fFadeVolume = Clamp01(volume);
        }
    }
    if (streamed)
        return;
    if (volume == 1.0f) {
        if (m_sDrop)
            SetDrop(0);
        sound.SetFadeIn(0.3f, 0.0f, 1.0f);
        return;
    }
    sound.SetFadeTo(0.3f, 0.0f, volume);
    if (looping)
        SetDrop(static_cast<int16_t>(ToInt((0.93f - volume) * -800.0f, INT16_MIN, INT16_MAX)));
}

}  // namespace AudioUpdaters
