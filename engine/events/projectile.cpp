// ZProjectileBase: activation, aiming and spread, and what both projectile kinds look up once
// per construction (material property ids, the scene's decal and crowd objects).
#include "engine/events/zprojectilebase.h"

#include "engine/actors/player.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/fixedsizemem.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/gamestats.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/matdesc.h"
#include "game/actors/hflow.h"

#include <cstring>
#include <new>

// These values are shared by all projectiles and looked up again by each constructor, so they
// follow the scene and material data present at the latest construction.
int ZProjectileBase::m_MaterialProperty_SoundEnter = 0;
int ZProjectileBase::m_MaterialProperty_DebrisEnter = 0;
int ZProjectileBase::m_MaterialProperty_DebrisExit = 0;
int ZProjectileBase::m_MaterialProperty_BulletHole = 0;
int ZProjectileBase::m_MaterialProperty_BulletHoleSize = 0;
int ZProjectileBase::m_MaterialProperty_BulletHoleSizeVariation = 0;
int ZProjectileBase::m_MaterialProperty_BloodSplatter = 0;
uint64_t ZProjectileBase::m_rBulletMarks = 0;
uint64_t ZProjectileBase::m_rCrowd = 0;
uint64_t ZProjectileBase::m_rBloodSplatters = 0;

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using PB = ZProjectileBase;

const RTP::ZPropertyBase s_Flags = {nullptr, nullptr, kSaveStream, kMember<&PB::m_nFlags>};
// The template is held as a pointer, so it is saved as a ref through the accessor pair, which also
// checks it on loading.
const RTP::ZPropertyBase s_Template = {&s_Flags, nullptr, kSaveStream,
                                       RTP::kAccessor<&PB::GetWeaponTemplateRef, &PB::SetWeaponTemplateRef>};
const RTP::ZPropertyBase s_Enum = {&s_Template, nullptr, kSaveStream, kMember<&PB::m_MaterialEnumId>};
const RTP::ZPropertyBase s_Weapon = {&s_Enum, nullptr, kSaveStream, kMember<&PB::m_rWeapon>};
const RTP::ZPropertyBase s_Shooter = {&s_Weapon, nullptr, kSaveStream, kMember<&PB::m_rShooter>};
const RTP::ZPropertyBase s_IsPlayer = {&s_Shooter, nullptr, kSaveStream, kMember<&PB::m_bShooterIsPlayer>};

unsigned short Msg(const char* name)
{
    // An id of 0 stands for no message; Command and SendExplodeImpact both test for it.
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

float FRand1()
{
    // Without the system interface the draw is 0, which leaves the aim without spread.
    return g_pSysInterface ? g_pSysInterface->FRand1(__FILE__, __LINE__) : 0.0f;
}

uint64_t SceneRef(const char* name)
{
    int ref = 0;
    if (!g_pEngineData || !g_pEngineData->GetSceneCom()->GetVal(name, &ref))
        return 0;
    // The cast to 32 bits unsigned keeps a ref with its top bit set from being sign-extended:
    // 0x80000000 stays that value, where a direct widening would fill the upper half and make
    // SavedGeomRef reject it.
    return static_cast<uint32_t>(ref);
}

int PropertyId(const char* name)
{
    const BS_Runtime::ZMaterialDescriptionDB* db = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    // A missing database gives -1, and the material readers turn every negative property away.
    return db ? db->GetPropertyId(name) : -1;
}

}  // namespace

const RTP::ZPropertyInfo ZProjectileBase::Info = {&s_IsPlayer, &ZEventBase::Info, "ZProjectileBase"};

ZProjectileBase::ZProjectileBase()
    : m_msgActivate(Msg("Activate")),
      m_msgCanPenetrate(Msg("CanPenetrate")),
      m_msgProjectileHit(Msg("ProjectileHit")),
      m_msgExplodeWarning(Msg("Explode_Warning"))
{
    // The allocation may fail without throwing, so m_pColi can be null and users have to check it.
    m_pColi = new (std::nothrow) COLI();
    if (m_pColi) {
        std::memset(m_pColi, 0, sizeof(COLI));
        m_pColi->m_fFraction = 1.0f;
        m_pColi->m_bAcceptBackFaces = 1;
    }
    RefreshClassValues();
}

ZProjectileBase::~ZProjectileBase()
{
    delete m_pColi;
}

