/*
 * Runs a conversation between two speakers one line at a time. StartDialog stores the speakers,
 * the name parts and the flags and takes the player's controls. FrameUpdate then counts a timer
 * down and calls Next once the time is up and the line has been marked finished, which Command
 * does when the sound's stop message arrives. Next finds the following line by testing which
 * speech resource exists and ends the conversation when there is none. StopDialog either finishes
 * through DoStopDialog at once or waits for a "Ready" message. Speakers are kept as refs and
 * resolved on use, because either can leave the level in between.
 */
#include "game/actors/tk3dialogcontrol.h"

#include "engine/actors/lnkwhands.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/proptemplate.h"
#include "engine/scene/geomproperty.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/textres.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <cstring>

namespace {

const ZRoutineRegistration<ZTK3DialogControl> s_DialogRegistration("ZGEOM_DialogControl", "DialogControl", "ZGEOM",
                                                                   16 | 32);

using RTP::kMember;
using T = ZTK3DialogControl;
constexpr unsigned kSave = RTP::kSaveStream;

// Each entry links to the one before it, so the chain is read from its last entry back to this
// one. An entry added at the end is reached only if Info below is changed to name it.
const RTP::ZPropertyBase s_DcSpeaker1 = {nullptr, nullptr, kSave, kMember<&T::m_rSpeaker1>};
const RTP::ZPropertyBase s_DcSpeaker2 = {&s_DcSpeaker1, nullptr, kSave, kMember<&T::m_rSpeaker2>};
const RTP::ZPropertyBase s_DcCurrent = {&s_DcSpeaker2, nullptr, kSave, kMember<&T::m_rCurrentSpeaker>};
const RTP::ZPropertyBase s_DcSuffix1 = {&s_DcCurrent, nullptr, kSave, kMember<&T::m_Suffix1>};
const RTP::ZPropertyBase s_DcSuffix2 = {&s_DcSuffix1, nullptr, kSave, kMember<&T::m_Suffix2>};
const RTP::ZPropertyBase s_DcPrefix = {&s_DcSuffix2, nullptr, kSave, kMember<&T::m_Prefix>};
const RTP::ZPropertyBase s_DcLine = {&s_DcPrefix, nullptr, kSave, kMember<&T::m_iLine>};
const RTP::ZPropertyBase s_DcTimer = {&s_DcLine, nullptr, kSave, kMember<&T::m_fTimer>};
const RTP::ZPropertyBase s_DcCameraSound = {&s_DcTimer, nullptr, kSave, kMember<&T::m_rCameraSound>};
const RTP::ZPropertyBase s_DcTeskerPos = {&s_DcCameraSound, nullptr, kSave, kMember<&T::m_vTeskerPos>};

ZMessageResolver s_msgSoundNotifyStopped("MSG_SOUNDNOTIFYSTOPPED");

// The dialogue camera's sound: entry 2 of the game's sound definitions.
constexpr int kDialogCameraSound = 2;
constexpr int kBoneHead = 7;
constexpr int kLookAtMode = 34;
constexpr unsigned kDoNothingFlags = 5;

// Null when there is no game data or it is of another class, so callers test the result before
// use.
ZTK3GameData* Game()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

// Without the system interface this is 0, and the line timer then stands still.
float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

float Random()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

// A zero ref, a ref that resolves to nothing and an object of another class all give null.
// FrameUpdate relies on this to notice that a speaker has gone.
ZLNKWHANDS* Hands(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom ? dynamic_cast<ZLNKWHANDS*>(geom) : nullptr;
}

ZTesker3* AsPlayer(ZLNKWHANDS* speaker)
{
    return speaker ? dynamic_cast<ZTesker3*>(speaker) : nullptr;
}

// Falls back to the level's player when neither speaker is one, so a conversation between two
// other actors also takes and returns the player's controls.
ZTesker3* PlayerOf(ZLNKWHANDS* a, ZLNKWHANDS* b)
{
    if (ZTesker3* p = AsPlayer(a))
        return p;
    if (ZTesker3* p = AsPlayer(b))
        return p;
    return TK3Player();
}

ZTK3Camera* Camera()
{
    ZTesker3* player = TK3Player();
    return player ? player->m_pCameraController : nullptr;
}

// Answers false without a resource manager too. Next reads that as "no such line", so the
// conversation then ends instead of running on without lines.
bool HasSpeechResource(const char* name)
{
    return g_pEngineData && g_pEngineData->m_pResources && g_pEngineData->m_pResources->HasResource(name);
}

// 0 means there is nothing to play. Next still shows such a line, as a silent one with its own
// duration.
uint32_t SpeechResourceSound(const char* name)
{
    if (!g_pEngineData || !g_pEngineData->m_pResources)
        return 0;
    Resource resource;
    return g_pEngineData->m_pResources->GetResource(name, &resource) ? resource.GetSoundResourceId() : 0;
}

// The head (bone 7) in the world; the body's root point without one.
void HeadPoint(ZLNKWHANDS* actor, float* out)
{
    float m[9];
    out[0] = out[1] = out[2] = 0.0f;
    if (!actor->GetBoneMatPos(m, out, actor->GetBoneNrFromId(kBoneHead)))
        actor->GetRootTM(m, out);
}

// The index of the player's "/Movement/Ambient/Do_Nothing".
int DoNothingIndex()
{
    // -2 means not searched yet and -1 searched but not found, so the name table is walked only
    // once even when the animation is missing. Next plays nothing for a negative index.
    static int s_Index = -2;
    if (s_Index == -2) {
        s_Index = -1;
        for (int i = 0; i < ZTesker3::kAnims; ++i)
            if (ZTesker3::s_apAnimNames[i] && std::strcmp(ZTesker3::s_apAnimNames[i], "/Movement/Ambient/Do_Nothing") == 0)
                s_Index = i;
    }
    return s_Index;
}

}  // namespace

