/*
 * Plays a camera track made of cuts, each with its own keys, fade and fog, and hands the view back
 * when the track ends or is skipped. Init has to read the cuts from the geom's chunk first, since
 * a start without cuts does nothing visible. Start takes over from the other cameras, the player's
 * camera mode and the sound listener, and Stop gives them back from what Start saved. In between,
 * FrameUpdate finds the cut and key pair for the current time and Place moves the geom. A skip and
 * the natural end both send the geom Deactivate, which reaches Stop through Command.
 */
#include "engine/events/cutsequencecamera.h"

#include "engine/events/eventticks.h"
#include "engine/events/fadefullscreen.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "engine/scene/gamedata.h"
#include "engine/sound/dllsound.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3camera.h"
#include "host/input/actionmanager.h"

#include <SDL3/SDL_stdinc.h>

ZMessageResolver ZCutSequenceCamera::s_msgActivate("Activate");
ZMessageResolver ZCutSequenceCamera::s_msgDeactivate("Deactivate");
ZMessageResolver ZCutSequenceCamera::s_msgStartScene("CutSequence_StartScene");
ZMessageResolver ZCutSequenceCamera::s_msgCutEnd("CutEnd");

namespace {

const ZRoutineRegistration<ZCutSequenceCamera> s_Registration("ZCAMERA_CutSequenceCamera", "CutSequenceCamera",
                                                              "ZCAMERA",
                                                              ZEventBase::kFrameUpdate | ZEventBase::kCommand);

// When set, FrameUpdate ignores the skip actions and the track plays to its end.
const RTP::ZPropertyBase s_NoSkip = {nullptr, nullptr, RTP::kSceneStream, RTP::kMember<&ZCutSequenceCamera::m_bNoSkip>};

// The names have to match the actions bound in cutsequencebinds.cpp.
Action::ZHandle s_Drop11("DropCutSequence11");
Action::ZHandle s_Drop22("DropCutSequence22");

ZRender* Renderer()
{
    return g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
}

// The player's camera-mode controller, when there is a player with one.
ZTK3Camera* PlayerCamera()
{
    auto* player = g_pGameData ? reinterpret_cast<ZGEOM*>(g_pGameData->GetPlayer(0)) : nullptr;
    return player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player)->m_pCameraController : nullptr;
}

bool SkipDown()
{
    return Action::instance && (s_Drop11.Digital() || s_Drop22.Digital());
}

// Calls `visit` for the group and every geom below it.
template <class F>
void Walk(ZGEOM* geom, const F& visit)
{
    if (!geom)
        return;
    visit(geom);
    const ZBaseGeom* cursor = geom->m_pBaseGeom;
    for (ZBaseGeom* r = geom->RecurGetNext(&cursor); r; r = geom->RecurGetNext(&cursor))
        if (r->m_pGeom)
            visit(r->m_pGeom);
}

}  // namespace

const RTP::ZPropertyInfo ZCutSequenceCamera::Info = {&s_NoSkip, &ZEventBase::Info, "ZCutSequenceCamera"};

ZCutSequenceCamera::ZCutSequenceCamera()
{
    mreset(m_BaseMat);
}

ZCutSequenceCamera::~ZCutSequenceCamera()
{
    delete[] m_pCuts;
}

// 1024 ticks make 25 frames, so 2048 ticks give 50. Key frames are compared on this scale.
float ZCutSequenceCamera::NowFrames()
{
    return float(EventNow()) * (1.0f / 1024.0f) * 25.0f;
}

// Null when the routine sits on a geom that is not a camera, so callers test the result.
ZCAMERA* ZCutSequenceCamera::Camera() const
{
    return m_pGeom && m_pGeom->IsA<ZCAMERA>() ? static_cast<ZCAMERA*>(m_pGeom) : nullptr;
}

