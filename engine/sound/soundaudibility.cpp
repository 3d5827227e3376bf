// The sound module's frame update: where the listener is, which sounds finished or must stop,
// which are audible (distance, room lists, the room sound graph), and their priorities.
#include "engine/animphys/roomquery.h"
#include "engine/foundation/fasttrig.h"
#include "engine/foundation/linkreftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "engine/sound/controllers.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/frameupdate.h"
#include "engine/sound/soundgraph.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstring>

namespace {

// Matrix rows are stored z, y, x, so the identity has its ones on the other diagonal.
const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

int32_t AudibilityNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

// Sound kinds without a position of their own (besides listener-relative sounds).
bool AudibilityNonPositionalKind(int32_t kind)
{
    return kind == 3 || kind == 4 || kind == 6 || kind == 7 || kind == 11;
}

bool AudibilityNonPositional(const ZSoundObject& sound)
{
    return (sound.m_lFlags & ZSoundObject::kListenerRelative) || AudibilityNonPositionalKind(sound.m_iSourceValue);
}

// Read as a signed byte, so a value with the top bit set, such as 0xFF, means that the sound has
// no voice.
bool AudibilityHasVoice(const ZSoundObject& sound)
{
    return static_cast<int8_t>(sound.m_cVoice) >= 0;
}

// The refs of a table, copied so that the table may change during the walk.
int AudibilityRefs(REFTAB& table, uint32_t* out, int capacity)
{
    // Entries beyond the capacity are dropped. The refs are plain numbers, so callers resolve each
    // one again before using the sound.
    int n = 0;
    RefRun run;
    table.RunInitNxtRef(run);
    while (const REF* entry = table.RunNxtRefPtr(run)) {
        if (n < capacity)
            out[n++] = static_cast<uint32_t>(*entry);
    }
    return n;
}

}  // namespace

// Gives the volume in percent. With a volume of 0.5, a fade of 1, no group, and percentages 80 and
// 30, the sum is held at 100 and the result is 50. The product itself is not limited, so callers
// clamp it to 0-100.
float ZDllSound::VolumeTerm(const ZSoundObject& sound)
{
    float volume = sound.m_fVolume * sound.m_fFadeVolume;
    if (sound.m_pAudioGroup)
        volume *= sound.m_pAudioGroup->Volume();
    // The record's volume offset shifts the definition's percentage, within 0-100.
    const int percent = std::clamp(int(sound.m_cVolumePercent) + int(sound.m_iVolume), 0, 100);
    return volume * float(percent);
}

bool ZDllSound::IsListenerFreeCam(ZGEOM* geom) const
{
    return geom && geom->IsA<ZCAMERA>() && static_cast<ZCAMERA*>(geom)->IsFreeCamera();
}

ZGEOM* ZDllSound::GetCurrentRoom(ZGEOM* geom) const
{
    ZGEOM* root = g_pEngineData ? reinterpret_cast<ZGEOM*>(g_pEngineData->m_pRoot) : nullptr;
    if (!geom)
        return root;
    // A camera reports its own current room, while other geoms give the owner room of their base
    // geom.
    if (geom->IsA<ZCAMERA>())
        return reinterpret_cast<ZGEOM*>(static_cast<ZCAMERA*>(geom)->CurrentRoom());
    return geom->m_pBaseGeom ? geom->m_pBaseGeom->GetOwnerRoom() : root;
}

ZGEOM* ZDllSound::ParentRoom(ZGEOM* geom) const
{
    // The walk starts at the parent, so a geom that is itself a room yields the room around it;
    // without one the scene root is returned.
    for (ZGEOM* group = geom ? geom->ParentGroup() : nullptr; group; group = group->ParentGroup()) {
        if (group->IsA<ZROOM>())
            return group;
    }
    return g_pEngineData ? reinterpret_cast<ZGEOM*>(g_pEngineData->m_pRoot) : nullptr;
}

ZGEOM* ZDllSound::GetListener() const
{
    // For a free camera the room it is in stands in as the listener, not the player, who may be
    // elsewhere.
    if (IsListenerFreeCam(m_pCameraListener))
        return GetCurrentRoom(m_pCameraListener);
    return m_pPlayerListener ? m_pPlayerListener : m_pCameraListener;
}

