// The movie event: the gate, the scene held while the movie plays, the skip input and the steps
// after the movie (cut-sequence answer, end message, next scene).
//
// Not done here yet: the scene's cameras are not switched off, the renderer's movie flag does not
// exist, subtitles and the caption are not shown.
#include "engine/sound/videoplayer.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/basevideo.h"
#include "engine/sound/dvdsync.h"
#include "host/input/actionmanager.h"
#include "host/input/sysinputsdl.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

// The state of the skip input when last read. FrameUpdate compares against it to tell a new press
// from a held one.
bool g_bVideoSkipHeld = false;

namespace {

// The outro text check: its switches are read once per process, its frame count is global.
struct SPcTextTest {
    bool m_bRead = false;
    bool m_bOutro = false;
    int m_iFrame = 300;
    int m_iCount = 0;
};
SPcTextTest s_PcText;

const ZRoutineRegistration<ZVideoPlayer> s_Registration("ZBOXPRIMITIVE_VideoPlayer", "VideoPlayer", "ZBOXPRIMITIVE",
                                                        ZEventBase::kFrameUpdate | ZEventBase::kCommand);

ZMessageResolver s_msgStart("CutSequence_Start");
ZMessageResolver s_msgStartScene("CutSequence_StartScene");
ZMessageResolver s_msgEnd("CutSequence_End");
ZMessageResolver s_msgLastFrame("CutSequence_LastFrame");
ZMessageResolver s_msgSetDisableRender("SetDisableRender");

using RTP::kMember;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSceneAndSave = RTP::kSceneStream | RTP::kSaveStream;

// Each item points to the one before it, so the enum info below is given the last item as its
// head.
const ZEnumItem kDisplayModes[] = {{nullptr, 0, "FULL"}, {&kDisplayModes[0], 1, "KEEPASPECT"},
                                   {&kDisplayModes[1], 2, "FREE"}};
const ZEnumInfo s_DisplayModeInfo = {&kDisplayModes[2], "eDisplayMode", 4};
// The values are bits, 1 for before and 2 for after, with 3 as both. The code therefore tests them
// with & and not by equality.
const ZEnumItem kDisableRender[] = {{nullptr, 0, "NO"}, {&kDisableRender[0], 1, "BEFORE"},
                                    {&kDisableRender[1], 2, "AFTER"}, {&kDisableRender[2], 3, "BOTH"}};
const ZEnumInfo s_DisableRenderInfo = {&kDisableRender[3], "EDisableRender", 4};

// In list order, linked from the last: movie name, play at init, play at init again, next
// scene, display mode, a float, scale, not skippable, end message target, end message,
// subtitle folder, disable render.
const RTP::ZPropertyBase p12 = {nullptr, nullptr, kScene,
                                RTP::kEnum<&ZVideoPlayer::m_eDisableRender, s_DisableRenderInfo>};
// Each entry holds the address of the next one in the list, so the entries must be defined from
// last to first. A new property goes between two of them by changing the link of the one before
// it.
const RTP::ZPropertyBase p11 = {&p12, nullptr, kScene, kMember<&ZVideoPlayer::m_SubtitleFolder>};
const RTP::ZPropertyBase p10 = {&p11, nullptr, kScene, kMember<&ZVideoPlayer::m_nEndMessage>};
const RTP::ZPropertyBase p9 = {&p10, nullptr, kScene, kMember<&ZVideoPlayer::m_rEndMessageTarget>};
const RTP::ZPropertyBase p8 = {&p9, nullptr, kScene, kMember<&ZVideoPlayer::m_bNotSkippable>};
const RTP::ZPropertyBase p7 = {&p8, nullptr, kScene, kMember<&ZVideoPlayer::m_fScale>};
const RTP::ZPropertyBase p6 = {&p7, nullptr, kScene, kMember<&ZVideoPlayer::m_fUnused>};
const RTP::ZPropertyBase p5 = {&p6, nullptr, kScene, RTP::kEnum<&ZVideoPlayer::m_eDisplayMode, s_DisplayModeInfo>};
const RTP::ZPropertyBase p4 = {&p5, nullptr, kScene, kMember<&ZVideoPlayer::m_NextScene>};
const RTP::ZPropertyBase p3 = {&p4, nullptr, kScene, kMember<&ZVideoPlayer::m_bPlayAtInitAgain>};
// Also written to the save stream, because BeginPlaying changes this flag at run time and the
// scene's own value would play the movie again after a load.
const RTP::ZPropertyBase p2 = {&p3, nullptr, kSceneAndSave, kMember<&ZVideoPlayer::m_bPlayAtInit>};
const RTP::ZPropertyBase p1 = {&p2, nullptr, kScene, kMember<&ZVideoPlayer::m_MovieName>};

// The skip action, or else the skip key.
bool SkipInput()
{
    static Action::ZHandle s_DropVideo("DropVideo");
    // Without an action manager the handle is not asked and the key alone decides.
    return (Action::instance && s_DropVideo.Digital()) || InputVideoSkipKey();
}

// With KELVANE_PCTEXT_TEST=outro, the frame updates of outro movie events are counted; at the
// count KELVANE_PCTEXT_OUTRO_FRAME (300 when unset) the event starts its movie with subtitles on.
void PcTextTest(ZVideoPlayer* player)
{
    // The environment is read on the first frame update and again only after
    // VideoPlayerPcTextReset.
    if (!s_PcText.m_bRead) {
        s_PcText.m_bRead = true;
        const char* test = SDL_getenv("KELVANE_PCTEXT_TEST");
        s_PcText.m_bOutro = test && SDL_strcmp(test, "outro") == 0;
        const char* frame = SDL_getenv("KELVANE_PCTEXT_OUTRO_FRAME");
        // Text that is no number gives 0, which the count does not meet, since it is first
        // compared at 1.
        s_PcText.m_iFrame = frame && frame[0] ? SDL_atoi(frame) : 300;
    }
    const char* folder = player->m_SubtitleFolder.GetText();
    if (!s_PcText.m_bOutro || !folder || !SDL_strstr(folder, "Outro"))
        return;
    // Equality makes the start happen once. The count is shared by all events that get this far:
    // with two of them updating every frame, 300 is reached after 150 frames.
    if (++s_PcText.m_iCount != s_PcText.m_iFrame)
        return;
    const char* movie = player->m_MovieName.GetText();
    SDL_Log("pctext test: starting %s with subtitles %s", movie ? movie : "", folder);
    CConfiguration::m_bSubtitles = true;
    // Null data means no sender, so no CutSequence_End answer goes out when this movie stops.
    player->Command(ZVideoPlayer::kCommandPlay, nullptr);
}

constexpr int kMaxListCameras = 1024;

ZRender* Renderer()
{
    return g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
}

void SetNoDrawFrames(int frames)
{
    if (g_pEngineData)
        g_pEngineData->m_iNoDrawFrames = frames;
}

}  // namespace