void ZCutSequenceCamera::Init()
{
    m_nCuts = 0;
    m_bRunning = false;
    // The array belongs to this object; releasing it here lets Init run again without a leak.
    delete[] m_pCuts;
    m_pCuts = m_pGeom ? CutsRead(m_pGeom->GetChunkData(kCutsChunk), &m_nCuts) : nullptr;
    if (m_nCuts == 0) {
        DeactivateFrameUpdate();
        return;
    }
    // The camera's transform in its parent's space, turned back by the first key's orientation.
    float local[9], position[3];
    m_pGeom->m_pBaseGeom->GetMatPos(local, position);
    if (m_pCuts[0].m_lKeys != 0) {
        const SCutKey first = m_pCuts[0].Key(0);
        // Place multiplies this base by each key's orientation, so the first key gives back the
        // orientation the camera was placed with and later keys turn relative to it. Only the
        // orientation is relative: positions come straight from the keys.
        mmtmul(m_BaseMat, local, first.m_mRot);
    } else {
        mcpy(m_BaseMat, local);
    }
    int fadeRef = 0;
    if (g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("rFadeFullScreen", &fadeRef) && fadeRef)
        m_pFade = static_cast<ZFadeFullScreen*>(ZGEOM::RefToPtr(static_cast<unsigned long>(fadeRef)));
    // The property may refer to a geom of another type; it is dropped here and a new fade geom is
    // created under the root instead.
    if (m_pFade && !m_pFade->IsA<ZFadeFullScreen>())
        m_pFade = nullptr;
    if (!m_pFade && g_pEngineData && g_pEngineData->m_pRoot)
        m_pFade = static_cast<ZFadeFullScreen*>(g_pEngineData->m_pRoot->CreateAndInitGeom(
            "FadeFullScreen", ZFadeFullScreen::m_OldClassInfo.m_lKey, false));
}

int ZCutSequenceCamera::Command(unsigned short id, void* data)
{
    if (id == s_msgStartScene.Id() || id == s_msgActivate.Id())
        Start(static_cast<ZGEOM*>(data));
    else if (id == s_msgDeactivate.Id())
        Stop();
    return 0;
}

void ZCutSequenceCamera::StartFade(uint32_t k)
{
    ZCAMERA* camera = Camera();
    if (!m_pFade || k >= m_nCuts)
        return;
    // The fade has to be in the camera's always-draw list. This runs at every cut, so the list is
    // searched first to keep the fade from being added twice.
    if (camera) {
        bool listed = false;
        for (unsigned i = 0; i < camera->AlwaysDrawCount(); ++i)
            listed = listed || camera->AlwaysDrawGeom(i) == m_pFade;
        if (!listed)
            camera->AddAlwaysDrawGeom(m_pFade);
    }
    m_pFade->Start(m_pCuts[k], NowFrames());
}

void ZCutSequenceCamera::Start(ZGEOM* requester)
{
    // Kept as a ref, not a pointer, and resolved again in Stop, because the requester may be gone
    // by then.
    m_rRequester = requester ? REF(requester->GetRef()) : 0;
    if (m_nCuts == 0)
        return;   // nothing to play
    m_iKey = 0;
    m_iCut = 0;
    m_iNextKey = m_pCuts[0].m_lKeys > 1 ? 1 : 0;
    // Shifted so that time starts at the first key's frame: with the clock at 500 and a first key
    // at 100 the start is 400, and t begins at 100. It is not reset between cuts, so the keys of
    // all cuts share one time line.
    m_fCutStart = NowFrames() - (m_pCuts[0].m_lKeys ? float(m_pCuts[0].KeyFrame(0)) : 0.0f);
    StartFade(0);
    ApplyCut(0);

    ZCAMERA* camera = Camera();
    ZRender* render = Renderer();
    if (render && camera) {
        for (int i = 0;; ++i) {
            ZCAMERA* other = render->GetCamera(i);
            if (!other)
                break;
            // The camera named OsdCamera stays on. Cameras that are already inactive are not
            // recorded, so Stop does not switch them on because of this run.
            const char* name = other->GetName();
            if (other == camera || !(other->m_lFlags & ZCAMERA::kActive) ||
                (name && SDL_strcmp(name, "OsdCamera") == 0))
                continue;
            other->DeactivateCam();
            m_Suspended.AddUnique(REF(other->GetRef()));
        }
        render->AddCamera(camera, 0, 0.0f);
        render->InitCamera(camera);
    }
    if (camera)
        camera->ActivateCam();
    // Records whether a mode was really pushed, so that Stop pops only what this run added.
    m_bPushedCameraMode = false;
    if (ZTK3Camera* modes = PlayerCamera(); modes && modes->GetCameraMode() != 5) {
        modes->PushCameraMode(1);
        m_bPushedCameraMode = true;
    }
    if (render)
        ++render->m_lCutSequenceCount;
    SendMatPosAnims(s_msgActivate.Id());
    ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    if (sound && camera) {
        ZGEOM* listener = sound->GetPlayerListener();
        // The player's listener is saved before it is cleared; Stop puts it back.
        m_rSavedPlayerListener = listener ? REF(listener->GetRef()) : 0;
        sound->m_pPlayerListener = nullptr;
        sound->SetCameraListener(*camera);
    }
    m_iSkipState = 0;
    m_bRunning = true;
    ActivateFrameUpdate(false);
}

