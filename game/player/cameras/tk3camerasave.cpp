// The camera controller's property lists, its registration and its saved game.
#include "game/player/cameras/tk3camera.h"

#include "engine/foundation/serializer.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/geomproperty.h"
#include "game/player/cameras/tk3camera1stperson.h"
#include "game/player/cameras/tk3camerabullet.h"
#include "game/player/cameras/tk3cameraconsole.h"
#include "game/player/cameras/tk3cameraobservation.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstdint>

namespace {

using RTP::kMember;
using RTP::kSaveStream;

const RTP::ZPropertyBase s_ScopeLeft = {nullptr, nullptr, kSaveStream, kMember<&ZTK3Camera::m_fScopeLeftTime>};
const RTP::ZPropertyBase s_AlwaysDrawn = {&s_ScopeLeft, nullptr, kSaveStream, kMember<&ZTK3Camera::m_pAlwaysDrawn>};
const RTP::ZPropertyBase s_ExitListener = {&s_AlwaysDrawn, nullptr, kSaveStream,
                                           kMember<&ZTK3Camera::m_pModeExitListener>};
const RTP::ZPropertyBase s_HiddenLeft = {&s_ExitListener, nullptr, kSaveStream,
                                         kMember<&ZTK3Camera::m_rHiddenLHandItem>};
const RTP::ZPropertyBase s_BoneAnim = {&s_HiddenLeft, nullptr, kSaveStream,
                                       kMember<&ZTK3Camera::m_lCameraBoneAnimValue>};
const RTP::ZPropertyBase s_Reserved = {&s_BoneAnim, nullptr, kSaveStream, kMember<&ZTK3Camera::m_bReserved>};
// Head of the list: each entry links to the one declared before it, down to s_ScopeLeft with its
// null link. An entry left out of the chain is not reached from Info.
const RTP::ZPropertyBase s_Active = {&s_Reserved, nullptr, kSaveStream, kMember<&ZTK3Camera::m_bCamActive>};

const ZRoutineRegistration<ZTK3Camera> s_Registration("ZCAMERA_TK3Camera", "TK3Camera", "ZCAMERA",
                                                      ZEventBase::kFrameUpdate | ZEventBase::kCommand);

bool SaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// One behaviour as a nested object; a missing one is read into (or written from) a stand-in so
// the stream keeps its shape.
template <class T>
void ExchangeBehaviour(ISerializerStream& stream, const char* name, T* behaviour, ZTK3Camera* owner)
{
    if (behaviour) {
        stream.Exchange(name, *behaviour);
        return;
    }
    ZTK3Camera* main = ZTK3CameraBase::m_pMainCamera;
    T standIn(owner);
    ZTK3CameraBase::m_pMainCamera = main;
    stream.Exchange(name, standIn);
}

// About 2097152 seconds, a little over 24 days.
constexpr float kClockEndSeconds = float(INT32_MAX) / 1024.0f;

bool Finite(float v)
{
    return std::isfinite(v) && std::fabs(v) < 1e7f;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3Camera::Info = {&s_Active, &ZBaseCamera::Info, "ZTK3Camera"};

// The snapshot goes field by field under its full names, followed by all kModes entries of the
// mode stack. Saving and loading share this sequence, so a change to it changes both.
void ZTK3Camera::ExchangeNamed(ISerializerStream& stream)
{
    SOldCameraData& old = m_OldCameraData;
    stream.Exchange("m_OldCameraData.m_vPos", old.m_vPos);
    stream.Exchange("m_OldCameraData.m_mMat", old.m_mMat);
    stream.Exchange("m_OldCameraData.m_eCameraMode", old.m_eCameraMode);
    stream.Exchange("m_OldCameraData.m_fAngleYaw", old.m_fAngleYaw);
    stream.Exchange("m_OldCameraData.m_fAnglePitch", old.m_fAnglePitch);
    stream.Exchange("m_OldCameraData.m_fAngleRoll", old.m_fAngleRoll);
    stream.Exchange("m_OldCameraData.m_vPoseOffset", old.m_vPoseOffset);
    stream.Exchange("m_OldCameraData.m_vCurrentLookAtPoint", old.m_vCurrentLookAtPoint);
    stream.ExchangeArray("m_eCameraModeStack", m_eCameraModeStack, kModes);
}

void ZTK3Camera::LoadSave(ISerializerStream& stream, bool save)
{
    // Streams with other content pass without anything being read or written here.
    if (!SaveGame(stream))
        return;
    // The same eight exchanges run in the same order for saving and loading. Each happens even
    // when its behaviour is null, so those after it still line up.
    ExchangeBehaviour(stream, "m_pCameraScope", m_pCameraScope, this);
    ExchangeBehaviour(stream, "m_pCamera1stPerson", m_pCamera1stPerson, this);
    ExchangeBehaviour(stream, "m_pCameraConsole", m_pCameraConsole, this);
    ExchangeBehaviour(stream, "m_pCameraObservation", m_pCameraObservation, this);
    ExchangeBehaviour(stream, "m_pCameraBullet", m_pCameraBullet, this);
    ExchangeBehaviour(stream, "m_pCameraPositional", m_pCameraPositional, this);
    ExchangeBehaviour(stream, "m_pCameraDialog", m_pCameraDialog, this);
    ExchangeBehaviour(stream, "m_pCameraBinocular", m_pCameraBinocular, this);
    ExchangeNamed(stream);
    // What follows repairs loaded values, so a save ends here and leaves the live state alone.
    if (save)
        return;
    // A saved mode outside the table behaves as "keep"; one that is not a number of any kind
    // is not kept.
    bool reported = false;
    // Any value from 0 to 255 stays as it is: 200 is kept, while 300 or -1 becomes eKeep.
    for (int32_t& mode : m_eCameraModeStack) {
        if (mode >= 0 && mode <= 255)
            continue;
        // The message comes before the overwrite so that it shows the saved number, and only the
        // first bad entry is reported.
        if (!reported)
            SDL_Log("camera: saved camera mode %d out of range, 0 kept", int(mode));
        reported = true;
        mode = eKeep;
    }
    SOldCameraData& old = m_OldCameraData;
    // The vectors are listed component by component, so one bad coordinate is set to 0 without
    // losing its neighbours.
    float* values[] = {old.m_vPos,          old.m_vPos + 1,        old.m_vPos + 2,        &old.m_fAngleYaw,
                       &old.m_fAnglePitch,  &old.m_fAngleRoll,     old.m_vPoseOffset,     old.m_vPoseOffset + 1,
                       old.m_vPoseOffset + 2, old.m_vCurrentLookAtPoint, old.m_vCurrentLookAtPoint + 1,
                       old.m_vCurrentLookAtPoint + 2, &m_fScopeLeftTime};
    bool bad = false;
    for (float* v : values)
        if (!Finite(*v)) {
            *v = 0.0f;
            bad = true;
        }
    // The matrix has its own loop but shares the bad flag, so the snapshot gives one message at
    // most.
    for (float& v : old.m_mMat)
        if (!Finite(v)) {
            v = 0.0f;
            bad = true;
        }
    // The game clock counts 1/1024 s in 32 bits: a later time was never taken from it.
    if (m_fScopeLeftTime > kClockEndSeconds) {
        SDL_Log("camera: saved scope-left time out of range, none kept");
        m_fScopeLeftTime = -1.0f;
    }
    // -1 stands for no time, and anything below it is brought back to that one value.
    if (!Finite(m_fScopeLeftTime) || m_fScopeLeftTime < -1.0f)
        m_fScopeLeftTime = -1.0f;
    if (bad)
        SDL_Log("camera: saved view snapshot holds values out of range, 0 kept");
}