bool ZDllSound::ChainHolds(uint32_t chain, uint64_t value)
{
    bool found = false;
    // Walk has no early exit, so the result is accumulated over the whole chain.
    m_RefAlloc.Walk(chain, [&](uint64_t v) { found = found || v == value; });
    return found;
}

// The list of allowed rooms takes precedence: when it exists, the list of forbidden rooms is not
// consulted. A null room matches neither list, so it fails the first test and passes the second.
bool ZDllSound::CanPlayInRoom(const ZSoundObject* sound, const ZGEOM* room) const
{
    const uint64_t ref = room ? room->GetRef() : 0;
    auto holds = [&](uint32_t chain) {
        bool found = false;
        const_cast<ZRefAlloc&>(m_RefAlloc).Walk(chain, [&](uint64_t v) { found = found || (room && v == ref); });
        return found;
    };
    if (sound->m_lCanPlayIn)
        return holds(sound->m_lCanPlayIn);
    if (sound->m_lDontPlayIn)
        return !holds(sound->m_lDontPlayIn);
    return true;
}

void ZDllSound::SetOwnerEventsActive(ZSoundObject& sound, bool on)
{
    const bool off = (sound.m_lFlags & ZSoundObject::kEventsOff) != 0;
    // kEventsOff records the current state, so on differing from off means that the events are
    // already as requested. On with the flag clear returns here, and on with the flag set goes
    // ahead.
    if (on != off)
        return;
    ZGEOM* owner = sound.m_rOwnerGeom ? ZGEOM::RefToPtr(sound.m_rOwnerGeom) : nullptr;
    if (owner) {
        ZEventBase* events[64];
        // At most 64 events of the owner are switched; those already in the wanted state are
        // skipped.
        const unsigned n = owner->CollectEvents(events, 64);
        for (unsigned i = 0; i < n; ++i) {
            const bool running = (events[i]->m_lEventFlags & ZEventBase::kFrameUpdate) != 0;
            if (on && !running)
                events[i]->ActivateFrameUpdate(false);
            else if (!on && running)
                events[i]->DeactivateFrameUpdate();
        }
    }
    if (on)
        sound.m_lFlags &= ~ZSoundObject::kEventsOff;
    else
        sound.m_lFlags |= ZSoundObject::kEventsOff;
    if (sound.m_pControllers)
        sound.m_pControllers->SetEnabled(on);
}

bool ZDllSound::RenderFrame()
{
    // Without a listener set, the first render's camera is adopted and stays the listener for
    // later frames.
    if (!m_pCameraListener) {
        ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
        if (render)
            m_pCameraListener = render->GetCamera(0);
    }
    RenderFrame(m_Sources);
    return true;
}

// Mode 3 takes position and orientation from the camera, mode 2 both from the player, and mode 1
// the position from the player and the orientation from the camera. If the geom is missing or the
// mode is another one, the origin and identity set first remain.
void ZDllSound::GetListenerLocation(float (&pos)[3], float (&mat)[9])
{
    pos[0] = pos[1] = pos[2] = 0.0f;
    std::memcpy(mat, kIdentity, sizeof mat);
    switch (g_iListenerMode) {
    case 3:
        if (m_pCameraListener)
            m_pCameraListener->m_pBaseGeom->GetRootTM(mat, pos);
        break;
    case 2:
        if (m_pPlayerListener) {
            m_pPlayerListener->m_pBaseGeom->GetRootTM(mat, pos);
            // Negates the z row (0-2) and the x row (6-8). Reversing two axes is a half turn about
            // the third, so the matrix stays a rotation and does not become a mirror image.
            for (int k : {0, 1, 2, 6, 7, 8})
                mat[k] = -mat[k];
            std::memcpy(m_vListenerCopy, pos, sizeof m_vListenerCopy);
        }
        break;
    case 1: {
        // GetRootTM fills both parts, but this mode wants one from each geom, so the results go
        // through temporaries.
        float m[9];
        float p[3];
        if (m_pPlayerListener) {
            m_pPlayerListener->m_pBaseGeom->GetRootTM(m, p);
            std::memcpy(pos, p, sizeof p);
        }
        if (m_pCameraListener) {
            m_pCameraListener->m_pBaseGeom->GetRootTM(m, p);
            std::memcpy(mat, m, sizeof m);
        }
        break;
    }
    default:
        break;
    }
}