const RTP::ZPropertyInfo ZVideoPlayer::Info = {&p1, &ZBaseConRout::Info, "ZVideoPlayer"};

ZVideoPlayer::~ZVideoPlayer()
{
    // Tears the movie down without the end steps of StopPlaying: no messages, no cameras switched
    // on, no next scene. The sync slot is released only if this event holds it, so that another
    // event's movie is not cut off.
    if (m_pVideo) {
        MovieDestroyPlayer(m_pVideo);
        m_pVideo = nullptr;
        if (ZDVDSync::Player() == this)
            ZDVDSync::Release();
        if (g_pEngineData)
            g_pEngineData->m_bMovie = 0;  // the scene's sounds are updated again
    }
}

void ZVideoPlayer::PostInit()
{
    if (m_bPlayAtInit)
        PreparePlaying();
}

void ZVideoPlayer::PreparePlaying()
{
    // A second movie never starts over one that waits or plays.
    if (ZDVDSync::Player() && ZDVDSync::Player() != this)
        return;
    // Set from the request on, not from the first frame, and cleared in StopPlaying.
    if (g_pSysInterface)
        g_pSysInterface->m_bMoviePlaying = true;
    if (m_eDisableRender & BEFORE)
        SetNoDrawFrames(100);
    // This only asks for the slot. The movie begins in a later FrameUpdate, once ZDVDSync::Ready
    // reports this event, which is why frame updates are switched on below.
    ZDVDSync::Start(this);
    // Otherwise FrameUpdate would go on renewing the hold on drawing left by an earlier movie with
    // AFTER set.
    m_bStopped = false;
    ActivateFrameUpdate(true);
}