void ZCutSequenceCamera::Stop()
{
    if (m_pFade)
        m_pFade->Stop();
    ZCAMERA* camera = Camera();
    ZRender* render = Renderer();
    if (camera)
        camera->DeactivateCam();
    if (render && camera)
        render->RemoveCamera(camera, 0);
    // The table is kept: a camera switched off by an earlier run is switched on at later stops.
    for (int i = 0; i < m_Suspended.Count(); ++i) {
        ZGEOM* other = ZGEOM::RefToPtr(static_cast<unsigned long>(m_Suspended.GetRefNr(i)));
        if (other && other->IsA<ZCAMERA>())
            static_cast<ZCAMERA*>(other)->ActivateCam();
    }
    // Stop can also arrive when nothing is playing. The running flag keeps the count, and the
    // listener below, from being restored without a matching Start.
    if (m_bRunning && render && render->m_lCutSequenceCount > 0)
        --render->m_lCutSequenceCount;
    if (m_bPushedCameraMode) {
        if (ZTK3Camera* modes = PlayerCamera())
            modes->PopCameraMode(0);
        m_bPushedCameraMode = false;
    }
    SendMatPosAnims(s_msgDeactivate.Id());
    ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    if (sound && m_bRunning) {
        sound->m_pPlayerListener =
            m_rSavedPlayerListener ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_rSavedPlayerListener)) : nullptr;
        m_rSavedPlayerListener = 0;
        // This camera has already been removed from the renderer above, so camera 0 is looked up
        // among those that remain.
        ZCAMERA* main = render ? render->GetCamera(0) : nullptr;
        if (main)
            sound->SetCameraListener(*main);
        else
            sound->SetDefaultCameraListener();
    }
    m_bRunning = false;
    ZGEOM* requester = m_rRequester ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_rRequester)) : nullptr;
    // State is cleared before CutEnd goes out, so a second Stop does not notify again and a
    // requester that restarts the camera in reply keeps its new state.
    m_rRequester = 0;
    if (requester && m_pGeom)
        m_pGeom->SendCommand(requester, s_msgCutEnd.Id(), nullptr);
}

void ZCutSequenceCamera::ApplyCut(uint32_t k)
{
    ZCAMERA* camera = Camera();
    if (!camera || k >= m_nCuts)
        return;
    const SCut& cut = m_pCuts[k];
    camera->m_lFlags |= 0x4400000u;
    camera->m_lBackColor = cut.m_lBackColor;
    if (cut.m_bFog)
        camera->m_lFlags &= ~uint32_t(ZCAMERA::kFogDisabled);
    else
        camera->m_lFlags |= ZCAMERA::kFogDisabled;
    if (cut.m_bFlag10000)
        camera->m_lFlags |= 0x10000u;
    else
        camera->m_lFlags &= ~0x10000u;
    camera->m_fFogStart = cut.m_fFogStart;
    camera->m_fFogEnd = cut.m_fFogEnd;
    camera->m_fNear = cut.m_fNear;
    camera->m_fFar = cut.m_fFar;
    auto* filter = static_cast<ZPostFilterEvent*>(camera->FindEvent("PostFilter"));
    auto* collection =
        static_cast<ZCutSequencePostFilterCollectionEvent*>(camera->FindEvent("CutSequencePostFilterCollection"));
    // Needs both events on the camera. The filter is updated by hand so that it takes up the new
    // index along with the cut.
    if (filter && collection) {
        const unsigned index = collection->GetPostfilterIndex(int(k));
        filter->SetiPrim(index);
        filter->FrameUpdate();
    }
}