// Runs one frame: find the listener, drop ended sounds, choose the audible ones, rank them and
// hand the lists to the synth. The order matters, because each step works on what the one before
// it left in the tables.
bool ZDllSound::RenderFrame(REFTAB32& sources)
{
    m_bInRender = 1;
    // Comes first because the world positions of listener-relative sounds and the distance tests
    // below use this location.
    GetListenerLocation(m_vListener, m_mListener);
    std::memcpy(m_vListenerCopy, m_vListener, sizeof m_vListenerCopy);
    AddSoundSequenceObjects();
    if (!m_bPaused)
        Audio::Events::Event_FrameUpdate();
    ZGEOM* camera = m_pCameraListener;
    // Without a camera the frame ends here, after sequences and events have run; queued stops stay
    // queued.
    if (!camera)
        return false;
    m_bFreeCamera = 0;
    if (camera->IsA<ZCAMERA>()) {
        auto* cam = static_cast<ZCAMERA*>(camera);
        m_bFreeCamera = cam->IsFreeCamera() ? 1 : 0;
        float matrix[9];
        float position[3];
        float size[3];
        cam->m_pBaseGeom->GetRootTM(matrix, position);
        cam->GetSize(size);
        ZROOM* found[16];
        const unsigned n = GetInnerRoomsLst(matrix, position, size, found, 16);
        ZROOM* rooms[16];
        unsigned kept = 0;
        for (unsigned i = 0; i < n; ++i) {
            // Backdrops are removed before the camera chooses its room, so a backdrop cannot
            // become the room used for the audibility rules.
            if (!found[i]->IsA<ZBackdrop>())
                rooms[kept++] = found[i];
        }
        cam->FindCurrentRoom(rooms, kept);
    }
    ZGEOM* cameraRoom = GetCurrentRoom(camera);
    m_LocationController.Update(cameraRoom && cameraRoom->IsA<ZROOM>() ? static_cast<ZROOM*>(cameraRoom) : nullptr,
                                m_vListener);

    // stopList collects refs whose voices must end, candidates the sounds still to be judged by
    // the sound graph, audible those that passed, and priority the ranked result.
    REFTAB32 stopList;
    REFTAB32 candidates;
    REFTAB32 audible;
    LINKSORTREFTAB priority(32, 0);
    // Runs before the audibility pass, which depends on the world positions refreshed here and on
    // ended sounds having left the table.
    GetDeletedSounds(sources, stopList);
    if (m_bMultiListener) {
        RenderFrameMulti(sources, priority);
    } else {
        GetAudiable(sources, candidates, audible, stopList);
        CalcPrioTab(audible, priority);
    }
    if (!m_bSynthInstalled)
        return true;

    // Paused sounds leave the priority table and are reported separately below, so BuildFrame does
    // not receive them as playing sounds.
    REFTAB32 held;
    {
        RefRun run;
        priority.RunInitNxtRef(run);
        while (const REF* entry = priority.RunNxtRefPtr(run)) {
            ZSoundObject* sound = SRefToPtr(static_cast<uint32_t>(*entry));
            if (sound && (sound->m_lFlags & ZSoundObject::kPaused)) {
                held.Add(*entry);
                priority.RunDelRef(run);
            }
        }
    }
    // With the camera as listener, the scale relates its distance to the player's. With the camera
    // 600 away and the player 200, it is 3, and CalcPriority's 600 / (min * 3) equals 200 / min,
    // as if heard from the player. GetAudiable and CalcPrioTab have already run, so they use the
    // value in the next frame.
    if (g_iListenerMode == 3 && !m_bFreeCamera && !m_bMultiListener && m_pPlayerListener) {
        float head[3] = {0.0f, 0.0f, 0.0f};
        m_pPlayerListener->m_pBaseGeom->GetRootPoint(head);
        // Raises the root point by 180 units along y, so the distance is measured to the head and
        // not to the root.
        head[1] += 180.0f;
        RefRun run;
        priority.RunInitNxtRef(run);
        while (const REF* entry = priority.RunNxtRefPtr(run)) {
            ZSoundObject* sound = SRefToPtr(static_cast<uint32_t>(*entry));
            if (!sound || AudibilityNonPositional(*sound))
                continue;
            const float toHead = vdist(head, sound->m_vWorldPos);
            // A source exactly at the head would divide by zero, so it gets a fixed scale of 10.
            sound->m_fDistScale = toHead == 0.0f ? 10.0f : vdist(m_vListener, sound->m_vWorldPos) / toHead;
        }
    }
    if (SynthModuleReady()) {
        ResetCmdFrame();
        RefRun run;
        held.RunInitNxtRef(run);
        while (const REF* entry = held.RunNxtRefPtr(run)) {
            const uint32_t words[3] = {0x50, 12, static_cast<uint32_t>(*entry)};
            CmdWrite(words, 3);
        }
        BuildFrame(priority, candidates, stopList);
        SendCmdFrameBuffer();
        return true;
    }
    // The synth is installed but not ready, so the stops go back into the queue and
    // GetDeletedSounds lists them again next frame; otherwise they would be lost with the local
    // table.
    RefRun run;
    stopList.RunInitNxtRef(run);
    while (const REF* entry = stopList.RunNxtRefPtr(run))
        QueueStop(static_cast<uint32_t>(*entry));
    return true;
}

