// ZTK3ItemWeapon: properties, recoil, shot sounds, reload events and the bloody variant's kind.
#include "game/player/items/tk3itemweapon.h"

#include "engine/actors/lnkobj.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemtemplate.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtool.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZTK3ItemWeapon, ZTK3ItemWeapon::kClass, "ZItemWeapon")

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using T = ZTK3ItemWeapon;

const RTP::ZPropertyBase s_Sound = {nullptr, nullptr, kSaveStream, kMember<&T::m_rReloadSound>};
const RTP::ZPropertyBase s_Revolver = {&s_Sound, nullptr, kSaveStream, kMember<&T::m_bRevolver>};
const RTP::ZPropertyBase s_Reloading = {&s_Revolver, nullptr, kSaveStream, kMember<&T::m_bReloadInProgress>};
const RTP::ZPropertyBase s_Flag = {&s_Reloading, nullptr, kSaveStream, kMember<&T::m_bFlag>};
const RTP::ZPropertyBase s_ClipRef = {&s_Flag, nullptr, kSaveStream, kMember<&T::m_vClipReference>};
const RTP::ZPropertyBase s_Shell = {&s_ClipRef, nullptr, kSaveStream, kMember<&T::m_lLastShellFrame>};
const RTP::ZPropertyBase s_ClipBone = {&s_Shell, nullptr, kSaveStream, kMember<&T::m_lClipBoneNr>};
const RTP::ZPropertyBase s_BuildUp = {&s_ClipBone, nullptr, kSaveStream, kMember<&T::m_fRecoilBuildUp>};
const RTP::ZPropertyBase s_PerShot = {&s_BuildUp, nullptr, kSaveStream, kMember<&T::m_fRecoilPerShot>};
const RTP::ZPropertyBase s_Decay = {&s_PerShot, nullptr, kSaveStream, kMember<&T::m_fRecoilDecay>};

const bool s_bRegistered = ZRegisterGeomClass<ZTK3ItemWeapon>();

constexpr float kZero = 1.0f / 8192.0f;

float FRand()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3ItemWeapon::Info = {&s_Decay, &ZItemWeapon::Info, "ZTK3ItemWeapon"};

void ZTK3ItemWeapon::CopyData(const ZGEOM* source)
{
    ZItemWeapon::CopyData(source);
    if (!source || !source->IsA<ZTK3ItemWeapon>())
        return;
    const auto* other = static_cast<const ZTK3ItemWeapon*>(source);
    m_fRecoilDecay = other->m_fRecoilDecay;
    m_fRecoilPerShot = other->m_fRecoilPerShot;
    m_fRecoilBuildUp = other->m_fRecoilBuildUp;
}

void ZTK3ItemWeapon::ClassInit2()
{
    ZItemWeapon::ClassInit2();
    ZTK3ItemTemplateWeapon* weapon = GetTK3WeaponTemplate();
    if (weapon && weapon->GetSilencerType() == ZTK3ItemTemplateWeapon::eSilentWithNoEvent)
        m_bNoise = 0;
    m_bReloadInProgress = false;
}

void ZTK3ItemWeapon::PostClassInit()
{
    ZItemWeapon::PostClassInit();
    m_rGround = 0;
    ZLNKOBJ* ground = GetGround();
    switch (GetTK3ItemType()) {
    case Gun_SixShooter_01:
    case Gun_SnubNosed_01:
    case Gun_Taurus_01:
        m_bRevolver = true;
        m_lClipBoneNr = ground ? ground->GetBoneNrFromName("w_bone_bullet_01") : 0;
        break;
    default:
        m_bRevolver = false;
        m_lClipBoneNr = ground ? ground->GetBoneNrFromName("w_bone_clip") : 0;
        break;
    }
    if (m_lClipBoneNr < 0)
        m_lClipBoneNr = 0;
    m_pReloadAnim = ground ? ground->GetAnimHeaderFromHandleName("/Movement/Reload") : nullptr;
    m_pFireAnim = ground ? ground->GetAnimHeaderFromHandleName("/Movement/Fire") : nullptr;
    m_pSwapAnim = ground ? ground->GetAnimHeaderFromHandleName("/Movement/swap") : nullptr;
    m_pUseAnim = ground ? ground->GetAnimHeaderFromHandleName("/Movement/Use") : nullptr;
}

void ZTK3ItemWeapon::PostClassInit2()
{
    ZItemWeapon::PostClassInit2();
    if (GetTK3ItemType() == Custom_Pistol_PICKUP)
        SetVisibleToNPCs(false);
    else if (!SceneRestoringGame())
        SetVisibleToNPCs(true);
}

ZLNKOBJ* ZTK3ItemWeapon::GetGround()
{
    ZGEOM* ground = m_rGround ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_rGround)) : nullptr;
    if (!ground) {
        ground = FindGeom("Ground*");
        m_rGround = ground ? ground->GetRef() : 0;
    }
    return ground && ground->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(ground) : nullptr;
}

ZTK3ItemTemplateWeapon* ZTK3ItemWeapon::GetTK3WeaponTemplate() const
{
    ZItemTemplateWeapon* weapon = GetWeaponTemplate();
    return weapon && weapon->IsA<ZTK3ItemTemplateWeapon>() ? static_cast<ZTK3ItemTemplateWeapon*>(weapon) : nullptr;
}

ETK3ItemType ZTK3ItemWeapon::GetTK3ItemType()
{
    ZTK3ItemTemplateWeapon* weapon = GetTK3WeaponTemplate();
    return weapon ? weapon->GetTK3ItemType() : NoType;
}

