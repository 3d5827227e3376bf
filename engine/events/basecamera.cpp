/*
 * Registers the camera settings in the constructor, and Init copies the scene's values for them
 * into the camera object. From then on control comes in two ways: Command turns messages into
 * calls on the virtual methods, and FrameUpdate runs the free flight and the gate toggle. Both
 * meet in m_bActive and the camera's kFreeCamera flag, which ActivateCamera and DeactivateCamera
 * change together. Command hands results back through its data pointer, not its return value.
 */
#include "engine/events/basecamera.h"

#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "host/input/actionmanager.h"

#include <cstdlib>

ZMessageResolver ZBaseCamera::m_msgRequestQuality("Camera_RequestQuality");
ZMessageResolver ZBaseCamera::m_msgSendQuality("Camera_SendQuality");
ZMessageResolver ZBaseCamera::m_msgActivateCamera("MainCameraControl_ActivateCamera");
ZMessageResolver ZBaseCamera::m_msgDeactivateCamera("MainCameraControl_DeactivateCamera");
ZMessageResolver ZBaseCamera::m_msgEnableCamera("EnableCamera");
ZMessageResolver ZBaseCamera::m_msgDisableCamera("DisableCamera");
ZMessageResolver ZBaseCamera::m_msgAddCamToSort("Camera_Add");
ZMessageResolver ZBaseCamera::m_msgRemoveCamFromSort("Camera_Remove");
ZMessageResolver ZBaseCamera::m_msgResetCamToBestPos("MSG_RESETCAMTOBESTPOS");
ZMessageResolver ZBaseCamera::m_msgFollowGeom("CamFollowGeom");
ZMessageResolver ZBaseCamera::m_msgGetFollowGeom("MainCameraControl_GetFollowGeom");
ZMessageResolver ZBaseCamera::m_msgIsFreeCam("MainCameraControl_IsFreeCam");

int g_iFreeCamMode = 0;
int g_iInvertFreeCam = 0;

namespace {

const ZRoutineRegistration<ZBaseCamera> s_Registration("ZCAMERA_BaseCamera", "BaseCamera", "ZCAMERA",
                                                       ZEventBase::kFrameUpdate | ZEventBase::kCommand);

// CameraBackgroundColor is the one setting declared without a default, and Init leaves the
// camera's colour alone when SceneColor finds no value.
const char* const kDefines[] = {
    "float CameraNear=0.1;",
    "float CameraFar=8000;",
    "color CameraBackgroundColor;",
    "float CameraTargetLen=0;",
    "float CameraFOV=67.4;",
    "float CameraFogBegin=0.65;",
    "float CameraFogFull=0.95;",
    "float PS2_Dot3TurnoffDistance=2000.0;",
    "float PS2_SpecularTurnoffDistance=3000.0;",
    "bool PS2_EnableStaticShadowSeamsFixup=false;",
    "bool PS2_DisableStaticShadowAdditive=false;",
    "bool PC_XBOX_EnableDotFadeDropShadows=false;",
    "float StaticShadowSampleHeightLimit=10000;",
};

constexpr const char* kDebugBinding = "DebugAlways={ToggleFreeCam=tap(kb,k);};";

Action::ZHandle s_ToggleGates("ToggleGates");

using RTP::kMember;
using RTP::kSaveStream;

// The six saved members; the followed object is set again by whoever follows it.
const RTP::ZPropertyBase s_Speed = {nullptr, nullptr, kSaveStream, kMember<&ZBaseCamera::m_fFreeCamSpeed>};
const RTP::ZPropertyBase s_Sensitivity = {&s_Speed, nullptr, kSaveStream, kMember<&ZBaseCamera::m_fMouseSensitivity>};
const RTP::ZPropertyBase s_FreeCam = {&s_Sensitivity, nullptr, kSaveStream, kMember<&ZBaseCamera::m_bFreeCam>};
const RTP::ZPropertyBase s_Align = {&s_FreeCam, nullptr, kSaveStream, kMember<&ZBaseCamera::m_bAlign>};
const RTP::ZPropertyBase s_Enabled = {&s_Align, nullptr, kSaveStream, kMember<&ZBaseCamera::m_bEnabled>};
const RTP::ZPropertyBase s_Active = {&s_Enabled, nullptr, kSaveStream, kMember<&ZBaseCamera::m_bActive>};

CSharedCom* SceneStore()
{
    return g_pEngineData ? g_pEngineData->GetSceneCom() : nullptr;
}

// A float scene value, or `fallback` when absent.
bool SceneFloat(const char* name, float& out)
{
    CSharedCom* store = SceneStore();
    float value = 0.0f;
    // When the value is absent, out stays as it was, so a caller can preset a default, as Init
    // does with 67.4 for CameraFOV, and ignore the result.
    if (!store || store->GetVal(name, &value) == 0)
        return false;
    out = value;
    return true;
}

// A colour scene value: one 0x00RRGGBB word, or three words red, green and blue.
bool SceneColor(const char* name, int& out)
{
    CSharedCom* store = SceneStore();
    int words[3] = {};
    if (!store)
        return false;
    // The length in bytes picks the form: 12 bytes holding 255, 128 and 0 give 0xFF8000, while 4
    // to 11 bytes take the first word as it is.
    const int length = store->GetVal(name, words, sizeof(words));
    if (length >= 12)
        out = ((words[0] & 0xFF) << 16) | ((words[1] & 0xFF) << 8) | (words[2] & 0xFF);
    else if (length >= 4)
        out = words[0];
    else
        return false;
    return true;
}

}  // namespace

