// ZItemTemplateAmmo and ZItemAmmo: properties, the ring of prepared projectile copies and its
// saved record, copying.
#include "engine/objects/itemammo.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using A = ZItemTemplateAmmo;
using B = ZItemAmmo;

// Each entry points to the one declared before it, so the chain is built from its end and Info
// starts at s_PerMagazine. A new entry has to be linked in the same way to be reached. This one is
// flagged for the save stream only, while the template's other entries are flagged for the scene
// stream only.
const RTP::ZPropertyBase s_Next = {nullptr, nullptr, kSaveStream, kMember<&A::m_lNextProjectile>};
const RTP::ZPropertyBase s_Damage = {&s_Next, nullptr, kSceneStream, RTP::kEnum<&A::m_eDamageType, g_DamageTypeInfo>};
const RTP::ZPropertyBase s_Cartridge = {&s_Damage, nullptr, kSceneStream, kMember<&A::m_rCartridge>};
const RTP::ZPropertyBase s_Projectile = {&s_Cartridge, nullptr, kSceneStream, kMember<&A::m_rProjectile>};
const RTP::ZPropertyBase s_Sound = {&s_Projectile, nullptr, kSceneStream, kMember<&A::m_bImpactSound>};
const RTP::ZPropertyBase s_Splash = {&s_Sound, nullptr, kSceneStream, kMember<&A::m_bSplashDamage>};
const RTP::ZPropertyBase s_Far = {&s_Splash, nullptr, kSceneStream, kMember<&A::m_fFarDamage>};
const RTP::ZPropertyBase s_Near = {&s_Far, nullptr, kSceneStream, kMember<&A::m_fNearDamage>};
const RTP::ZPropertyBase s_PerShot = {&s_Near, nullptr, kSceneStream, kMember<&A::m_lProjectilesPerShot>};
const RTP::ZPropertyBase s_PerMagazine = {&s_PerShot, nullptr, kSceneStream, kMember<&A::m_lProjectilesPerMagazine>};

const RTP::ZPropertyBase s_Count = {nullptr, nullptr, kSceneStream | kSaveStream, kMember<&B::m_lNrProjectiles>};