void ZDllSound::QueueStop(uint32_t ref)
{
    ZSoundObject* sound = SRefToPtr(ref);
    if (sound) {
        // The flag spares the table search for a live sound. The Exists test below covers refs
        // whose sound is already gone and can carry no flag.
        if (sound->m_lFlags & ZSoundObject::kStopQueued)
            return;
        sound->m_lFlags |= ZSoundObject::kStopQueued;
    }
    if (!m_PendingStops.Exists(REF(ref)))
        m_PendingStops.Add(ref);
}

// Moves queued stops into the stop list, then walks the sources once to remove ended sounds,
// refresh world positions and count down the remaining time. It works on copied refs because
// entries are removed from the table on the way.
void ZDllSound::GetDeletedSounds(REFTAB32& sources, REFTAB32& stopList)
{
    uint32_t refs[ZSoundObjectManager::kObjects * 2];
    int n = AudibilityRefs(m_PendingStops, refs, int(sizeof refs / sizeof refs[0]));
    // Cleared before the loop, so a stop queued during the work below is kept for the next frame.
    m_PendingStops.Clear();
    for (int i = 0; i < n; ++i) {
        stopList.Add(refs[i]);
        if (ZSoundObject* sound = SRefToPtr(refs[i])) {
            // Destroying is put off until the stop has been listed. A sound that lives on loses
            // the mark, so it can be queued again.
            if (sound->m_lState == ZSoundObject::eStateDeleted)
                ZSoundObject::Destroy(sound);
            else
                sound->m_lFlags &= ~ZSoundObject::kStopQueued;
        }
    }
    const int32_t now = AudibilityNow();
    const float step = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    n = AudibilityRefs(sources, refs, int(sizeof refs / sizeof refs[0]));
    for (int i = 0; i < n; ++i) {
        const uint32_t ref = refs[i];
        ZSoundObject* sound = SRefToPtr(ref);
        if (!sound) {
            sources.RemoveIfExists(ref);
            stopList.Add(ref);
            continue;
        }
        if (sound->m_lFlags & ZSoundObject::kActivateRequest) {
            // Cleared before the command is sent, so the request is carried out once. The ref is
            // resolved again afterwards because the command may end the sound.
            sound->m_lFlags &= ~ZSoundObject::kActivateRequest;
            if (ZGEOM* owner = sound->m_rOwnerGeom ? ZGEOM::RefToPtr(sound->m_rOwnerGeom) : nullptr)
                owner->SendCommand(m_msgActivateSoundEvents.Id(), nullptr, nullptr);
            sound = SRefToPtr(ref);
            if (!sound)
                continue;
        }
        if (!(sound->m_lFlags & ZSoundObject::kPlaying)) {
            sound->m_lFlags &= ~(ZSoundObject::kPlaying | ZSoundObject::kInSources);
            sources.RemoveIfExists(ref);
            continue;
        }
        ZGEOM* attached = sound->m_rParentGeom ? ZGEOM::RefToPtr(sound->m_rParentGeom) : nullptr;
        // The geom that the sound was attached to no longer exists, so the sound ends with it. The
        // ref is listed first, so its voice is stopped too.
        if (sound->m_rParentGeom && !attached) {
            sound->m_lFlags &= ~ZSoundObject::kInSources;
            sources.RemoveIfExists(ref);
            stopList.Add(ref);
            ZSoundObject::Destroy(sound);
            continue;
        }
        // A paused sound keeps its position and remaining time as they were.
        if (sound->m_lFlags & ZSoundObject::kPaused)
            continue;
        if (!AudibilityNonPositionalKind(sound->m_iSourceValue)) {
            // An owner geom overrides the stored local position and direction in each frame, so
            // the sound follows its owner.
            if (ZGEOM* owner = sound->m_rOwnerGeom ? ZGEOM::RefToPtr(sound->m_rOwnerGeom) : nullptr) {
                float matrix[9];
                owner->m_pBaseGeom->GetMatPos(matrix, sound->m_vLocalPos);
                std::memcpy(sound->m_vLocalDir, matrix, sizeof sound->m_vLocalDir);   // the z row
            }
            // Local values serve as world values unless one of the cases below transforms them.
            // Listener-relative sounds are rotated and moved by the listener; attached ones are
            // transformed by their geom, and the first case wins if both apply.
            std::memcpy(sound->m_vWorldPos, sound->m_vLocalPos, sizeof sound->m_vWorldPos);
            std::memcpy(sound->m_vWorldDir, sound->m_vLocalDir, sizeof sound->m_vWorldDir);
            if (sound->m_lFlags & ZSoundObject::kListenerRelative) {
                vmmul(sound->m_vWorldPos, sound->m_vLocalPos, m_mListener);
                for (int k = 0; k < 3; ++k)
                    sound->m_vWorldPos[k] += m_vListener[k];
                vmmul(sound->m_vWorldDir, sound->m_vLocalDir, m_mListener);
            } else if (attached) {
                attached->m_pBaseGeom->GetRootPoint(sound->m_vWorldPos);
                attached->m_pBaseGeom->GetRootVect(sound->m_vWorldDir);
            }
        }
        const uint32_t loopBits = sound->m_lFlags & (ZSoundObject::kLooping | ZSoundObject::kRepeats);
        const int64_t delayPassedAt = int64_t(sound->m_tStart.secs) + int64_t(sound->m_fStartDelay * 1024.0f);
        // Three cases do not count down: sequences, sounds that loop without kRepeats, and sounds
        // whose start delay has not passed. With kRepeats set as well, loopBits differs from
        // kLooping and the time runs.
        if ((sound->m_lFlags & ZSoundObject::kSequence) || loopBits == ZSoundObject::kLooping || now < delayPassedAt)
            continue;
        // A pitch change rescales the time that is left: 4.1 seconds with a step of 0.1 and a
        // pitch change of 2 leaves 2.0. The delta is then cleared, so it is applied once.
        const float left = (sound->m_fTimeLeft - step) / GetPitchChange(sound->m_iPitchDelta);
        sound->m_fTimeLeft = left > 0.0f ? left : 0.0f;
        sound->m_iPitchDelta = 0;
        const float elapsed = float(now - delayPassedAt) / 1024.0f;
        // True when no time is left, and also when the rest is too small to alter the sum in float
        // precision. After 4,096 seconds, a rest of 0.0001 already counts as the end.
        if (!(sound->m_fTimeLeft + elapsed > elapsed)) {
            sound->m_lFlags &= ~(ZSoundObject::kPlaying | ZSoundObject::kInSources);
            sound->m_lState = ZSoundObject::eStateReady;
            sources.RemoveIfExists(ref);
            stopList.Add(ref);
            // A sound not marked for freeing is rewound and stays in the ready state, so it can be
            // started again.
            if (sound->m_lFlags & ZSoundObject::kFreeWhenStopped)
                ZSoundObject::Destroy(sound);
            else
                sound->m_fPlayPos = 0.0f;
            continue;
        }
        // A finished sound with time left stays in the sources, but its voice is asked to stop.
        if (sound->m_lState == ZSoundObject::eStateFinished)
            stopList.Add(ref);
    }
}