void ZCutSequenceCamera::SendMatPosAnims(unsigned short id)
{
    ZGEOM* parent = m_pGeom ? m_pGeom->m_pBaseGeom->ParentGroup() : nullptr;
    Walk(parent, [&](ZGEOM* geom) {
        // Cameras are left out because Activate and Deactivate are also the messages that start
        // and stop this routine.
        if (!geom->IsA<ZCAMERA>() && geom->FindEvent("MatPosAnim"))
            geom->SendCommand(id, nullptr, m_pGeom);
    });
}

void ZCutSequenceCamera::Place(float t)
{
    const SCut& cut = m_pCuts[m_iCut];
    if (cut.m_lKeys == 0)
        return;
    const SCutKey a = cut.Key(m_iKey);
    const SCutKey b = cut.Key(m_iNextKey);
    float position[3], orientation[9], fov;
    CutsInterpolate(a, b, t, position, orientation, &fov);
    float matrix[9];
    mmmul(matrix, m_BaseMat, orientation);
    m_pGeom->SetMatPos(matrix, position);
    // 57.29578 is 180 divided by pi: the interpolated angle is in radians and SetFOV gets degrees,
    // so 0.7854 becomes 45.
    if (ZCAMERA* camera = Camera())
        camera->SetFOV(fov * 57.29578f);
}

void ZCutSequenceCamera::FrameUpdate()
{
    // Stop leaves frame updates switched on, so this test is what idles the camera between runs.
    if (!m_bRunning || m_nCuts == 0)
        return;
    if (!m_bNoSkip) {
        const bool down = SkipDown();
        // A skip takes effect on release: the press moves the state to 1, and the first update
        // with the actions up sends Deactivate.
        if (m_iSkipState == 0 && down) {
            m_iSkipState = 1;
        } else if (m_iSkipState == 1 && !down) {
            m_iSkipState = 0;
            if (m_pGeom)
                m_pGeom->SendCommand(m_pGeom, s_msgDeactivate.Id(), nullptr);
            return;
        }
    }
    const float t = NowFrames() - m_fCutStart;
    // Whole frames only: at 12.9 a key on frame 13 is not yet reached. Place still gets the
    // unrounded time for smooth movement.
    const uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(t));
    // Catches up after a long frame by stepping over as many keys and cuts as have passed. With
    // keys at 0, 10 and 25, time 12 steps once and interpolates from 10 to 25; at 25 the last key
    // is reached and the next cut begins. Each cut entered gets its fade and settings, even if it
    // is passed in the same update.
    for (;;) {
        const SCut& cut = m_pCuts[m_iCut];
        // A cut without keys ends at once.
        if (cut.m_lKeys != 0 && cut.KeyFrame(m_iNextKey) > h)
            break;
        ++m_iKey;
        if (cut.m_lKeys == 0 || m_iKey >= cut.m_lKeys - 1) {
            ++m_iCut;
            m_iKey = 0;
            if (m_iCut >= m_nCuts) {
                if (m_pGeom)
                    m_pGeom->SendCommand(m_pGeom, s_msgDeactivate.Id(), nullptr);
                // Reached only when the track runs out; a skip has returned earlier and does not
                // close the engine.
                if (g_pSysInterface && g_pSysInterface->GetOption("CutsceneEndStopsEngine"))
                    g_pSysInterface->CloseDown();
                return;
            }
            StartFade(m_iCut);
            ApplyCut(m_iCut);
        }
        const uint32_t keys = m_pCuts[m_iCut].m_lKeys;
        // Clamped to the last key, so a cut with one key interpolates between that key and itself.
        m_iNextKey = m_iKey + 1 < keys ? m_iKey + 1 : (keys ? keys - 1 : 0);
    }
    Place(t);
}