// Names the last entry of the chain above; the base class's properties follow through its own
// Info.
const RTP::ZPropertyInfo ZTK3DialogControl::Info = {&s_DcTeskerPos, &ZBaseConRout::Info, "ZTK3DialogControl"};

ZTK3DialogControl::ZTK3DialogControl()
{
    if (g_pEngineData) {
        m_msgDialogPlaying = g_pEngineData->RegisterZMsg("MSG_DIALOGPLAYING", 0, nullptr, 0);
        m_msgReady = g_pEngineData->RegisterZMsg("Ready", 0, nullptr, 0);
    }
}

void ZTK3DialogControl::Init()
{
    // Resetting the count is enough to empty the table, since entries at or beyond it are not
    // read.
    m_LastPlayed.m_nCount = 0;
    if (ZTK3GameData* game = Game())
        game->m_pDialogControl = this;
}

void ZTK3DialogControl::End()
{
    ZTK3GameData* game = Game();
    // The pointer is cleared only while it still names this routine; another one that has
    // published itself since stays in place.
    if (game && game->m_pDialogControl == this)
        game->m_pDialogControl = nullptr;
}

ZLNKWHANDS* ZTK3DialogControl::Speaker1() const { return Hands(m_rSpeaker1); }
ZLNKWHANDS* ZTK3DialogControl::Speaker2() const { return Hands(m_rSpeaker2); }
ZLNKWHANDS* ZTK3DialogControl::CurrentSpeaker() const { return Hands(m_rCurrentSpeaker); }

// Call this before StartDialog, which moves the player there only if the player is one of the
// speakers. The position and its flag serve one conversation: DoStopDialog clears both.
void ZTK3DialogControl::SetTeskerPosBeforeDialog(const float* position)
{
    for (int k = 0; k < 3; ++k)
        m_vTeskerPos[k] = position[k];
    SetFlag(kMovePlayer, true);
}