const RTP::ZPropertyInfo ZBaseCamera::Info = {&s_Active, &ZEventBase::Info, "ZBaseCamera"};

ZBaseCamera::ZBaseCamera()
{
    const char* option = nullptr;
    if (g_pSysInterface) {
        if (g_pSysInterface->GetOption("FreeCamMode", &option) && option)
            g_iFreeCamMode = std::atoi(option);
        option = nullptr;
        if (g_pSysInterface->GetOption("FreeCamMouseSensitivity", &option) && option)
            m_fMouseSensitivity = static_cast<float>(std::atof(option));
    }
    if (g_pEngineData) {
        for (const char* define : kDefines)
            g_pEngineData->RegisterZDefine(define, nullptr, 0);
    }
    if (CSharedCom* store = SceneStore())
        store->SetVal("CameraControl", static_cast<unsigned>(m_rEvent), eCOMTypeLong);
}

bool ZBaseCamera::PostLoad(ISerializerStream&)
{
    // Written as a negated test so that a NaN, which fails >=, also becomes kMinSpeed; 5000 passes
    // here and is cut to 2000 below.
    if (!(m_fFreeCamSpeed >= kMinSpeed))
        m_fFreeCamSpeed = kMinSpeed;
    if (m_fFreeCamSpeed > kMaxSpeed)
        m_fFreeCamSpeed = kMaxSpeed;
    // Out of range here means a return to 1, not to the nearest limit: 1500 becomes 1, and so does
    // a NaN.
    if (!(m_fMouseSensitivity >= -1000.0f && m_fMouseSensitivity <= 1000.0f))
        m_fMouseSensitivity = 1.0f;
    return true;
}

ZCAMERA* ZBaseCamera::Camera() const
{
    return m_pGeom && m_pGeom->IsA<ZCAMERA>() ? static_cast<ZCAMERA*>(m_pGeom) : nullptr;
}

void ZBaseCamera::ActivateCamera()
{
    m_bActive = true;
    if (ZCAMERA* camera = Camera())
        camera->m_lFlags &= ~uint32_t(ZCAMERA::kFreeCamera);
}

void ZBaseCamera::DeactivateCamera()
{
    m_bActive = false;
    if (ZCAMERA* camera = Camera())
        camera->m_lFlags |= ZCAMERA::kFreeCamera;
}