void ZProjectileBase::RefreshClassValues()
{
    m_MaterialProperty_SoundEnter = PropertyId("SoundEnter");
    m_MaterialProperty_DebrisEnter = PropertyId("DebrisEnter");
    m_MaterialProperty_DebrisExit = PropertyId("DebrisExit");
    m_MaterialProperty_BulletHole = PropertyId("BulletHole");
    m_MaterialProperty_BulletHoleSize = PropertyId("HoleSize");
    m_MaterialProperty_BulletHoleSizeVariation = PropertyId("HoleSizeVariation");
    m_MaterialProperty_BloodSplatter = PropertyId("BloodSplatter");
    m_rBulletMarks = SceneRef("rBulletMarks");
    m_rCrowd = SceneRef("rCrowd");
    m_rBloodSplatters = SceneRef("rBloodSplatters");
}

int ZProjectileBase::Command(unsigned short id, void* data)
{
    if (id == m_msgActivate && id && data) {
        // Reset must come first, since it clears the shooter and weapon that SetProjectileInfo
        // then fills in. FrameUpdate follows at once, so the projectile is updated within the
        // activation itself. Other messages change nothing, and the result is 1 either way.
        Reset();
        SetProjectileInfo(static_cast<const CProjectileActivate*>(data));
        FrameUpdate();
    }
    return 1;
}

void ZProjectileBase::Reset()
{
    m_rShooter = 0;
    m_rWeapon = 0;
    // Clears only the state of the previous flight. The explode-on-impact and penetration flags
    // are left to SetProjectileInfo, which sets or clears both on each activation.
    m_nFlags &= ~(kAtRest | kExploded | kFinished | kFuseWarned);
}

void ZProjectileBase::RootPosition(const ZGEOM* geom, float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    // Takes the geom's own origin, 0, 0, 0, into root space.
    geom->GetRootPoint(out);
}

void ZProjectileBase::SetTarget(const float* point)
{
    if (!m_pGeom)
        return;
    float at[3];
    RootPosition(m_pGeom, at);
    float d[3] = {point[0] - at[0], point[1] - at[1], point[2] - at[2]};
    // The direction is worked out in root space, but SetMat takes a matrix relative to the parent,
    // so it is turned into the parent's space first.
    if (ZGEOM* parent = m_pGeom->ParentGroup())
        parent->GetLocalVect(d);
    vnorm(d);
    for (float& c : d)
        c = -c;
    float m[9];
    createmat(m, d, nullptr);
    // The rows move up one place and the first goes last: rows 0, 1, 2 become 1, 2, 0. The negated
    // direction given to createmat thus ends up along the geom's last axis.
    const float turned[9] = {m[3], m[4], m[5], m[6], m[7], m[8], m[0], m[1], m[2]};
    m_pGeom->SetMat(turned);
}

void ZProjectileBase::SetPrecision(float degrees)
{
    if (!m_pGeom)
        return;
    float m[9];
    m_pGeom->GetMat(m);
    float r[9];
    // Turns the geom about its first axis and then about its second, each by its own draw times
    // the given degrees. The second axis is read after the first turn, so it is the already turned
    // one. A precision of 0 makes both angles 0.
    mrotaxis(FRand1() * degrees, m[0], m[1], m[2], r);
    mmmul(m, r);
    mrotaxis(FRand1() * degrees, m[3], m[4], m[5], r);
    mmmul(m, r);
    m_pGeom->SetMat(m);
}

void ZProjectileBase::SetProjectileInfo(const CProjectileActivate* info)
{
    m_rWeapon = info->m_rWeapon;
    m_rShooter = info->m_rShooter;
    ZGEOM* shooter = m_rShooter ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_rShooter)) : nullptr;
    // Kept as a flag of its own, so the answer outlasts the shooter's geom.
    m_bShooterIsPlayer = shooter && shooter->IsA<ZPlayer>();
    ZGEOM* crowd = m_rCrowd ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_rCrowd)) : nullptr;
    // The panic starts where the shooter stands, not at the projectile, so it needs both a crowd
    // and a shooter that still resolves.
    if (crowd && crowd->IsA<ZHFlow>() && shooter) {
        float at[3];
        RootPosition(shooter, at);
        static_cast<ZHFlow*>(crowd)->AddPanicSource(at, 600.0f);
    }
    if (info->m_bIsFireBomb)
        m_nFlags |= kExplodeOnImpact;
    else
        m_nFlags &= ~kExplodeOnImpact;
    // A target of exactly 0, 0, 0 means none was given, and the geom keeps its present
    // orientation; 0, 0, 5 is a real target.
    if (info->m_vTarget[0] != 0.0f || info->m_vTarget[1] != 0.0f || info->m_vTarget[2] != 0.0f)
        SetTarget(info->m_vTarget);
    // The spread has to follow SetTarget, which replaces the whole matrix and would wipe it out.
    SetPrecision(info->m_fPrecision);
    m_MaterialEnumId = info->m_lMaterialEnumId;
    m_pWeaponTemplate = info->m_pWeaponTemplate;
    if (info->m_bCanPenetrate)
        m_nFlags |= kCanPenetrate;
    else
        m_nFlags &= ~kCanPenetrate;
    // Every activation that gets here counts as a shot, whoever fired it.
    if (g_pGameData)
        if (ZGameStats* stats = g_pGameData->GetStats())
            stats->IncreaseCurrentShotCount();
}