// The command carries the address of a local parameter, so the value can be read only during the
// call. It is 1 at the start of a conversation and 0 at its end.
void ZTK3DialogControl::SendToLevelControl(int playing)
{
    ZTK3GameData* game = Game();
    if (ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr)
        level->Command(m_msgDialogPlaying, &playing);
}

// A firstLine of -1 selects the one-line mode, where prefix is the whole resource name and the
// suffixes are not used. The first line is started inside this call, so if its resource does not
// exist the conversation may already be over, or waiting for "Ready", on return.
void ZTK3DialogControl::StartDialog(ZLNKWHANDS* speaker1, ZLNKWHANDS* speaker2, const char* prefix,
                                    const char* suffix1, const char* suffix2, int firstLine, bool turn1, bool turn2,
                                    bool gestures1, bool gestures2)
{
    // FrameUpdate returns early while this flag is set, so one left from an earlier conversation
    // would keep the new one from starting.
    SetFlag(kWaitingReady, false);
    m_rSpeaker1 = speaker1 ? speaker1->GetRef() : 0;
    m_rSpeaker2 = speaker2 ? speaker2->GetRef() : 0;
    ZTesker3* player = AsPlayer(speaker1) ? AsPlayer(speaker1) : AsPlayer(speaker2);
    if (player && (m_Flags & kMovePlayer)) {
        player->SetMovePoolWeight(0.0f);
        float m[9], p[3];
        // Only the matrix is wanted from here: the player keeps the present orientation and takes
        // the stored position.
        player->GetRootTM(m, p);
        player->MoveToMatPos(m, m_vTeskerPos);
    }
    m_Prefix = prefix ? prefix : "";
    m_Suffix1 = suffix1 ? suffix1 : "";
    m_Suffix2 = suffix2 ? suffix2 : "";
    SetFlag(kGestures1, gestures1);
    SetFlag(kGestures2, gestures2);
    if (speaker1)
        speaker1->SetDialog(true);
    if (speaker2)
        speaker2->SetDialog(true);
    if (turn1)
        TurnActor(speaker1, speaker2);
    if (turn2)
        TurnActor(speaker2, speaker1);
    // With no current speaker, Next gives speaker 1 the first turn.
    m_rCurrentSpeaker = 0;
    m_iLine = firstLine;
    m_fTimer = 0.0f;
    m_Flags &= uint16_t(~(kRunning | kOneLine | kLineFinished | kFace1 | kFace2 | kCameraPending));
    // A finished line together with a timer of 0 lets the FrameUpdate below start the first line
    // at once. The pending camera makes that line set up the dialogue view instead of switching
    // within it.
    m_Flags |= kRunning | kLineFinished | kCameraPending;
    SetFlag(kFace1, turn1);
    SetFlag(kFace2, turn2);
    SetFlag(kOneLine, firstLine == -1);
    if (ZTesker3* hero = PlayerOf(speaker1, speaker2)) {
        hero->RemoveAllActions();
        hero->StopAllAnims(false);
        hero->DisableControls(0);
        if (hero->m_rDraggedBody)
            hero->DragBody(nullptr);
    }
    SendToLevelControl(1);
    FrameUpdate();
}

