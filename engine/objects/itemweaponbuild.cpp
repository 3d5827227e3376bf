// ZItemWeapon: construction and destruction, building a fresh weapon from its template (parts,
// main geom, magazine, particles, muzzle light, slide and clip) and copying template geoms.
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/particletemplate.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <vector>

namespace {

constexpr unsigned kItemResource = 0x4954454D;   // 'ITEM'

// The two resolvers are static members shared by all weapons, so the first weapon built while
// engine data exists registers them and later ones find an id and skip. Without engine data
// nothing is registered, and the next construction tries again.
void RegisterShared()
{
    if (!g_pEngineData)
        return;
    for (ZMessageResolver* resolver : {&ZItemWeapon::m_msgActivate, &ZItemWeapon::m_msgWeaponFired}) {
        if (!resolver->Id())
            resolver->m_nId = g_pEngineData->RegisterZMsg(resolver->m_pszName, 0, nullptr, 0);
    }
}

// The particle id of a particle template in the scene's controller (0 when it is none).
uint32_t ParticleId(ZGEOM* geom, ZGEOMREF& controller)
{
    // The controller is an in-out value: it is written only when this template has a controller
    // ref. CreateFromTemplate passes the same member for fire, smoke and cartridge, so the last
    // template with a controller decides which one FireRound uses.
    if (!geom || !geom->IsA<ZParticleTemplate>())
        return 0;
    uint64_t ref = 0;
    uint32_t index = 0;
    static_cast<ZParticleTemplate*>(geom)->GetController(&ref, &index);
    if (ref)
        controller = static_cast<unsigned long>(ref);
    return index;
}

// Whether `record` lies below `top` (or is it).
bool Below(const ZBaseGeom* record, const ZBaseGeom* top)
{
    // The walk starts at the record itself, so a record counts as below itself. A null record
    // gives false.
    for (; record; record = record->m_pParent) {
        if (record == top)
            return true;
    }
    return false;
}

}  // namespace

ZItemWeapon::ZItemWeapon(const char* name, ZBaseGeom* record) : ZItem(name, record), m_pParts(new REFTAB(8, 0))
{
    RegisterShared();
}

ZItemWeapon::~ZItemWeapon()
{
    // The light copy is made under the scene root, not under the weapon, so deleting the weapon's
    // own subtree would not reach it. It also cannot pass the Below test used for the parts.
    ZGEOM* light = m_rMuzzleLight ? ZGEOM::RefToPtr(m_rMuzzleLight) : nullptr;
    if (ItemMayDeleteCopy(*this, light))
        light->Delete();
    m_rMuzzleLight = 0;
    if (m_pParts) {
        // The part copies live under the weapon; anything else the list names is not the
        // weapon's to delete.
        std::vector<unsigned long> parts;
        // The refs are collected before anything is deleted, so no deletion can change the table
        // during the walk. The table is freed and its pointer cleared first, so code run by a
        // part's Delete finds m_pParts null.
        RefRun run;
        m_pParts->RunInitNxtRef(run);
        while (REF ref = m_pParts->RunNxtRef(run))
            parts.push_back(static_cast<unsigned long>(ref));
        delete m_pParts;
        m_pParts = nullptr;
        for (unsigned long ref : parts) {
            ZGEOM* part = ZGEOM::RefToPtr(ref);
            if (ItemMayDeleteCopy(*this, part) && m_pBaseGeom && Below(part->m_pBaseGeom, m_pBaseGeom))
                part->Delete();
        }
    }
}

// The destructor deletes what the muzzle light and part refs name, so refs read from a savegame
// are checked here with the same tests. Dropping a ref does not fail the load: the base class
// result is returned either way.
bool ZItemWeapon::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZItem::PostLoad(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return ok;
    ZGEOM* light = m_rMuzzleLight ? ZGEOM::RefToPtr(m_rMuzzleLight) : nullptr;
    if (light && !ItemMayDeleteCopy(*this, light)) {
        SDL_Log("items: the save names %s as the muzzle light of %s; the ref is dropped",
                light->m_pBaseGeom->DisplayName(), m_pBaseGeom->DisplayName());
        m_rMuzzleLight = 0;
    }
    if (!m_pParts)
        return ok;
    // Rejected refs are gathered first and removed after the walk, because removing them during it
    // would change the table under the running iterator.
    std::vector<REF> foreign;
    RefRun run;
    m_pParts->RunInitNxtRef(run);
    while (REF ref = m_pParts->RunNxtRef(run)) {
        ZGEOM* part = ZGEOM::RefToPtr(static_cast<unsigned long>(ref));
        // A ref that no longer resolves is left in the list; only a living geom that fails one of
        // the two tests is dropped.
        if (part && !(ItemMayDeleteCopy(*this, part) && Below(part->m_pBaseGeom, m_pBaseGeom)))
            foreign.push_back(ref);
    }
    for (REF ref : foreign)
        m_pParts->Remove(ref);
    if (!foreign.empty())
        SDL_Log("items: the save names %zu parts of %s outside it; they are dropped", foreign.size(),
                m_pBaseGeom->DisplayName());
    return ok;
}

// The template does the deleting, so the weapon must not be used after this returns. A weapon
// without a template is left alone.
void ZItemWeapon::DestroyItem()
{
    if (ZItemTemplateWeapon* weaponTemplate = GetWeaponTemplate())
        weaponTemplate->DestroyItem(this);
}