// Sorts the playing sounds into audible ones and candidates, by start delay, room rule and
// distance. A sound that fails stays in the sources in the waiting state, so it is tested again
// next frame and can return.
void ZDllSound::GetAudiable(REFTAB32& sources, REFTAB32& candidates, REFTAB32& audible, REFTAB32& stopList)
{
    ZGEOM* listener = m_bFreeCamera ? GetCurrentRoom(m_pCameraListener)
                                    : (m_pPlayerListener ? m_pPlayerListener : m_pCameraListener);
    ZGEOM* listenerRoom = GetCurrentRoom(listener);
    const int32_t now = AudibilityNow();
    uint32_t refs[ZSoundObjectManager::kObjects * 2];
    const int n = AudibilityRefs(sources, refs, int(sizeof refs / sizeof refs[0]));
    for (int i = 0; i < n; ++i) {
        const uint32_t ref = refs[i];
        ZSoundObject* sound = SRefToPtr(ref);
        if (!sound)
            continue;
        sound->Update();
        // Update may end the sound, so the pointer is fetched again.
        sound = SRefToPtr(ref);
        if (!sound || (sound->m_lFlags & ZSoundObject::kSequence) || sound->m_lState == ZSoundObject::eStateFinished)
            continue;
        if (sound->m_lFlags & ZSoundObject::kMoved) {
            // Delays the start by the time sound needs to arrive, at 34,300 units per second: a
            // source 3,430 units away starts 0.1 seconds later. Clearing the flag keeps the delay
            // from being added again in each frame.
            sound->m_fStartDelay += vdist(sound->m_vWorldPos, m_vListener) / 34.3f / 1000.0f;
            sound->m_lFlags &= ~ZSoundObject::kMoved;
        }
        if (int64_t(now) < int64_t(sound->m_tStart.secs) + int64_t(sound->m_fStartDelay * 1024.0f)) {
            sound->m_lState = ZSoundObject::eStateWaiting;
            continue;
        }
        if (sound->m_lState == ZSoundObject::eStateWaiting || sound->m_lState == ZSoundObject::eStateStarting)
            sound->m_lState = ZSoundObject::eStateAudible;
        const bool rule = CanPlayInRoom(sound, listenerRoom);
        // The stop is listed only for a sound that holds a voice; the others have nothing to
        // release.
        auto outOfReach = [&]() {
            sound->m_lState = ZSoundObject::eStateWaiting;
            if (AudibilityHasVoice(*sound))
                stopList.Add(ref);
        };
        // Without a position there is no distance to test, so the room rule decides alone, and the
        // owner's events are switched along with the sound.
        if (AudibilityNonPositional(*sound)) {
            if (rule) {
                audible.Add(ref);
                SetOwnerEventsActive(*sound, true);
            } else {
                outOfReach();
                SetOwnerEventsActive(*sound, false);
            }
            continue;
        }
        if (!rule) {
            outOfReach();
            continue;
        }
        // Positional kinds other than 0 and 10 skip the range test and go straight to the
        // candidates.
        if (sound->m_iSourceValue != 0 && sound->m_iSourceValue != 10) {
            candidates.Add(ref);
            continue;
        }
        const float d2 = vdist2(sound->m_vWorldPos, m_vListener);
        const float fade = float(sound->m_cRolloff);
        const float scale = sound->m_fDistScale;
        bool inRange;
        // With a rolloff, a sound beyond its minimum distance fades along a quarter cosine that
        // reaches 0 at rolloff * 100. For a rolloff of 20 the limit is 2,000, and at 1,000 the
        // scale is cos(45 degrees), about 0.71. Nearer sounds and those without a rolloff are
        // tested against the maximum distance and keep their volume scale.
        if (fade != 0.0f && d2 > sound->m_fMinDist * sound->m_fMinDist * scale) {
            const float d = std::sqrt(d2);
            inRange = d < fade * 100.0f;
            if (inRange)
                sound->m_fVolumeScale = fast_cos(d * 1.5707964f / (fade * 100.0f));
        } else {
            inRange = d2 < sound->m_fMaxDist * sound->m_fMaxDist * scale;
        }
        if (!inRange)
            outOfReach();
        else if (sound->m_lFlags & ZSoundObject::kRoomLimited)
            audible.Add(ref);
        else
            candidates.Add(ref);
    }
    if (m_pSoundGraph) {
        m_pSoundGraph->GetAudiable(listenerRoom && listenerRoom->IsA<ZROOM>() ? static_cast<ZROOM*>(listenerRoom)
                                                                              : nullptr,
                                   candidates, audible);
        return;
    }
    RefRun run;
    candidates.RunInitNxtRef(run);
    while (const REF* entry = candidates.RunNxtRefPtr(run))
        audible.Add(*entry);
    // Emptied because RenderFrame passes this table on to BuildFrame, and its refs are now in
    // audible.
    candidates.Clear();
}