void ZTK3DialogControl::FrameUpdate()
{
    if (!(m_Flags & kRunning))
        return;
    if (m_Flags & kWaitingReady) {
        // Loaded while waiting: the target that owed the "Ready" is not known any more.
        if (!m_bReadyOwed)
            DoStopDialog();
        return;
    }
    // A speaker removed from the level ends the conversation: no line of his would report its
    // end, and the player's controls would stay off.
    if ((m_rSpeaker1 && !Speaker1()) || (m_rSpeaker2 && !Speaker2())) {
        StopDialog();
        return;
    }
    // The skip request is read and cleared whether or not this conversation may be skipped, so a
    // refused request does not take effect in a later frame.
    ZOSD* osd = ZOSD::Instance();
    const bool skip = osd && osd->m_bSkipRequest;
    if (osd)
        osd->m_bSkipRequest = false;
    if (skip && (m_Flags & kSkippable)) {
        StopDialog();
        return;
    }
    ZLNKWHANDS* one = Speaker1();
    ZLNKWHANDS* two = Speaker2();
    // The head target is a point, not a link to the other actor, so it is set again each frame to
    // follow movement.
    if (m_Flags & kFace1)
        SetLookAt(one, two);
    if (m_Flags & kFace2)
        SetLookAt(two, one);
    m_fTimer -= FrameSeconds();
    // Both conditions must hold: a short sound still gets its minimum time, and a long one is not
    // cut off when the timer runs out. The flag is cleared before Next because Next sets it again
    // for a line without sound.
    if (m_fTimer <= 0.0f && (m_Flags & kLineFinished)) {
        SetFlag(kLineFinished, false);
        Next();
    }
}

bool ZTK3DialogControl::FormatLineName(char* buffer, size_t size, int number, const char* suffix) const
{
    return FormatLocaleName(buffer, size, m_Prefix, number, suffix);
}

bool ZTK3DialogControl::FormatLocaleName(char* buffer, size_t size, const char* prefix, int number,
                                         const char* suffix)
{
    // The number gets at least two digits: prefix "A_", number 3 and suffix "_B" give "A_03_B",
    // while number 100 gives "A_100_B". snprintf answers the full length even when the buffer is
    // too small, so a cut name is noticed and refused; it could otherwise match another resource.
    const int n = std::snprintf(buffer, size, "%s%.2d%s", prefix ? prefix : "", number, suffix ? suffix : "");
    if (n < 0 || size_t(n) > kMaxLineName || size_t(n) >= size) {
        if (size)
            buffer[0] = '\0';
        return false;
    }
    return true;
}

// Next uses FormatLineName instead, because it may try two names for one line and logs at most
// once for both.
bool ZTK3DialogControl::GenerateLocaleName(char* buffer, size_t size, int number, const char* suffix) const
{
    if (FormatLineName(buffer, size, number, suffix))
        return true;
    SDL_Log("dialog: the line name of \"%.40s\" %d is longer than %d characters; refused",
            static_cast<const char*>(m_Prefix), number, int(kMaxLineName));
    return false;
}