// Returns null when the source or parent is missing, when duplication fails, or when
// initialisation fails or removes the copy. Initialisation can run other code, so callers check
// afterwards that the weapon itself still exists.
ZGEOM* ZItemWeapon::CopyGeom(ZGEOM* src, ZGEOM* placeFrom, ZGROUP* parent, bool activate)
{
    if (!src || !parent)
        return nullptr;
    ZGEOM* copy = src->DuplicateToResource(parent, kItemResource, nullptr, true);
    if (!copy)
        return nullptr;
    if (activate)
        copy->MakeActive();
    // Strips the item state events that came with the duplicate. Each Delete has to detach its
    // event from the copy, or StateEventOf would keep finding it and the loop would not end.
    while (ZItemState* event = ZItemTemplate::StateEventOf(copy))
        ZEventBase::Delete(event);
    // Placement comes before DoInit, so initialisation already sees the final pose. Parts pass
    // themselves here, while the muzzle light takes the pose of its box.
    if (placeFrom) {
        float mat[9];
        float pos[3];
        placeFrom->GetMatPos(mat, pos);
        copy->SetMatPos(mat, pos);
    }
    // The ref is taken while the copy surely exists. Comparing it after DoInit shows whether the
    // copy survived without touching memory that may be gone.
    const unsigned long ref = copy->GetRef();
    if (!copy->DoInit() || ZGEOM::RefToPtr(ref) != copy)
        return nullptr;
    return copy;
}

void ZItemWeapon::CreateFromTemplate()
{
    ZItemTemplateWeapon* weaponTemplate = GetWeaponTemplate();
    if (!weaponTemplate)
        return;
    SetAmmoTemplate(weaponTemplate->GetAmmoTemplate(0));
    // The search begins after manual, so manual is tried last. A template allowing manual and
    // semi-automatic starts in semi-automatic; one with no known operation stays at manual.
    SetWeaponOperation(weaponTemplate->SelectNextWeaponOperation(WO_MANUAL));
    const unsigned long self = GetRef();
    // Parts are copied only into an empty list, so a weapon that already has parts does not get a
    // second set.
    if (m_pParts && m_pParts->Count() == 0) {
        REFTAB* parts = weaponTemplate->GetWeaponParts();
        RefRun run;
        parts->RunInitNxtRef(run);
        while (REF ref = parts->RunNxtRef(run)) {
            ZGEOM* part = ZGEOM::RefToPtr(static_cast<unsigned long>(ref));
            ZGEOM* copy = part ? CopyGeom(part, part, this, true) : nullptr;
            // Initialising a part may delete this weapon. The ref is compared before any member is
            // touched, and the same check follows the later copies.
            if (ZGEOM::RefToPtr(self) != this)
                return;
            if (copy && m_pParts)
                m_pParts->Add(copy->GetRef());
        }
    }
    ZGEOM* main = weaponTemplate->FindGeom("PosBox_Hand");
    if (!main)
        main = weaponTemplate->FindGeom("Ground*");
    SetMain(main ? main->GetRef() : GetRef());
    // A weapon that fires no projectiles is finished here: the magazine, particles, light, slide
    // and clip below are only for those that do.
    if (!weaponTemplate->CanFireProjectiles())
        return;
    SetProjectilesInMagazine(GetProjectilesPerMagazine());
    ZItemTemplateAmmo* ammo = weaponTemplate->GetAmmoTemplate(0);
    m_lMuzzleFireParticle = ParticleId(weaponTemplate->GetMuzzleFire(), m_rParticleController);
    m_lMuzzleSmokeParticle = ParticleId(weaponTemplate->GetMuzzleSmoke(), m_rParticleController);
    m_lCartridgeParticle = ParticleId(ammo ? ammo->GetCartridge() : nullptr, m_rParticleController);
    ZGEOM* lightBox = weaponTemplate->FindGeom("PosBox_Light");
    ZGEOM* light = weaponTemplate->GetMuzzleLight();
    ZGROUP* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!m_rMuzzleLight && lightBox && light) {
        float mat[9];
        // The box position is kept because FireRound carries it into root space for every round to
        // place the light.
        lightBox->GetMatPos(mat, m_vMuzzleLightPos);
        // The copy is not activated here; it waits under the root until FireRound moves it to the
        // muzzle and makes it active.
        ZGEOM* copy = CopyGeom(light, lightBox, root, false);
        if (ZGEOM::RefToPtr(self) != this)
            return;
        if (copy) {
            copy->CreateExData();
            if (copy->m_pExData)
                copy->m_pExData->m_nFlags |= 2;
            copy->MakeDynamic(true);
            copy->SetAutoRoomAssign(true);
            m_rMuzzleLight = copy->GetRef();
            // The member control is set only when the copy is a single light. A copy whose type is
            // exactly a group gets just the pending control.
            if (copy->GetGeomType() != ZGROUP::m_OldClassInfo.m_lKey)
                copy->m_pBaseGeom->SetControl(ZBaseGeom::kControlLightMember, 0);
            copy->m_pBaseGeom->SetControl(ZBaseGeom::kControlLightPending, 0);
        }
    }
    if (!weaponTemplate->CanHaveMagazines())
        return;
    if (!m_rSlide) {
        ZGEOM* slide = weaponTemplate->FindGeom("Slide");
        ZGEOM* copy = slide ? CopyGeom(slide, slide, this, true) : nullptr;
        if (ZGEOM::RefToPtr(self) != this)
            return;
        // A missing slide geom or a failed copy is stored as 0, as with the clip below, so neither
        // ref is left undefined.
        m_rSlide = copy ? copy->GetRef() : 0;
    }
    if (!m_rClip) {
        ZGEOM* clip = weaponTemplate->FindGeom("Clip");
        ZGEOM* copy = clip ? CopyGeom(clip, clip, this, true) : nullptr;
        if (ZGEOM::RefToPtr(self) != this)
            return;
        m_rClip = copy ? copy->GetRef() : 0;
    }
}