int ZVideoPlayer::Command(unsigned short id, void* data)
{
    // Turned away first, so that a message whose Id() is 0 cannot match in the comparisons below.
    if (id == 0)
        return 0;
    if (id == s_msgStart.Id() || id == s_msgStartScene.Id()) {
        // The start messages carry the sender's reference in the pointer value itself, while
        // kCommandPlay passes the address of one. Mixing up the two would read memory at a
        // reference number.
        m_rSender = uint32_t(reinterpret_cast<uintptr_t>(data));
        PreparePlaying();
    } else if (id == kCommandPlay) {
        m_rSender = data ? *static_cast<const uint32_t*>(data) : 0;
        PreparePlaying();
    } else if (id == s_msgEnd.Id()) {
        if (m_pVideo)
            StopPlaying();
    } else if (id == s_msgSetDisableRender.Id()) {
        // Only noted here. BeginPlaying applies it after its own BEFORE test, so the new value
        // governs the end of that movie and the start of later ones.
        m_iPendingDisableRender = int32_t(reinterpret_cast<intptr_t>(data));
        m_bPendingDisableRender = true;
    }
    return 0;
}

void ZVideoPlayer::BeginPlaying()
{
    if (m_eDisableRender & BEFORE)
        SetNoDrawFrames(0);
    if (Action::instance)
        Action::instance->AddBindings(kVideoPlayerBindings);
    // From the first start on, the second flag decides whether a later init plays the movie.
    m_bPlayAtInit = m_bPlayAtInitAgain;
    // Has to come before the cameras and m_bMovie are handled: StopPlaying switches the listed
    // cameras back on, empties the list and sets m_bMovie to 0, which would undo the steps below.
    if (m_pVideo)
        StopPlaying();
    if (ZRender* render = Renderer()) {
        for (int i = 0; i < kMaxListCameras; ++i) {
            ZCAMERA* camera = render->GetCamera(i);
            if (!camera)
                break;
            // Only cameras active now are listed, so StopPlaying does not switch on one that was
            // off before the movie. They are kept as references, since a camera may disappear in
            // the meantime.
            if (camera->IsActive()) {
                camera->DeactivateCam();
                m_SwitchedOff.AddUnique(camera->GetRef());
            }
        }
        render->SetEditCursor(0);
    }
    if (g_pEngineData)
        g_pEngineData->m_bMovie = 1;
    OnlyUpdateMe(true);
    // A key already held when the movie starts is not a skip: only a new press is.
    g_bVideoSkipHeld = SkipInput();
    m_pVideo = MovieCreatePlayer();
    if (!m_pVideo)
        return;
    const char* project = g_pSysInterface ? g_pSysInterface->m_ProjectPath.GetText() : "";
    char name[ZBaseVideo::kFileNameSize];
    const char* movie = m_MovieName.GetText();
    // Path and movie name are joined without a separator, so one of them has to bring it. A longer
    // result is cut to the buffer and still terminated.
    SDL_snprintf(name, sizeof name, "%s%s", project ? project : "", movie ? movie : "");
    m_pVideo->SetFileName(name);
    const char* folder = m_SubtitleFolder.GetText();
    m_pVideo->SetSubtitleFolder(folder ? folder : "");
    m_pVideo->Init();
    ZRender* render = Renderer();
    // FULL and KEEPASPECT pass the same size here, that of the renderer. FREE passes 0 by 0, as
    // does a missing renderer.
    if (m_eDisplayMode == FREE)
        m_pVideo->SetSize(0, 0);
    else
        m_pVideo->SetSize(render ? int(render->GetSizeX()) : 0, render ? int(render->GetSizeY()) : 0);
    m_pVideo->OnBeginPlay();
    if (m_bPendingDisableRender) {
        m_eDisableRender = m_iPendingDisableRender;
        m_bPendingDisableRender = false;
    }
}