// Starts the next line, or ends the conversation and answers false when there is none.
bool ZTK3DialogControl::Next()
{
    ZLNKWHANDS* one = Speaker1();
    ZLNKWHANDS* two = Speaker2();
    ZLNKWHANDS* last = CurrentSpeaker();
    char name[kMaxLineName + 1];
    ZLNKWHANDS* speaker = nullptr;
    // In one-line mode m_iLine goes from -1 to 0 when the line starts, so the following call ends
    // the conversation.
    if (m_Flags & kOneLine) {
        // -1 before the line, anything else after it.
        if (m_iLine != -1) {
            StopDialog();
            return false;
        }
        const char* prefix = m_Prefix;
        if (std::strlen(prefix) > kMaxLineName) {
            SDL_Log("dialog: the line name \"%.40s\" is longer than %d characters; refused", prefix, int(kMaxLineName));
            StopDialog();
            return false;
        }
        std::snprintf(name, sizeof name, "%s", prefix);
        speaker = (!last || last == two) ? one : two;
        if (!HasSpeechResource(name)) {
            StopDialog();
            return false;
        }
    } else {
        // The one who did not speak last, speaker 1 first.
        const bool otherIsOne = !last || last == two;
        ZLNKWHANDS* other = otherIsOne ? one : two;
        const char* otherSuffix = otherIsOne ? m_Suffix1 : m_Suffix2;
        const char* lastSuffix = otherIsOne ? m_Suffix2 : m_Suffix1;
        ZLNKWHANDS* same = otherIsOne ? two : one;
        if (m_iLine < 0 || m_iLine > kLastLine) {
            StopDialog();
            return false;
        }
        // One line for a refused name, however many of the two were refused.
        bool refused = false;
        // Also leaves the tested name in the buffer. The first success must therefore end the
        // search, since the name is used afterwards for the sound and the subtitle.
        auto exists = [&](const char* suffix) {
            if (FormatLineName(name, sizeof name, m_iLine, suffix))
                return HasSpeechResource(name);
            refused = true;
            return false;
        };
        if (exists(otherSuffix)) {
            speaker = other;
        } else if (exists(lastSuffix)) {
            speaker = same;
        } else {
            if (refused)
                SDL_Log("dialog: a line name of \"%.40s\" %d is longer than %d characters; refused",
                        static_cast<const char*>(m_Prefix), m_iLine, int(kMaxLineName));
            StopDialog();
            return false;
        }
    }
    ZTK3Camera* camera = Camera();
    ZLNKWHANDS* listener = speaker == one ? two : one;
    // The camera is left alone while the same speaker goes on; it moves only on a change of
    // speaker.
    if (speaker != last) {
        if (m_Flags & kCameraPending) {
            if (ZOSD* osd = ZOSD::Instance(); osd && osd->IsMapShown())
                osd->ShowMap(false);
            if (camera) {
                camera->SetupDialogCam(listener, speaker);
                camera->PushCameraMode(ZTK3Camera::eDialog);
            }
            ZDllSound* module = Audio::Module();
            // A camera sound that is still running is kept. Starting a second one would overwrite
            // the only ref to the first, and DoStopDialog could no longer destroy it.
            const bool cameraSoundRuns = module && m_rCameraSound && module->SRefToPtr(m_rCameraSound);
            ZSDOwner* sounds = g_pGameData ? g_pGameData->m_pSoundDefinitions : nullptr;
            if (module && sounds && !cameraSoundRuns) {
                const uint32_t entry = sounds->GetSoundFromEnumIndex(kDialogCameraSound);
                m_rCameraSound = entry ? module->AddSound2d(int(entry)) : 0;
            }
            SetFlag(kCameraPending, false);
        } else if (camera) {
            camera->SwitchDialogCam();
        }
    }
    m_rCurrentSpeaker = speaker ? speaker->GetRef() : 0;
    bool speaking = false;
    ZDllSound* module = Audio::Module();
    const uint32_t sound = SpeechResourceSound(name);
    if (module && speaker && sound) {
        ZTK3Actor* actor = dynamic_cast<ZTK3Actor*>(speaker);
        const uint32_t ref = actor ? actor->PlaySpeechResource(sound, 0) : speaker->PlaySpeechResource(sound, 0);
        if (ZSoundObject* object = ref ? module->SRefToPtr(ref) : nullptr) {
            // The stop message is sent to this routine's object and reaches Command, which marks
            // the line finished. Without it the conversation would stay on this line.
            object->AddNotifyTarget(m_pGeom ? m_pGeom->GetRef() : 0);
            object->m_lFlags &= ~4u;
            speaking = true;
        }
    }
    m_fTimer = kLineMinimum;
    // No stop message will come for a line without a playing sound, so it is marked finished here
    // and the timer alone decides how long it stays.
    if (speaker && !speaking) {
        SetFlag(kLineFinished, true);
        m_fTimer = kSilentLine;
    }
    if (ZOSD* osd = ZOSD::Instance())
        osd->SetSubtitle(name, 0.0f);
    m_iLine += 1;
    // One draw serves both actors, so the talking and the listening side get the same variant
    // number.
    const int variant = Random() >= 0.5f ? 1 : 0;
    // The gesture flags belong to the speakers, not to the roles: kGestures1 governs speaker 1
    // both when talking and when listening.
    if (speaker == one) {
        if (one && (m_Flags & kGestures1))
            one->DialogTalk(variant);
        if (two && (m_Flags & kGestures2))
            two->DialogListen(variant);
    } else if (speaker == two) {
        if (two && (m_Flags & kGestures2))
            two->DialogTalk(variant);
        if (one && (m_Flags & kGestures1))
            one->DialogListen(variant);
    }
    ZTesker3* hero = PlayerOf(one, two);
    const int idle = DoNothingIndex();
    if (hero && idle >= 0 && hero->m_apAnims[idle])
        hero->PlayAnimSegment(hero->m_apAnims[idle], kDoNothingFlags, 0.0f, -1.0f, 1.0f);
    if (speaker)
        ScriptSendCommand(speaker, kMsgActorIsSpeaking, nullptr);
    return true;
}

