// ZTK3ItemWeapon: the ground object's reload, fire, chamber and use animations, their magazine
// and shell events, the fibre-wire messages, the scope view and the saved active animation.
#include "game/player/items/tk3itemweapon.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "game/player/items/tk3clipparticlecontrol.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3rawblock.h"
#include "game/player/tesker3.h"

#include <cstdio>

namespace {

constexpr unsigned kReloadCall = 16;
constexpr unsigned kReloadLayer = 1;
constexpr unsigned kFireLayer = 3;
constexpr unsigned kSegment = 259;
constexpr uint32_t kReloadSoundKey = 500;
constexpr int kHide = 11, kShow = 12, kEject = 13;
constexpr uint32_t kDrawOff = 0x2000;

const SAnimCallBackId s_aCallBackIds[] = {
    {2, AnimCallBack(&ZTK3ItemWeapon::ReloadSoundCallback)},
    {5, AnimCallBack(&ZTK3ItemWeapon::FireAnimCallback)},
};

ZTesker3* Player()
{
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player) : nullptr;
}

// A bone's root-space matrix and position on the body; false for bone 0 or none.
bool BoneAt(ZLNKOBJ* body, int bone, float* matrix, float* position)
{
    return body && bone > 0 && body->GetBoneMatPos(matrix, position, bone);
}

void HideBoneNr(ZLNKOBJ* body, int bone, bool hide)
{
    if (body && bone > 0)
        body->HideBone(body->GetBoneId(bone), hide);
}

}  // namespace

ZMessageResolver ZTK3ItemWeapon::m_msgActivateWire("MSG_ACTIVATEPIANOWIRE");
ZMessageResolver ZTK3ItemWeapon::m_msgDeactivateWire("MSG_DEACTIVATEPIANOWIRE");

int ZTK3ItemWeapon::AnimCallBackToId(ZAnimCallBack callback)
{
    return AnimCallBackIdOf(s_aCallBackIds, callback, ZItemWeapon::AnimCallBackToId(callback));
}

ZAnimCallBack ZTK3ItemWeapon::AnimCallBackFromId(int id)
{
    return AnimCallBackOfId(s_aCallBackIds, id, ZItemWeapon::AnimCallBackFromId(id));
}

Animation::ActiveAnimation* ZTK3ItemWeapon::GetActiveWeaponAnim()
{
    ZLNKOBJ* ground = m_lActiveAnimId >= 0 ? GetGround() : nullptr;
    return ground ? ground->GetActiveAnimation(m_lActiveAnimId) : nullptr;
}