void ZDllSound::CalcPriority(ZSoundObject& sound)
{
    const float volume = VolumeTerm(sound);
    float p;
    const int32_t kind = sound.m_iSourceValue;
    // These kinds are ranked by volume alone, as distance has no meaning for them here.
    if ((kind >= 1 && kind <= 9) || kind == 11) {
        p = volume > 100.0f ? 100.0f : volume;
        if (volume < 0.0f)
            p = 0.0f;
    } else {
        float d = vdist(m_vListener, sound.m_vWorldPos);
        if (d == 0.0f)
            d = 1.0f;
        float divisor = sound.m_fMinDist * sound.m_fDistScale;
        if (divisor == 0.0f)
            divisor = 1.0f;
        float r = d / divisor;
        // Inside the minimum distance the volume is not raised further. Written as a negated test,
        // it also turns a NaN ratio into 1.
        if (!(r >= 1.0f))
            r = 1.0f;
        const float clamped = volume < 0.0f ? 0.0f : (volume > 100.0f ? 100.0f : volume);
        p = clamped / r;
    }
    // At volume 80, minimum distance 100, scale 1 and distance 400, p is 80 / 4 = 20; class 2
    // makes it 220 and the result 2,300. As p is at most 100 before this step, a higher class
    // outranks a lower one. A silent sound gets no class bonus and ends at 100.
    if (p > 0.0f)
        p += 100.0f * float(sound.m_cPriorityClass);
    sound.m_fPriority = (p + 10.0f) * 10.0f;
}