int ZTK3DialogControl::Command(unsigned short id, void* data)
{
    // Id 0 is turned away before the comparisons, so it cannot match a message id that is itself
    // 0.
    if (id == 0)
        return 0;
    // Only the flag is set here; the next line starts from FrameUpdate, once the timer has run out
    // as well.
    if (id == s_msgSoundNotifyStopped.Id())
        SetFlag(kLineFinished, true);
    else if (id == m_msgReady)
        DoStopDialog();
    (void)data;
    return 0;
}

// Lets a registered target delay the end. With no target, message, engine data or object to send
// from, the conversation ends at once.
void ZTK3DialogControl::StopDialog()
{
    ZGEOM* target = m_rNotifyTarget ? ZGEOM::RefToPtr(m_rNotifyTarget) : nullptr;
    if (!target || !m_NotifyMsg || !g_pEngineData || !m_pGeom) {
        DoStopDialog();
        return;
    }
    m_pGeom->SendCommand(target, m_NotifyMsg, nullptr);
    // The target answers through this variable. If it is still non-zero after the call, nobody
    // asked for a delay and the conversation ends now; a target that sets it to 0 owes a "Ready"
    // message, which Command turns into DoStopDialog.
    unsigned long reply = m_pGeom->GetRef();
    m_pGeom->SendCommand(target, g_pEngineData->RegisterZMsg("ReplyWhenReady", 0, nullptr, 0), &reply);
    if (reply) {
        DoStopDialog();
        return;
    }
    // With the target forgotten, another StopDialog during the wait ends the conversation directly
    // instead of asking again.
    m_rNotifyTarget = 0;
    m_NotifyMsg = 0;
    SetFlag(kWaitingReady, true);
    m_bReadyOwed = true;
}

void ZTK3DialogControl::DoStopDialog()
{
    // Nothing to stop: a stray "Ready" or a script stopping an idle conversation must not give
    // the player controls back that someone else took.
    if (!(m_Flags & (kRunning | kWaitingReady)))
        return;
    SetFlag(kWaitingReady, false);
    m_bReadyOwed = false;
    SendToLevelControl(0);
    // Both are resolved before the refs are zeroed further down. Either may be null if that
    // speaker has left the level, and the rest must still run so that the player gets the controls
    // back.
    ZLNKWHANDS* one = Speaker1();
    ZLNKWHANDS* two = Speaker2();
    for (ZLNKWHANDS* speaker : {one, two}) {
        if (!speaker)
            continue;
        speaker->StopAllAnims(false);
        speaker->StopSpeech(false);
    }
    // Only the dialogue's own mode: a conversation that never showed a line pushed none.
    if (ZTK3Camera* camera = Camera())
        camera->PopCameraMode(ZTK3Camera::eDialog);
    if (ZOSD* osd = ZOSD::Instance())
        osd->ClearSubtitle();
    ZTesker3* hero = PlayerOf(one, two);
    if (hero)
        hero->EnableControls();
    for (ZLNKWHANDS* speaker : {one, two}) {
        if (!speaker)
            continue;
        speaker->SetDialog(false);
        ResetLookat(speaker);
    }
    SetFlag(kRunning, false);
    // Skipping, and the gestures below, are switched on again, so turning them off lasts for one
    // conversation only.
    SetFlag(kSkippable, true);
    ZTesker3* playerSpeaker = AsPlayer(one) ? AsPlayer(one) : AsPlayer(two);
    // Undoes the weight of 0 from StartDialog. The flag has to be read before it is cleared below.
    if ((m_Flags & kMovePlayer) && playerSpeaker)
        playerSpeaker->SetMovePoolWeight(1.0f);
    m_vTeskerPos[0] = m_vTeskerPos[1] = m_vTeskerPos[2] = 0.0f;
    m_rSpeaker1 = m_rSpeaker2 = 0;
    SetFlag(kMovePlayer, false);
    m_Flags |= kGestures1 | kGestures2;
    if (ZDllSound* module = Audio::Module()) {
        if (ZSoundObject* object = m_rCameraSound ? module->SRefToPtr(m_rCameraSound) : nullptr)
            ZSoundObject::Destroy(object);
    }
    m_rCameraSound = 0;
}