void ZVideoPlayer::StopPlaying()
{
    // Together with AFTER this makes FrameUpdate renew the 100 frames without drawing on each
    // call, so the hold does not run out before the next scene.
    m_bStopped = true;
    SetNoDrawFrames((m_eDisableRender & AFTER) ? 100 : 0);
    if (m_pVideo) {
        m_pVideo->OnEndPlay();
        MovieDestroyPlayer(m_pVideo);
        m_pVideo = nullptr;
    }
    for (int i = 0; i < m_SwitchedOff.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_SwitchedOff.GetRefNr(i));
        // The reference may no longer resolve, or may resolve to something other than a camera, so
        // the type is checked before the cast.
        if (geom && geom->IsA<ZCAMERA>())
            static_cast<ZCAMERA*>(geom)->ActivateCam();
    }
    m_SwitchedOff.Clear();
    if (ZDVDSync::Player())
        ZDVDSync::Release();
    if (g_pEngineData)
        g_pEngineData->m_bMovie = 0;
    // The sender gets one answer per start, with this geom's reference as the data; clearing the
    // field keeps a second stop from answering again.
    if (m_rSender && m_pGeom) {
        m_pGeom->SendCommand(static_cast<unsigned long>(m_rSender), s_msgEnd.Id(),
                             reinterpret_cast<void*>(uintptr_t(m_pGeom->GetRef())));
        m_rSender = 0;
    }
    OnlyUpdateMe(false);
    if (m_rEndMessageTarget && m_nEndMessage != 0 && m_pGeom)
        m_pGeom->SendCommand(static_cast<unsigned long>(m_rEndMessageTarget), m_nEndMessage,
                             reinterpret_cast<void*>(uintptr_t(m_pGeom->GetRef())));
    // The scene change waits for the next FrameUpdate. StopPlaying also runs inside BeginPlaying
    // and Command, which still use this object after it returns.
    m_bPushScene = true;
    if (g_pSysInterface)
        g_pSysInterface->m_bMoviePlaying = false;
}

void ZVideoPlayer::PushScene()
{
    const char* next = m_NextScene.GetText();
    // With no next scene named, or no scene loaded, the current one simply goes on.
    if (next && next[0] && g_pEngineData && g_pEngineData->m_pScene) {
        g_pEngineData->UnloadScene();
        g_pEngineData->LoadScene(next);
    }
}

void VideoPlayerPcTextReset()
{
    // Puts back the defaults, so the next frame update reads the environment again and counts from
    // 0.
    s_PcText = SPcTextTest{};
}

void ZVideoPlayer::FrameUpdate()
{
    PcTextTest(this);
    if (m_bPushScene) {
        // Cleared before the call, and nothing is touched after it, because unloading the scene
        // may take this event along.
        m_bPushScene = false;
        PushScene();
        return;
    }
    if (m_bStopped && (m_eDisableRender & AFTER))
        SetNoDrawFrames(100);
    // A movie that begins here goes straight on to its first frame in this same update.
    if (ZDVDSync::Ready(this))
        BeginPlaying();
    if (!m_pVideo)
        return;
    SetNoDrawFrames(100);
    const bool held = SkipInput();
    // Only the change from up to down counts: a key held over ten frames gives one skip, on the
    // first of them.
    const bool skip = held && !g_bVideoSkipHeld;
    g_bVideoSkipHeld = held;
    if (skip) {
        // Done for a movie that cannot be skipped as well, so the press does not reach the game's
        // other input for that time either.
        if (Action::instance)
            Action::instance->DisableInputTimer(0.3f);
        if (!m_bNotSkippable) {
            InputConsumeVideoSkipKey();
            StopPlaying();
        }
        // A press on a movie that cannot be skipped costs this update its frame; the next update
        // goes on, since the key then counts as held.
        return;
    }
    SetNoDrawFrames(-1);
    m_pVideo->ShowNextFrame();
    // Asked after the frame has been shown, so the last one still appears before the movie is torn
    // down.
    if (m_pVideo->EndOfFile())
        StopPlaying();
}

bool ZVideoPlayer::PostLoad(ISerializerStream& stream)
{
    // A movie under way is not resumed by a load: the event starts without a player, a waiting
    // sender or switched-off cameras.
    m_pVideo = nullptr;
    m_rSender = 0;
    m_SwitchedOff.Clear();
    return ZEventBase::PostLoad(stream);
}