void ZDllSound::CalcPrioTab(REFTAB32& audible, LINKSORTREFTAB& priority)
{
    RefRun run;
    audible.RunInitNxtRef(run);
    while (const REF* entry = audible.RunNxtRefPtr(run)) {
        ZSoundObject* sound = SRefToPtr(static_cast<uint32_t>(*entry));
        // Sounds without an index or a wave have nothing to play and are left out of the ranking.
        if (!sound || sound->m_iSoundIdx == 0 || !sound->GetWave())
            continue;
        CalcPriority(*sound);
        priority.AddSort(*entry, -sound->m_fPriority, 1);
    }
}

// Assigns each positional sound to the nearest listener that can hear it and expresses its
// position in that listener's space. Afterwards, one listener at the origin can stand for all of
// them.
void ZDllSound::RenderFrameMulti(REFTAB32& sources, LINKSORTREFTAB& priority)
{
    float mats[kListeners][9];
    float poss[kListeners][3];
    // A listener that is disabled or whose geom is gone stays false, and its matrix and position
    // are never read.
    bool live[kListeners] = {};
    for (int l = 0; l < kListeners; ++l) {
        if (!m_aListeners[l].m_bEnabled)
            continue;
        ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(m_aListeners[l].m_rGeom));
        if (!geom)
            continue;
        geom->m_pBaseGeom->GetRootTM(mats[l], poss[l]);
        live[l] = true;
    }
    LINKSORTREFTAB tables[kListeners] = {{32, 0}, {32, 0}, {32, 0}, {32, 0}};
    RefRun run;
    sources.RunInitNxtRef(run);
    while (const REF* entry = sources.RunNxtRefPtr(run)) {
        ZSoundObject* sound = SRefToPtr(static_cast<uint32_t>(*entry));
        if (!sound || sound->m_lState == ZSoundObject::eStateFinished)
            continue;
        auto audibleAgain = [&]() {
            if (sound->m_lState == ZSoundObject::eStateWaiting || sound->m_lState == ZSoundObject::eStateStarting)
                sound->m_lState = ZSoundObject::eStateAudible;
        };
        // Sounds without a position belong to no listener and enter the merged table directly with
        // fixed values.
        if (AudibilityNonPositional(*sound)) {
            audibleAgain();
            priority.AddSort(*entry, 1000.0f, 1);
            sound->m_fPriority = 10000.0f;
            continue;
        }
        int best = -1;
        float bestD2 = 0.0f;
        for (int l = 0; l < kListeners; ++l) {
            if (!live[l])
                continue;
            const float d2 = vdist2(poss[l], sound->m_vWorldPos);
            // Picks the nearest listener within the maximum distance; on equal distances the
            // earlier one stays.
            if (d2 < sound->m_fMaxDist * sound->m_fMaxDist && (best < 0 || d2 < bestD2)) {
                best = l;
                bestD2 = d2;
            }
        }
        if (best < 0)
            continue;
        audibleAgain();
        float volume = VolumeTerm(*sound);
        volume = volume < 0.0f ? 0.0f : (volume > 100.0f ? 100.0f : volume);
        float d = std::sqrt(bestD2);
        if (d == 0.0f)
            d = 1.0f;
        // Volume 80 with minimum distance 100 at distance 400 gives the sort value 20. Zero
        // distance was replaced by 1 above to keep the division valid.
        tables[best].AddSort(*entry, volume * sound->m_fMinDist / d, 1);
        float rel[3];
        for (int k = 0; k < 3; ++k)
            rel[k] = sound->m_vWorldPos[k] - poss[best][k];
        // Overwrites the world position with the listener-relative one. GetDeletedSounds rebuilds
        // it from the local position in the next frame, so the change does not add up.
        vmtmul(sound->m_vWorldPos, rel, mats[best]);
        float dir[3];
        // The direction is copied first because vmtmul writes its result into the same array.
        std::memcpy(dir, sound->m_vWorldDir, sizeof dir);
        vmtmul(sound->m_vWorldDir, dir, mats[best]);
        sound->m_cPathCount = 0;
    }
    for (LINKSORTREFTAB& table : tables) {
        RefRun walk;
        table.RunInitNxtRef(walk);
        while (REF* entry = table.RunNxtRefPtr(walk))
            priority.AddSort(*entry, table.GetSort(entry), 2);
    }
    // Positions are now relative to their own listener, so the shared listener must be the origin
    // with no rotation. GetListenerLocation sets the real one again at the start of the next
    // frame.
    m_vListener[0] = m_vListener[1] = m_vListener[2] = 0.0f;
    std::memcpy(m_mListener, kIdentity, sizeof m_mListener);
    if (m_pSoundGraph)
        m_pSoundGraph->AddDefaultReverb();
}

