// ZProjectileBase::ShotImpact: what any projectile leaves where it hits: the material's sound,
// a hole (or a mark on a character's bone), blood on the surfaces around a character, and debris
// where it enters and where it leaves the object.
#include "engine/events/projectileimpact.h"
#include "engine/events/zprojectilebase.h"

#include "engine/actors/actor.h"
#include "engine/actors/lnkobj.h"
#include "engine/actors/player.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/bloodmarks.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/projectmarks.h"
#include "engine/objects/soundobject.h"
#include "engine/render/drawbase.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/gamestats.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"
#include "engine/sound/dllsound.h"

#include <algorithm>
#include <cstring>

// Upper end of the random factor that tips entry debris away from the surface normal: 0 keeps it
// on the normal, 1 reaches the exact mirror of the shot. At kTiny or below the step is skipped.
float g_fImpactMirrorFactor = 1.0f;
// Full width of the random spread in degrees, so each angle lies within 22.5 either way for draws
// from 0 to 1.
float g_fImpactRandomFactor = 45.0f;

namespace {

constexpr float kTiny = 1.0f / 8192.0f;

ZGEOM* Geom(uint64_t ref)
{
    return ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

float FRand()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

// Without the system interface each draw is 0, which makes PickTemplate take the first child.
int Rand()
{
    return g_pSysInterface ? g_pSysInterface->Rand(__FILE__, __LINE__) : 0;
}

bool WantBlood()
{
    return !g_pSysInterface || g_pSysInterface->m_bWantBlood;
}

// A cleared record starts at fraction 1, the far end of the segment. The memset needs COLI to stay
// a plain data type.
void ClearColi(COLI& coli)
{
    std::memset(&coli, 0, sizeof coli);
    coli.m_fFraction = 1.0f;
    coli.m_bAcceptBackFaces = 1;
}

}  // namespace

ZGEOM* PickTemplate(ZGEOM* geom, int& childCount, int& picked)
{
    childCount = -1;
    picked = 0;
    if (!geom || !geom->IsA<ZGROUP>())
        return geom;
    auto* group = static_cast<ZGROUP*>(geom);
    childCount = 0;
    for (ZBaseGeom* c = group->m_pFirstChild; c; c = c->Next())
        ++childCount;
    // Scales a draw below 32768 to an index: with 5 children, 16384 gives 2.5 and so 2, and 32767
    // gives 4. An empty group gives 0, finds no child and falls through to the group itself.
    const int n = int(float(childCount) * float(Rand()) * (1.0f / 32768.0f));
    picked = n;
    ZBaseGeom* child = group->m_pFirstChild;
    for (int i = 0; i < n && child && child->Next(); ++i)
        child = child->Next();
    if (child && child->m_pGeom && child->m_pGeom->IsA<ZSTDOBJ>())
        return child->m_pGeom;
    return geom;
}

namespace {

ZGROUP* RoomGroup(ZGEOM* hit)
{
    ZGEOM* room = hit->m_pBaseGeom->GetOwnerRoom();
    return room && room->IsA<ZGROUP>() ? static_cast<ZGROUP*>(room) : nullptr;
}

// The room converts matrix and point in place, so callers pass local copies and not the collision
// record's own arrays.
void Duplicate(ZGEOM* effect, ZGROUP* room, float* m, float* point)
{
    room->m_pBaseGeom->GetLocalMatPos(m, point);
    effect->DuplicateInit(room, m, point, nullptr, true);
}

}  // namespace

bool CheckBloodSplatter(ZBloodSplatters* splatters, const float* point, const float* direction, uint32_t partId,
                        ZLNKOBJ* character, uint32_t primitive, bool randomFlag)
{
    COLI record;
    ClearColi(record);
    if (!ZBloodSplatters::MakeBloodSplatterColiCheck(point, direction, record))
        return false;
    // The bone's volume sets the largest splatter scale, held between 10 and 100. Part 7 is
    // multiplied before the clamp: a volume of 1560 gives 20, but 200 and so 100 for part 7.
    float s = character->GetBoneVolume(character->GetBoneNrFromId(int(partId))) / 78.0f;
    if (partId == 7)
        s *= 10.0f;
    s = std::clamp(s, 10.0f, 100.0f);
    // The scale grows with the distance to the surface, from 1 at fraction 0 to s at fraction 1.
    // With s 20 and fraction 0.5, f is 0.75 and the scale 15.25.
    const float rest = 1.0f - record.m_fFraction;
    const float f = 1.0f - rest * rest;
    const float scale = (s - 1.0f) * f + 1.0f;
    splatters->CreateBloodSplatter(record, primitive, scale, true, randomFlag, character->IsA<ZPlayer>());
    return true;
}

// Material values arrive as 32 raw bits, so the float is copied out of the integer, not converted.
// Variation only shrinks the hole: size 10, variation 0.25 and a draw of 0.5 give 8.75. The lower
// limit of 2 is applied last, so it also covers material 0, whose size stays 0.
float ZProjectileBase::BulletHoleSize(int material) const
{
    int32_t sizeBits = 0;
    if (material != 0)
        ReadMaterialValue(m_MaterialProperty_BulletHoleSize, material, eEnumEntry, &sizeBits);
    float size;
    std::memcpy(&size, &sizeBits, sizeof size);
    int32_t variationBits = 0;
    if (ReadMaterialValue(m_MaterialProperty_BulletHoleSizeVariation, material, eEnumEntry, &variationBits)) {
        float variation;
        std::memcpy(&variation, &variationBits, sizeof variation);
        if (variation != 0.0f)
            size *= 1.0f - variation * FRand();
    }
    return size >= 2.0f ? size : 2.0f;  // a value that is no number counts as too small
}

void ZProjectileBase::CreateBulletMark(COLI* coli, int material, int enumId)
{
    (void)enumId;  // the enumeration column is the event's own m_MaterialEnumId
    if (m_MaterialProperty_BulletHole < 0 || m_MaterialProperty_BulletHoleSize < 0)
        return;
    int32_t templateRef = 0;
    if (material != 0)
        ReadMaterialValue(m_MaterialProperty_BulletHole, material, eEnumEntry, &templateRef);
    const float size = BulletHoleSize(material);

    ZGEOM* marks = Geom(m_rBulletMarks);
    // The cast through uint32_t keeps a reference with its top bit set from being sign-extended
    // when it widens to 64 bits.
    ZGEOM* chosen = Geom(uint32_t(templateRef));
    if (!marks || !marks->IsA<ZBulletMarks>() || !chosen)
        return;
    int count;
    int picked;
    chosen = PickTemplate(chosen, count, picked);
    const uint32_t primitive = chosen->m_pBaseGeom->GetPrim();
    ZGEOM* hit = Geom(coli->m_rGeom);
    if (!primitive || !hit)
        return;
    // Ordinary geoms get their hole from the marks object. Characters get a bone mark from the
    // draw interface, only when blood is wanted and the part number fits 0 to 255. The checks
    // above apply to both, so a bone mark needs the marks object too.
    if (!hit->IsA<ZLNKOBJ>()) {
        static_cast<ZBulletMarks*>(marks)->CreateBulletMark(*coli, primitive, size, 0.0f);
    } else if (WantBlood() && coli->m_uHitPart <= 255) {
        if (auto* draw = dynamic_cast<ZOldDrawBase*>(IDraw::Instance()))
            draw->AddBoneMark(hit, coli->m_vHit, coli->m_vSegment, size, coli->m_uHitPart, primitive);
    }
}

// Runs the effects in a fixed order: sound, mark, blood, entry debris, exit debris. A missing
// sound, template or room skips only its own effect, while a missing geom ends the work. The shot
// count drops before the geom is looked up, so a hit on a geom that no longer exists still counts.
void ZProjectileBase::ShotImpact(COLI* coli)
{
    if (!coli)
        return;
    if (g_pGameData)
        if (ZGameStats* stats = g_pGameData->GetStats())
            stats->DecreaseCurrentShotCount();
    // Material 0 is read as 1, so the tests for material 0 in CreateBulletMark and BulletHoleSize
    // do not skip a lookup for calls from here.
    int material = coli->m_iMaterial;
    if (material == 0 || material == 1)
        material = 1;
    // The reference is kept because the geom is looked up again after the mark and after the entry
    // debris, instead of trusting a pointer across those calls.
    const uint64_t hitRef = coli->m_rGeom;
    ZGEOM* hit = Geom(hitRef);
    if (!hit)
        return;
    // A geom outside every room gets no effects that are placed in a room.
    ZGROUP* room = RoomGroup(hit);

    ZDllSound* module = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    ZGEOM* weapon = Geom(m_rWeapon);
    if (module && room && weapon && weapon->IsA<ZItemWeapon>() && m_MaterialProperty_SoundEnter >= 0) {
        ZItemTemplateAmmo* ammo = static_cast<ZItemWeapon*>(weapon)->GetAmmoTemplate();
        int32_t sound = 0;
        if (ammo && ammo->m_bImpactSound &&
            ReadMaterialValue(m_MaterialProperty_SoundEnter, material, eFirstEntry, &sound)) {
            float identity[9];
            mreset(identity);
            // GetLocalPoint works in place, so it gets a copy; the later steps still need the hit
            // point in root space.
            float at[3] = {coli->m_vHit[0], coli->m_vHit[1], coli->m_vHit[2]};
            room->m_pBaseGeom->GetLocalPoint(at);
            const unsigned ref = room->AddSound3d(identity, at, sound, 11, int(hitRef), 0);
            if (ZSoundObject* object = ref ? module->SRefToPtr(ref) : nullptr)
                object->m_lFlags &= ~0x4u;
        }
    }

    CreateBulletMark(coli, material, m_MaterialEnumId);
    hit = Geom(hitRef);
    if (!hit)
        return;
    // With blood turned off a character gets neither splatters nor debris, but the impact sound
    // has already been added.
    if (!WantBlood() && hit->IsA<ZLNKOBJ>())
        return;

    int32_t blood = 0;
    if ((hit->IsA<ZActor>() || hit->IsA<ZPlayer>()) && static_cast<ZLNKOBJ*>(hit)->WantBloodOnHit() &&
        ReadMaterialValue(m_MaterialProperty_BloodSplatter, material, eFirstEntry, &blood) && blood != 0) {
        int count;
        int picked;
        ZGEOM* chosen = PickTemplate(Geom(uint32_t(blood)), count, picked);
        // The flag is set for a template that is no group and for every fourth child, that is
        // index 0, 4, 8 and so on.
        const bool randomFlag = count < 0 || picked % 4 == 0;
        bool allowed = true;
        weapon = Geom(m_rWeapon);
        // Blood is held back only when the weapon and its template are both there and the damage
        // for this segment length comes out as 0.
        if (weapon && weapon->IsA<ZItemWeapon>() && m_pWeaponTemplate)
            allowed = m_pWeaponTemplate->CalcDamage(static_cast<ZItemWeapon*>(weapon), vlen(coli->m_vSegment)) != 0.0f;
        ZGEOM* splatters = Geom(m_rBloodSplatters);
        // For an empty group PickTemplate returns the group itself, so the count is tested to keep
        // its primitive from being used.
        const uint32_t primitive = chosen && count != 0 ? chosen->m_pBaseGeom->GetPrim() : 0;
        if (primitive && splatters && splatters->IsA<ZBloodSplatters>() && allowed) {
            auto* s = static_cast<ZBloodSplatters*>(splatters);
            auto* character = static_cast<ZLNKOBJ*>(hit);
            float d[3];
            vnorm(d, coli->m_vSegment);
            for (float& c : d)
                c *= 350.0f;
            // The first probe runs 350 units along the shot. Only if it finds nothing is it
            // repeated with its end 100 units lower. The straight drop of 150 units below runs in
            // either case, so one hit can leave two splatters.
            if (!CheckBloodSplatter(s, coli->m_vHit, d, coli->m_uHitPart, character, primitive, randomFlag)) {
                d[1] -= 100.0f;
                CheckBloodSplatter(s, coli->m_vHit, d, coli->m_uHitPart, character, primitive, randomFlag);
            }
            const float down[3] = {0.0f, -150.0f, 0.0f};
            CheckBloodSplatter(s, coli->m_vHit, down, coli->m_uHitPart, character, primitive, randomFlag);
        }
    }

    int32_t debris = 0;
    ZGEOM* enter = nullptr;
    if (ReadMaterialValue(m_MaterialProperty_DebrisEnter, material, eEnumEntry, &debris))
        enter = Geom(uint32_t(debris));
    if (enter && enter->IsA<ZGROUP>()) {
        // The triangle's normal in the geom's local space, from corner 2 minus corner 0 crossed
        // with corner 1 minus corner 0. The shot is therefore brought into local space too, and
        // the result goes back through GetRootVect.
        const float* t = coli->m_Triangle;
        const float e1[3] = {t[6] - t[0], t[7] - t[1], t[8] - t[2]};
        const float e2[3] = {t[3] - t[0], t[4] - t[1], t[5] - t[2]};
        float n[3];
        vcross(n, e1, e2);
        vnorm(n);
        if (g_fImpactMirrorFactor > kTiny) {
            float d[3] = {coli->m_vSegment[0], coli->m_vSegment[1], coli->m_vSegment[2]};
            hit->GetLocalVect(d);
            vnorm(d);
            for (float& c : d)
                c = -c;
            // p is the part of the reversed shot along the normal, so it points to the shooter's
            // side whichever way the triangle is wound. With normal (0, 1, 0) and d (0.6, 0.8, 0),
            // p is (0, 0.8, 0); k of 0.5 gives (-0.3, 0.8, 0) and k of 1 the mirror (-0.6, 0.8,
            // 0).
            const float nd = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
            const float p[3] = {n[0] * nd, n[1] * nd, n[2] * nd};
            const float k = g_fImpactMirrorFactor * FRand();
            for (int i = 0; i < 3; ++i)
                n[i] = p[i] - k * (d[i] - p[i]);
        }
        if (g_fImpactRandomFactor > kTiny) {
            float angles[3];
            for (float& a : angles)
                a = (FRand() - 0.5f) * g_fImpactRandomFactor * 0.01745329f;
            vrot(n, angles);
        }
        hit->GetRootVect(n);
        float made[9];
        createmat(made, n, nullptr);
        // Makes the first row of the created matrix the second and puts the negated second row
        // first. Swapping two rows and negating one keeps it a rotation without mirroring the
        // effect.
        float m[9] = {-made[3], -made[4], -made[5], made[0], made[1], made[2], made[6], made[7], made[8]};
        float point[3] = {coli->m_vHit[0], coli->m_vHit[1], coli->m_vHit[2]};
        if (room)
            Duplicate(enter, room, m, point);
    }

    hit = Geom(hitRef);
    ZGEOM* exitEffect = nullptr;
    if (hit && ReadMaterialValue(m_MaterialProperty_DebrisExit, material, eFirstEntry, &debris))
        exitEffect = Geom(uint32_t(debris));
    room = hit ? RoomGroup(hit) : nullptr;
    if (exitEffect && room) {
        COLI probe;
        ClearColi(probe);
        float r[3];
        vnorm(r, coli->m_vSegment);
        for (float& c : r)
            c *= 100.0f;
        // Finds the exit by looking back: the line starts 100 units beyond the hit and returns to
        // it. For an object 30 units thick the far side is met at fraction 0.7; a far side more
        // than 100 units away is out of reach.
        for (int k = 0; k < 3; ++k) {
            probe.m_vStart[k] = coli->m_vHit[k] + r[k];
            probe.m_vSegment[k] = -r[k];
        }
        hit->m_pBaseGeom->GetLocalPointVect(probe.m_vStart, probe.m_vSegment);
        if (hit->ChkLineColi(&probe, false)) {
            // The probe ran against the shot, so its negated segment points onward and the exit
            // debris leaves in the direction of flight.
            float d[3] = {-probe.m_vSegment[0], -probe.m_vSegment[1], -probe.m_vSegment[2]};
            float point[3] = {probe.m_vHit[0], probe.m_vHit[1], probe.m_vHit[2]};
            hit->m_pBaseGeom->GetRootPointVect(point, d);
            float m[9];
            createmat(m, d, nullptr);
            Duplicate(exitEffect, room, m, point);
        }
    }
}