bool ZProjectileBase::ReadMaterialValue(int property, int material, EMaterialRead form, int32_t* value) const
{
    // The first-entry form ignores m_MaterialEnumId; any other form looks up the value for the
    // enum id received at activation.
    if (form == eFirstEntry)
        return ReadFirstMaterialValue(property, material, value);
    const BS_Runtime::ZMaterialDescriptionDB* db = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    if (!db || property < 0)
        return false;
    // A negative material is read as material 0, so the unsigned cast cannot turn it into a huge
    // index.
    return db->GetPropertyEnumValue(material > 0 ? unsigned(material) : 0u, property, m_MaterialEnumId, value);
}

bool ZProjectileBase::ReadFirstMaterialValue(int property, int material, int32_t* value)
{
    const BS_Runtime::ZMaterialDescriptionDB* db = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    if (!db || property < 0)
        return false;
    return db->GetPropertyFirstValue(material > 0 ? unsigned(material) : 0u, property, value);
}

void ZProjectileBase::SendExplodeImpact(SExplosionImpact& record)
{
    static const char* const kName = "EXPLODE_Explode_Impact";
    if (!m_pGeom)
        return;
    // The id is looked up by name on each call, and the geom sends the message to itself.
    const unsigned short id = Msg(kName);
    if (id)
        m_pGeom->SendCommand(m_pGeom, id, &record);
}

uint64_t ZProjectileBase::SavedGeomRef(uint64_t ref)
{
    const ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    // Returns the ref unchanged if it still names a live geom and 0 otherwise. Refs that do not
    // fit in 32 bits are refused before the narrowing below could make them look valid.
    if (!ref || (ref >> 32) || !buffer || !buffer->m_pRecords)
        return 0;
    const uint32_t value = static_cast<uint32_t>(ref);
    if (value & ZGeomBuffer::kDirectRefBit) {
        // The low 30 bits of a direct ref are a byte offset into the slots: an offset of three
        // times kDirectSlotBytes is slot 3. The range test has to come before State reads that
        // slot.
        const unsigned slot = (value & 0x3FFFFFFF) / ZGeomBuffer::kDirectSlotBytes;
        return slot < buffer->m_nSlots && buffer->m_pRecords->State(slot) >= 0 ? value : 0;
    }
    return buffer->GeomRefToBasePtr(value) ? value : 0;
}

void ZProjectileBase::GetWeaponTemplateRef(ZProjectileBase& self, uint32_t& ref)
{
    ref = self.m_pWeaponTemplate ? static_cast<uint32_t>(self.m_pWeaponTemplate->GetRef()) : 0;
}

void ZProjectileBase::SetWeaponTemplateRef(ZProjectileBase& self, const uint32_t& ref)
{
    // The ref is checked before it is resolved, and a geom that is not a weapon template leaves
    // the pointer null.
    ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(SavedGeomRef(ref)));
    self.m_pWeaponTemplate = geom && geom->IsA<ZItemTemplateWeapon>() ? static_cast<ZItemTemplateWeapon*>(geom) : nullptr;
}

bool ZProjectileBase::PostLoad(ISerializerStream&)
{
    // The geoms named in the save may be gone, so both refs are checked again and become 0 if they
    // are. m_bShooterIsPlayer keeps its saved value even then.
    m_rShooter = SavedGeomRef(m_rShooter);
    m_rWeapon = SavedGeomRef(m_rWeapon);
    return true;
}