// Turns the body once, towards the other's root position. After that only the head follows,
// through FrameUpdate.
void ZTK3DialogControl::TurnActor(ZLNKWHANDS* actor, ZLNKWHANDS* other)
{
    if (!actor || !other)
        return;
    float m[9], p[3];
    other->GetRootTM(m, p);
    actor->ForceFacing(p);
    SetLookAt(actor, other);
}

void ZTK3DialogControl::SetLookAt(ZLNKWHANDS* actor, ZLNKWHANDS* other)
{
    if (!actor || !other)
        return;
    float head[3];
    HeadPoint(other, head);
    // The head target is kept in the looking body's own frame.
    actor->m_pBaseGeom->GetLocalPoint(head);
    actor->SetHeadTarget(head, 1.0f);
    if (ZActor* a = dynamic_cast<ZActor*>(actor))
        a->m_LookAtMode = int8_t(kLookAtMode);
}

void ZTK3DialogControl::ResetLookat(ZLNKWHANDS* actor)
{
    if (!actor)
        return;
    actor->ResetHeadTarget();
    if (ZActor* a = dynamic_cast<ZActor*>(actor))
        a->m_LookAtMode = int8_t(kLookAtMode);
}

// Keeps one entry per sound: a known sound gets the new time in place, a new one is appended. When
// the table is full a new sound is dropped without notice, while known ones can still be updated.
void ZTK3DialogControl::SetLastTimeSoundPlayed(uint32_t sound, TIMETYPE time)
{
    // The count is limited to the table's size so that a larger value cannot lead the loop past
    // the array.
    const uint32_t count = m_LastPlayed.m_nCount <= SAudioLastPlayed::kMax ? m_LastPlayed.m_nCount : SAudioLastPlayed::kMax;
    for (uint32_t i = 0; i < count; ++i) {
        if (m_LastPlayed.m_aPairs[i].m_lSoundId == sound) {
            m_LastPlayed.m_aPairs[i].m_tTime = time;
            return;
        }
    }
    if (count < SAudioLastPlayed::kMax) {
        m_LastPlayed.m_aPairs[count] = {sound, time};
        m_LastPlayed.m_nCount = count + 1;
    }
}

// Answers a default TIMETYPE for a sound that is not in the table, which includes one dropped
// because the table was full.
TIMETYPE ZTK3DialogControl::GetLastTimeSoundPlayed(uint32_t sound) const
{
    const uint32_t count = m_LastPlayed.m_nCount <= SAudioLastPlayed::kMax ? m_LastPlayed.m_nCount : SAudioLastPlayed::kMax;
    for (uint32_t i = 0; i < count; ++i)
        if (m_LastPlayed.m_aPairs[i].m_lSoundId == sound)
            return m_LastPlayed.m_aPairs[i].m_tTime;
    return TIMETYPE();
}