bool ZTK3ItemWeapon::IsUndetectable()
{
    switch (GetTK3ItemType()) {
    case CC_FiberWire_01:
    case CC_Syringe_Anastetic_01:
    case CC_Syringe_HeartAttack_01:
    case CC_Syringe_Laxative_01:
    case CC_Syringe_Poison_01:
    case CC_Syringe_Antidote_01:
        return true;
    default:
        return false;
    }
}

void ZTK3ItemWeapon::FireRecoil()
{
    m_fRecoilBuildUp = std::min(m_fRecoilBuildUp + m_fRecoilPerShot, 1.0f);
    m_fRecoil = m_fRecoilBuildUp;
}

void ZTK3ItemWeapon::UpdateRecoil()
{
    m_fRecoilBuildUp *= m_fRecoilDecay;
    for (int i = 0; i < 3; ++i)
        m_afRecoilHistory[i] = m_afRecoilHistory[i + 1];
    m_afRecoilHistory[3] = m_fRecoil;
    m_fRecoil *= 0.5f;
}

void ZTK3ItemWeapon::GetRecoil(float out[2])
{
    out[0] = out[1] = 0.0f;
    ZTK3ItemTemplateWeapon* weapon = GetTK3WeaponTemplate();
    if (m_fRecoil < kZero || !weapon)
        return;
    float x = weapon->GetRecoilStrengthX() * m_fRecoil;
    float y = weapon->GetRecoilStrengthY() * m_fRecoil;
    const ETK3RecoilRandom random = weapon->GetRecoilRandom();
    if (random == eXRandom || random == eXYRandom)
        x = (FRand() - 0.5f) * 2.0f * std::fabs(x);
    // Kept as it has always been: the vertical kick keeps its own factor besides its size.
    if (random == eYRandom || random == eXYRandom)
        y = y * (FRand() - 0.5f) * 2.0f * std::fabs(y);
    out[0] = x;
    out[1] = y;
}

ZTK3ItemWeapon::SShotSound ZTK3ItemWeapon::ShotSound()
{
    ZTK3ItemTemplateWeapon* weapon = GetTK3WeaponTemplate();
    switch (weapon ? weapon->GetSilencerType() : ZTK3ItemTemplateWeapon::eNotSilent) {
    case ZTK3ItemTemplateWeapon::eSilentLowVelocityAmmo:
        return {9, 21, false};
    case ZTK3ItemTemplateWeapon::eSilentUpTo20:
        return {9, 2, false};
    case ZTK3ItemTemplateWeapon::eSilentOver20:
        return {10, 3, false};
    case ZTK3ItemTemplateWeapon::eSilentWithNoEvent:
        return {9, 0, false};
    default: {
        const int r = g_pSysInterface ? g_pSysInterface->Rand(__FILE__, __LINE__) : 1;
        return {1, 1, (r & 15) == 0};
    }
    }
}

ETK3ItemType ZTK3ItemWeapon::BloodyKind(ETK3ItemType type)
{
    switch (type) {
    case CC_BaseballBat_01:
        return CC_BaseballBat_Used_01;
    case CC_FireExtinguisher_01:
        return CC_FireExtinguisher_Used_01;
    case CC_PickAxe_01:
        return CC_PickAxe_Used_01;
    case CC_HedgeCutter_01:
        return CC_HedgeCutter_Used_01;
    case CC_Hammer_01:
        return CC_Hammer_Used_01;
    case CC_Shovel_01:
        return CC_Shovel_Used_01;
    case CC_Screwdriver_01:
        return CC_Screwdriver_Used_01;
    default:
        return NoType;
    }
}

ZItem* ZTK3ItemWeapon::GetBloodyVersionOfWeapon()
{
    const ETK3ItemType bloody = BloodyKind(GetTK3ItemType());
    const char* name = bloody != NoType ? ZTK3ItemTool::GetTK3ItemName(bloody) : nullptr;
    int ref = 0;
    if (!name || !g_pEngineData || !g_pEngineData->GetSceneCom()->GetVal("WeaponsGroup", &ref) || ref == 0)
        return nullptr;
    ZGEOM* group = ZGEOM::RefToPtr(static_cast<unsigned long>(unsigned(ref)));
    if (!group || !group->IsA<ZGROUP>())
        return nullptr;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(group)->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (!geom || !geom->IsA<ZItemTemplate>() || !geom->GetName() || !SDL_strcasestr(geom->GetName(), name))
            continue;
        auto* itemTemplate = static_cast<ZItemTemplate*>(geom);
        ZROOM* root = g_pEngineData->m_pRoot;
        if (!itemTemplate->m_pFirstChild || !itemTemplate->FindGeom("Ground*") || !root)
            return nullptr;
        return itemTemplate->CreateItem(root, 'ITEM', false, false);
    }
    return nullptr;
}

void ZTK3ItemWeapon::InitializeMetaKeyEvents(const float* frames, const int* codes, int count)
{
    m_lPendingEvents = 0;
    for (int k = 0; k < count && m_lPendingEvents < kMaxPendingEvents; ++k) {
        if (codes[k] < 11 || codes[k] > 13)
            continue;
        int at = 0;
        while (at < m_lPendingEvents && m_afEventFrame[at] >= frames[k])
            ++at;
        for (int i = m_lPendingEvents; i > at; --i) {
            m_afEventFrame[i] = m_afEventFrame[i - 1];
            m_alEventCode[i] = m_alEventCode[i - 1];
        }
        m_afEventFrame[at] = frames[k];
        m_alEventCode[at] = codes[k];
        ++m_lPendingEvents;
    }
}

int ZTK3ItemWeapon::PopMetaKeyEvent(float frame)
{
    if (m_lPendingEvents <= 0 || m_afEventFrame[m_lPendingEvents - 1] > frame)
        return -1;
    return m_alEventCode[--m_lPendingEvents];
}