// A reference of 0 means no object and is not looked up.
ZGEOM* Resolve(unsigned long ref)
{
    return ref ? ZGEOM::RefToPtr(ref) : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZItemTemplateAmmo::Info = {&s_PerMagazine, &ZItemTemplate::Info, "ZItemTemplateAmmo"};
const RTP::ZPropertyInfo ZItemAmmo::Info = {&s_Count, &ZItem::Info, "ZItemAmmo"};

ZItemTemplateAmmo::ZItemTemplateAmmo(const char* name, ZBaseGeom* record) : ZItemTemplate(name, record) {}

ZItemTemplateAmmo::~ZItemTemplateAmmo()
{
    // Frees just the array of references; the projectile copies they name are not touched here.
    FreeRing();
}

unsigned ZItemTemplateAmmo::GetItemClassId() const
{
    return ZItemAmmo::kClass;
}

void ZItemTemplateAmmo::FreeRing()
{
    delete[] m_pProjectileList;
    // The null pointer is what tells PostClassInit that there is no ring yet, and it is also the
    // state MakeRing leaves for a size of 0.
    m_pProjectileList = nullptr;
}

void ZItemTemplateAmmo::MakeRing(uint32_t size)
{
    FreeRing();
    m_lProjectileListSize = size;
    if (size)
        m_pProjectileList = new uint64_t[size]();
    // A position kept from a larger ring would index past the end: position 5 in a ring of 3 goes
    // back to 0.
    if (m_lNextProjectile >= size)
        m_lNextProjectile = 0;
}

void ZItemTemplateAmmo::LoadSave(ISerializerStream& stream, bool save)
{
    ZGROUP::LoadSave(stream, save);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    if (save) {
        unsigned size = RingSize();
        stream.Exchange("ProjectileListSize", size);
        char name[32];
        for (unsigned i = 0; i < size; ++i) {
            SDL_snprintf(name, sizeof name, "ProjectileList[%u]", i);
            unsigned long ref = static_cast<unsigned long>(m_pProjectileList[i]);
            stream.Exchange(name, ref);
        }
        return;
    }
    unsigned size = 0;
    stream.Exchange("ProjectileListSize", size);
    // Leaving before MakeRing keeps the present ring when the size could not be read.
    if (!RTP::StreamSound(stream))
        return;
    // The template prepares at most its own ring: a longer saved one is damage, and its slots
    // are read past (as far as they are plausible) without taking them.
    const bool refused = size > m_lProjectileListSize;
    // With a ring of 8, a saved size of 6 is taken and the ring shrinks to 6, while a saved size
    // of 12 leaves the 8 slots as they are.
    if (refused)
        SDL_Log("items: \"%s\" has a saved ring of %u projectiles for its %u; the saved ring is refused",
                GetName() ? GetName() : "<NONAME>", size, m_lProjectileListSize);
    else
        MakeRing(size);
    char name[32];
    // The cap bounds the loop when a damaged record gives a huge size.
    const unsigned readable = size < kMaxRing ? size : kMaxRing;
    for (unsigned i = 0; i < readable && RTP::StreamSound(stream); ++i) {
        SDL_snprintf(name, sizeof name, "ProjectileList[%u]", i);
        unsigned long ref = 0;
        stream.Exchange(name, ref);
        // Checked again after the read, so a slot whose reference failed to load stays 0.
        if (!refused && RTP::StreamSound(stream))
            m_pProjectileList[i] = ref;
    }
}

void ZItemTemplateAmmo::ClassInit()
{
    const char* name = GetName() ? GetName() : "<NONAME>";
    m_lMaterialEnumId = g_pGameData ? g_pGameData->GetAmmoEnumId(name) : 0;
}

void ZItemTemplateAmmo::PostClassInit()
{
    ZItemTemplate::PostClassInit();
    // A ring that already exists, such as one restored by LoadSave, is kept; making a new one
    // would lose its references and duplicate the projectiles again.
    if (m_pProjectileList)
        return;
    MakeRing(m_lProjectileListSize);
    ZGROUP* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    for (uint32_t i = 0; i < m_lProjectileListSize && root; ++i) {
        ZGEOM* projectile = GetProjectile();
        if (!projectile)
            break;
        ZGEOM* copy = projectile->DuplicateInit(root, nullptr, nullptr, nullptr, true);
        // The ring is tested again after each DuplicateInit, because the write below needs it to
        // be still allocated once that call returns.
        if (!m_pProjectileList)
            return;
        // A failed copy leaves 0 in its slot, and the loop goes on to the next one.
        m_pProjectileList[i] = copy ? copy->GetRef() : 0;
    }
}

ZGEOM* ZItemTemplateAmmo::GetProjectile()
{
    return Resolve(m_rProjectile);
}

ZGEOM* ZItemTemplateAmmo::GetCartridge()
{
    return Resolve(m_rCartridge);
}

// Hands out the prepared copies in turn: a ring of 3 gives slots 0, 1, 2 and then 0 again. The
// reference stays in its slot, so a caller gets the same copy back after a full round, even if it
// is still in use. The position moves on even when the slot is empty, so one null result does not
// block the following calls.
ZGEOM* ZItemTemplateAmmo::GetProjectileInstance()
{
    const uint32_t size = RingSize();
    if (!size)
        return nullptr;
    // The position is also a saved property, so it may not fit the present ring.
    if (m_lNextProjectile >= size)
        m_lNextProjectile = 0;
    const uint64_t ref = m_pProjectileList[m_lNextProjectile];
    m_lNextProjectile = m_lNextProjectile + 1 >= size ? 0 : m_lNextProjectile + 1;
    ZGEOM* projectile = Resolve(static_cast<unsigned long>(ref));
    if (projectile && (projectile->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive))
        projectile->MakeActive();
    return projectile;
}

void ZItemTemplateAmmo::CopyData(const ZGEOM* source)
{
    ZItemTemplate::CopyData(source);
    if (!source || !source->IsA<ZItemTemplateAmmo>())
        return;
    const auto* other = static_cast<const ZItemTemplateAmmo*>(source);
    // Only the settings are copied. The ring and its position stay with each template, since both
    // destructors would otherwise delete the same array.
    m_lProjectilesPerMagazine = other->m_lProjectilesPerMagazine;
    m_lProjectilesPerShot = other->m_lProjectilesPerShot;
    m_fNearDamage = other->m_fNearDamage;
    m_fFarDamage = other->m_fFarDamage;
    m_bSplashDamage = other->m_bSplashDamage;
    m_bImpactSound = other->m_bImpactSound;
    m_rProjectile = other->m_rProjectile;
    m_rCartridge = other->m_rCartridge;
    m_eDamageType = other->m_eDamageType;
}

void ZItemAmmo::CopyData(const ZGEOM* source)
{
    ZItem::CopyData(source);
    // A source of another class has no count to give, so the present one is kept.
    if (source && source->IsA<ZItemAmmo>())
        m_lNrProjectiles = static_cast<const ZItemAmmo*>(source)->m_lNrProjectiles;
}

bool ZItemAmmo::VerifyItemTemplate(const ZItemTemplate* itemTemplate)
{
    return itemTemplate && itemTemplate->IsA<ZItemTemplateAmmo>();
}