float ZDllSound::GetSndVolume(const float* point, const ZSoundObject* sound) const
{
    float v = VolumeTerm(*sound);
    v = v < 0.0f ? 0.0f : (v > 100.0f ? 100.0f : v);
    const float inner = sound->m_fConeInside;
    const float outer = sound->m_fConeOutside;
    // Both angles at 0 or both at 360 degrees mean that the sound has no cone and is equally loud
    // in all directions.
    if ((inner == 0.0f && outer == 0.0f) || (inner == 360.0f && outer == 360.0f))
        return v * sound->m_fVolumeScale;
    float a = 0.0f;
    if (sound->m_cDefParam != 0) {
        // Turns a level in decibels into the share lost outside the cone: -20 gives 1 - 0.1 = 0.9.
        // A positive level would give a negative share and is held at 0.
        a = 1.0f - std::pow(10.0f, float(sound->m_cDefParam) / 20.0f);
        a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    }
    float to[3] = {point[0] - sound->m_vWorldPos[0], point[1] - sound->m_vWorldPos[1],
                   point[2] - sound->m_vWorldPos[2]};
    v *= sound->m_fVolumeScale;
    // A hearing point on the source itself lies inside the cone.
    if (vnorm(to) == 0.0f)
        return v;
    const float cosine = to[0] * sound->m_vWorldDir[0] + to[1] * sound->m_vWorldDir[1] + to[2] * sound->m_vWorldDir[2];
    // Rounding can push the cosine slightly beyond 1 or -1, where the arc cosine is undefined.
    const float angle = fast_acos(cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine));
    // The cone angles are full openings in degrees, whereas the angle from the axis is in radians,
    // hence the conversion and the half.
    const float halfInner = inner * 0.017453292f * 0.5f;
    const float halfOuter = outer * 0.017453292f * 0.5f;
    if (angle <= halfInner)
        return v;
    if (angle > halfOuter)
        return v - v * a;
    // Blends linearly between the two cones. With openings of 60 and 120 degrees, an angle of 45,
    // a share of 0.9 and v at 80, the result is 80 - 80 * 0.9 * 0.5 = 44. Equal openings do not
    // reach this division, because one of the two returns above applies.
    return v - v * a * (angle - halfInner) / (halfOuter - halfInner);
}