void ZTK3ItemWeapon::LoadObject(IInputSerializerStream& stream)
{
    ZItemWeapon::LoadObject(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    int32_t id = -1;
    TK3ExchangeValue(stream, false, "m_pBoneAnimId", id);
    // Only an animation the ground object still plays becomes the weapon's again.
    ZLNKOBJ* ground = id >= 0 ? GetGround() : nullptr;
    m_lActiveAnimId = ground && ground->GetActiveAnimation(id) ? id : -1;
}

void ZTK3ItemWeapon::SaveObject(IOutputSerializerStream& stream)
{
    ZItemWeapon::SaveObject(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    Animation::ActiveAnimation* active = GetActiveWeaponAnim();
    int32_t id = active ? active->SequenceId : -1;
    TK3ExchangeValue(stream, true, "m_pBoneAnimId", id);
}

int ZTK3ItemWeapon::ClassCommand(unsigned short id, void* data)
{
    const bool activate = id != 0 && id == m_msgActivateWire.Id();
    if (activate || (id != 0 && id == m_msgDeactivateWire.Id())) {
        ZGEOM* ground = FindGeom("Ground*");
        if (ground && ground->m_pBaseGeom)
            ground->m_pBaseGeom->SetControl(activate ? kDrawOff : 0, activate ? 0 : kDrawOff);
        return 1;
    }
    return ZItemWeapon::ClassCommand(id, data);
}

bool ZTK3ItemWeapon::WantViewPrimHide(int, bool)
{
    ZTesker3* player = Player();
    if (!player || !player->m_pCameraController)
        return false;
    const int mode = player->CameraMode();
    const bool throughScope = mode == ZTesker3::kCameraModeScope || mode == ZTesker3::kCameraModeBinoculars;
    return throughScope && player->GetRHandItem() == this;
}

void ZTK3ItemWeapon::ClassFrameUpdate()
{
    ZItemWeapon::ClassFrameUpdate();
    if (!m_bReloadInProgress)
        return;
    if (m_lClipBoneNr)
        UpdateMetaKeyEvents();
    else
        UpdateReloadShellAnim();
}

void ZTK3ItemWeapon::InitializeMetaKeyEvents(Animation::Header* header)
{
    Animation::Manager* m = Animation::manager;
    if (!header || !GetGround() || !m || header->m_lMetaKeyOffset < 0) {
        m_lPendingEvents = 0;
        return;
    }
    const uint32_t count = m->GetMetaKeyDataLength(header->m_lMetaKeyOffset);
    const Animation::ZMetaKey* keys = m->GetMetaKeyData(header->m_lMetaKeyOffset);
    float frames[kMaxPendingEvents];
    int codes[kMaxPendingEvents];
    int taken = 0;
    for (uint32_t i = 0; keys && i < count && taken < kMaxPendingEvents; ++i) {
        const int code = int(keys[i].m_lId);
        if (code < kHide || code > kEject)
            continue;
        frames[taken] = float(keys[i].m_lFrame);
        codes[taken++] = code;
    }
    InitializeMetaKeyEvents(frames, codes, taken);
}

void ZTK3ItemWeapon::UpdateMetaKeyEvents()
{
    if (Animation::ActiveAnimation* active = GetActiveWeaponAnim())
        ProcessMetaKeyEvents(active->Frame);
}

void ZTK3ItemWeapon::ProcessMetaKeyEvents(float frame)
{
    ZLNKOBJ* ground = GetGround();
    for (int code = PopMetaKeyEvent(frame); code >= 0; code = PopMetaKeyEvent(frame)) {
        if (code == kEject) {
            ZTK3ItemTemplateWeapon* weapon = GetTK3WeaponTemplate();
            ZTK3ClipParticleControl* pool = weapon ? weapon->GetClipParticleControl(true) : nullptr;
            float direction[3] = {0.0f, 0.0f, 0.0f};
            const int bullets = m_bRevolver ? 6 : 1;
            for (int b = 1; pool && b <= bullets; ++b) {
                int bone = m_lClipBoneNr;
                if (b > 1) {
                    char name[32];
                    std::snprintf(name, sizeof name, "w_bone_bullet_0%1d", b);
                    bone = ground ? ground->GetBoneNrFromName(name) : 0;
                }
                float matrix[9], position[3];
                if (!BoneAt(ground, bone, matrix, position))
                    continue;
                // The clip bone's movement since the last frame; later bullets fly alike.
                if (b == 1) {
                    for (int k = 0; k < 3; ++k)
                        direction[k] = position[k] - m_vClipReference[k];
                    if (vlen(direction) > 0.0f)
                        vnorm(direction);
                }
                pool->SpawnClipAtMatPosSpeed(matrix, position, direction, this, m_bRevolver);
            }
            HideBoneNr(ground, m_lClipBoneNr, true);
        } else {
            const bool hide = code == kHide;
            HideBoneNr(ground, m_lClipBoneNr, hide);
            if (m_bRevolver && ground)
                for (int b = 2; b <= 6; ++b) {
                    char name[32];
                    std::snprintf(name, sizeof name, "w_bone_bullet_0%1d", b);
                    HideBoneNr(ground, ground->GetBoneNrFromName(name), hide);
                }
        }
    }
    float matrix[9], position[3];
    if (m_lPendingEvents > 0 && BoneAt(ground, m_lClipBoneNr, matrix, position))
        for (int k = 0; k < 3; ++k)
            m_vClipReference[k] = position[k];
}

void ZTK3ItemWeapon::UpdateReloadShellAnimMetaKeys()
{
    Animation::ActiveAnimation* active = GetActiveWeaponAnim();
    Animation::Manager* m = Animation::manager;
    ZLNKOBJ* ground = GetGround();
    if (!active || !m || !ground || !m_pReloadAnim || int32_t(active->Frame) == m_lLastShellFrame)
        return;
    m_lLastShellFrame = int32_t(active->Frame);
    const int shell = ground->GetBoneNrFromName("w_bone_shell");
    if (shell <= 0 || m_pReloadAnim->m_lMetaKeyOffset < 0)
        return;
    const uint32_t count = m->GetMetaKeyDataLength(m_pReloadAnim->m_lMetaKeyOffset);
    const Animation::ZMetaKey* keys = m->GetMetaKeyData(m_pReloadAnim->m_lMetaKeyOffset);
    for (uint32_t i = 0; keys && i < count; ++i) {
        const uint32_t code = keys[i].m_lId;
        if (int32_t(keys[i].m_lFrame) == m_lLastShellFrame && (code == uint32_t(kHide) || code == uint32_t(kShow)))
            HideBoneNr(ground, shell, code == uint32_t(kHide));
    }
}

void ZTK3ItemWeapon::SetShellAnimFrameNr(float frame)
{
    m_fShellAnimFrame = frame;
    ZLNKOBJ* ground = GetGround();
    if (!ground || !m_pReloadAnim)
        return;
    Animation::ActiveAnimation* layer = ground->ActivateAnimSegment(m_pReloadAnim, kSegment, frame, -1.0f, 1.0f);
    m_lActiveAnimId = layer ? layer->SequenceId : -1;
    UpdateReloadShellAnimMetaKeys();
}

void ZTK3ItemWeapon::ReloadStartActivateAnimation()
{
    ZLNKOBJ* ground = GetGround();
    if (!m_pReloadAnim || !ground || IsPlayerOneHandReload())
        return;
    if (m_lClipBoneNr) {
        Animation::ActiveAnimation* layer = ground->ActivateAnim(m_pReloadAnim, kReloadLayer);
        m_lActiveAnimId = layer ? layer->SequenceId : -1;
        if (layer)
            layer->AddMetaKeyCallBack(kReloadSoundKey, AnimCallBack(&ZTK3ItemWeapon::ReloadSoundCallback), 0, 0,
                                      GetRef());
        return;
    }
    HideBoneNr(ground, ground->GetBoneNrFromName("w_bone_shell"), true);
    Animation::ActiveAnimation* layer = ground->ActivateAnimSegment(m_pReloadAnim, kSegment, 0.0f, -1.0f, 1.0f);
    m_lActiveAnimId = layer ? layer->SequenceId : -1;
    UpdateReloadShellAnimMetaKeys();
    m_lLastShellFrame = -1;
}

void ZTK3ItemWeapon::FireRoundActivateAnimation()
{
    ZLNKOBJ* ground = GetGround();
    if (!m_pFireAnim || !ground)
        return;
    Animation::ActiveAnimation* layer = ground->ActivateAnim(m_pFireAnim, kFireLayer);
    m_lActiveAnimId = layer ? layer->SequenceId : -1;
    const int shell = ground->GetBoneNrFromName("w_bone_shell");
    if (shell <= 0)
        return;
    HideBoneNr(ground, shell, false);
    Animation::Manager* m = Animation::manager;
    if (!layer || !m || m_pFireAnim->m_lMetaKeyOffset < 0)
        return;
    const uint32_t count = m->GetMetaKeyDataLength(m_pFireAnim->m_lMetaKeyOffset);
    const Animation::ZMetaKey* keys = m->GetMetaKeyData(m_pFireAnim->m_lMetaKeyOffset);
    for (uint32_t i = 0; keys && i < count; ++i) {
        if (keys[i].m_lId != uint32_t(kEject))
            continue;
        const float f = float(keys[i].m_lFrame);
        for (float& c : m_vClipReference)
            c = 0.0f;
        const ZAnimCallBack callback = AnimCallBack(&ZTK3ItemWeapon::FireAnimCallback);
        layer->AddCallBack(f - 1.0f, callback, static_cast<unsigned long>(shell), 0, GetRef());
        layer->AddCallBack(f, callback, static_cast<unsigned long>(shell), 0, GetRef());
        break;
    }
}

bool ZTK3ItemWeapon::FireAnimCallback(Animation::ActiveAnimation*, float, float, unsigned long bone)
{
    ZLNKOBJ* ground = GetGround();
    float matrix[9], position[3];
    if (!bone || !BoneAt(ground, int(bone), matrix, position))
        return true;
    if (m_vClipReference[0] == 0.0f && m_vClipReference[1] == 0.0f && m_vClipReference[2] == 0.0f) {
        for (int k = 0; k < 3; ++k)
            m_vClipReference[k] = position[k];
        return true;
    }
    ZTK3ItemTemplateWeapon* weapon = GetTK3WeaponTemplate();
    if (ZTK3ClipParticleControl* pool = weapon ? weapon->GetClipParticleControl(false) : nullptr) {
        float direction[3];
        for (int k = 0; k < 3; ++k)
            direction[k] = position[k] - m_vClipReference[k];
        if (vlen(direction) > 0.0f)
            vnorm(direction);
        pool->SpawnClipAtMatPosSpeed(matrix, position, direction, this, false);
    }
    HideBoneNr(ground, int(bone), true);
    return true;
}

void ZTK3ItemWeapon::ChamberActivateAnimation()
{
    if (ZLNKOBJ* ground = GetGround(); ground && m_pSwapAnim)
        ground->ActivateAnim(m_pSwapAnim, kReloadLayer);
}

void ZTK3ItemWeapon::UseItemActivateAnimation()
{
    if (ZLNKOBJ* ground = GetGround(); ground && m_pUseAnim)
        ground->ActivateAnim(m_pUseAnim, kReloadLayer);
}