// Goes through the virtual activate and deactivate calls, so a derived camera's overrides run. It
// also sets m_bAlign, which keeps the mouse from turning the view, whereas the ToggleFreeCam
// action leaves m_bAlign as it is.
void ZBaseCamera::SetFreeCam(bool on)
{
    if (on)
        DeactivateCamera();
    else
        ActivateCamera();
    m_bAlign = on;
    m_bFreeCam = on;
}

void ZBaseCamera::Init()
{
    if (ZCAMERA* camera = Camera()) {
        float value = 0.0f;
        if (SceneFloat("CameraNear", value))
            camera->SetNear(value);
        if (SceneFloat("CameraFar", value))
            camera->SetFar(value);
        int color = 0;
        if (SceneColor("CameraBackgroundColor", color))
            camera->SetBackColor(color);
        if (SceneFloat("CameraTargetLen", value))
            camera->SetTargetLen(value);
        float begin = 0.0f, full = 0.0f;
        SceneFloat("CameraFogBegin", begin);
        SceneFloat("CameraFogFull", full);
        // A stored 0 counts as absent, so 0.65 and 0.95 replace it.
        camera->m_fFogStart = begin != 0.0f ? begin : 0.65f;
        camera->m_fFogEnd = full != 0.0f ? full : 0.95f;
        float fov = 67.4f;
        SceneFloat("CameraFOV", fov);
        camera->SetFOV(fov);
    }
    // Written directly and not through DeactivateCamera, so the camera object's kFreeCamera flag
    // keeps its state.
    m_bActive = false;
    m_bEnabled = false;
    m_bAlign = false;
    if (Action::instance)
        Action::instance->AddBindings(kDebugBinding);
    m_bFreeCam = false;
}

// Steps multiply or divide by 1.4: 100 goes to 140 and 196 on the way up, and the ninth step would
// give 2066 and stops at 2000. A step back from a limit leaves the old series, since 2000 goes
// down to 1429.
void ZBaseCamera::StepSpeed(bool up)
{
    if (up) {
        m_fFreeCamSpeed *= kSpeedStep;
        if (m_fFreeCamSpeed > kMaxSpeed)
            m_fFreeCamSpeed = kMaxSpeed;
    } else {
        m_fFreeCamSpeed /= kSpeedStep;
        if (m_fFreeCamSpeed < kMinSpeed)
            m_fFreeCamSpeed = kMinSpeed;
    }
}

void ZBaseCamera::FrameUpdate()
{
    FreeCamFrame();
    if (s_ToggleGates.Digital()) {
        if (ZCAMERA* camera = Camera())
            camera->m_lFlags ^= ZCAMERA::kDisableGates;
    }
}

int ZBaseCamera::Command(unsigned short id, void* data)
{
    // Turned away before the comparisons, so id 0 cannot match a resolver whose Id() is 0.
    if (id == 0)
        return 0;
    if (id == m_msgRequestQuality.Id()) {
        // The sender must pass storage of the type written for each question: a float here, an
        // unsigned long for the followed object, a byte for the free camera state. With null data
        // the question goes unanswered.
        if (data)
            *static_cast<float*>(data) = GetQuality();
    } else if (id == m_msgActivateCamera.Id()) {
        ActivateCamera();
    } else if (id == m_msgDeactivateCamera.Id()) {
        DeactivateCamera();
    } else if (id == m_msgEnableCamera.Id()) {
        EnableCamera(true);
    } else if (id == m_msgDisableCamera.Id()) {
        EnableCamera(false);
    } else if (id == m_msgGetFollowGeom.Id()) {
        if (data)
            *static_cast<unsigned long*>(data) = m_rFollowGeom;
    } else if (id == m_msgFollowGeom.Id()) {
        // Null data clears the followed object. The member is set directly, so an override of
        // SetFollowGeom does not run for this message.
        m_rFollowGeom = data ? *static_cast<const unsigned long*>(data) : 0;
    } else if (id == m_msgResetCamToBestPos.Id()) {
        ResetCamToBestPos();
    } else if (id == m_msgIsFreeCam.Id()) {
        if (data)
            *static_cast<uint8_t*>(data) = IsFreeCam() ? 1 : 0;
    }
    return 0;
}
