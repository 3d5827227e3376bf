// Hits on a body with hands: the hit-reaction animation name for the body part hit, the
// class-wide damage multipliers by part, and the footstep sounds of its feet.
#include "engine/actors/lnkwhands.h"

#include "engine/actors/player.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/matdesc.h"
#include "engine/sound/dllsound.h"

namespace {

// Weapon types that kill outright with their own animation.
constexpr int kWeaponCarrot = 8;
constexpr int kWeaponPoison = 9;

// Hit names by body part: {front big, back big, front small, back small}.
struct SHitNames {
    const char* m_apName[4];
};
// The row index is the collision's part number, in the same numbering as GetDamageMultForBone: 1
// torso, 2 head, 3 face, 4 to 6 left hand, arm and leg, 7 to 9 the right ones. Rows cannot be
// reordered on their own. The head and face rows repeat one name, so size and direction make no
// difference there.
constexpr SHitNames kHitNames[] = {
    {{"*HitShoulderLeftFrontBig", "*HitShoulderLeftBackBig", "*HitShoulderLeftFrontSmall", "*HitShoulderLeftBackSmall"}},
    {{"*HitTorsoFrontBig", "*HitTorsoBackBig", "*HitTorsoFrontSmall", "*HitTorsoBackSmall"}},
    {{"*HitHeadFrontSmall", "*HitHeadFrontSmall", "*HitHeadFrontSmall", "*HitHeadFrontSmall"}},
    {{"*HitHeadFrontSmall", "*HitHeadFrontSmall", "*HitHeadFrontSmall", "*HitHeadFrontSmall"}},
    {{"*HitShoulderLeftFrontBig", "*HitShoulderLeftBackBig", "*HitShoulderLeftFront", "*HitShoulderLeftBack"}},
    {{"*HitShoulderLeftFrontBig", "*HitShoulderLeftBackBig", "*HitShoulderLeftFront", "*HitShoulderLeftBack"}},
    {{"*HitLegLeftFrontBig", "*HitLegLeftBackBig", "*HitLegLeftFrontSmall", "*HitLegLeftBackSmall"}},
    // The small front name is spelt so in the animation data's patterns.
    {{"*HitShoulderRightFrontBig", "*HitShoulderRightBackBig", "*HitShoulderRightfRONT", "*HitShoulderRightBack"}},
    {{"*HitShoulderRightFrontBig", "*HitShoulderRightBackBig", "*HitShoulderRightfRONT", "*HitShoulderRightBack"}},
    {{"*HitLegRightFrontBig", "*HitLegRightBackBig", "*HitLegRightFrontSmall", "*HitLegRightBackSmall"}},
};
constexpr int kHitParts = int(sizeof kHitNames / sizeof kHitNames[0]);

}  // namespace

float ZLNKWHANDS::GetDamageMultForBone(int part)
{
    switch (part) {
    case 1: return m_fDmgMultTorso;
    case 2: return m_fDmgMultHead;
    case 3: return m_fDmgMultFace;
    case 4: return m_fDmgMultLeftHand;
    case 5: return m_fDmgMultLeftArm;
    case 6: return m_fDmgMultLeftLeg;
    case 7: return m_fDmgMultRightHand;
    case 8: return m_fDmgMultRightArm;
    case 9: return m_fDmgMultRightLeg;
    // Part 0 and numbers outside 1 to 9 use the default multiplier.
    default: return m_fDmgMultDefault;
    }
}

// Picks the reaction in order: special weapon deaths first, then the table name for the part, then
// a generic pattern when the body lacks that animation. Null means no collision or a part beyond
// the table.
const char* ZLNKWHANDS::GetAnimNameFromCollision(SIKBoneCollision* collision, bool big, ZItemTemplate* weapon)
{
    if (!collision)
        return nullptr;
    // A player's hits count as small, which also rules out the carrot weapon's death below, since
    // that one needs a big hit. The poison type does not look at the size and still applies.
    if (IsA<ZPlayer>())
        big = false;
    if (weapon && weapon->IsA<ZItemTemplateWeapon>()) {
        const int type = static_cast<ZItemTemplateWeapon*>(weapon)->GetWeaponType();
        if (type == kWeaponCarrot) {
            if (big)
                return "Die_Carrot";
        } else if (type == kWeaponPoison) {
            // This weapon type covers two deaths, told apart by a wildcard match on the display
            // name, where 0 means a match. A weapon without base geometry gets the placeholder
            // name and so the carrot death.
            const char* name = weapon->m_pBaseGeom ? weapon->m_pBaseGeom->DisplayName() : "<NONAME>";
            return striwcmp(name, "*Poison*") == 0 ? "Die_Poison" : "Die_Carrot";
        }
    }
    const int part = collision->m_nGroup;
    if (part >= kHitParts)
        return nullptr;
    const bool front = collision->m_bFront != 0;
    // Big or small picks the pair and front or back the entry in it: a small hit from behind is 2
    // + 1 = 3, so part 6 gives "*HitLegLeftBackSmall".
    const char* name = kHitNames[part].m_apName[(big ? 0 : 2) + (front ? 0 : 1)];
    if (!GetAnim(name))
        return front ? "*Hit*FrontSmall" : "*Hit*BackSmall";
    return name;
}

int32_t ZLNKWHANDS::FootStepSoundMaterial(uint32_t descriptor)
{
    const BS_Runtime::ZMaterialDescriptionDB* materials = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    const int property = materials ? materials->GetPropertyId("SoundMaterial") : -1;
    int32_t value = 0;
    // The property test comes first because a missing database also gives -1, which keeps the null
    // pointer from being used. Each failure ends in material 0.
    if (property < 0 || !materials->GetPropertyValue(descriptor, property, &value))
        return 0;
    return value;
}

void ZLNKWHANDS::AddFootStepSoundToGroup(ZDllSound* module, int32_t material, float* matrix, float* position)
{
    const uint32_t sound = m_AudioRef ? module->GetMapping(m_AudioRef, uint32_t(material)) : 0;
    if (!sound)
        return;
    ZGEOM* group = ParentGroup();
    if (!group || !group->IsA<ZGROUP>())
        return;
    // The caller's matrix and position are only outputs: they are overwritten with the group's
    // local pose, and left untouched on the earlier returns.
    group->m_pBaseGeom->GetLocalMatPos(matrix, position);
    // Sound and event are switched separately; a disabled one is passed as 0 while the other still
    // goes out.
    const int kind = m_bFootStepEventsEnabled ? int(m_lFootStepEvent) : 0;
    static_cast<ZGROUP*>(group)->AddSound3d(matrix, position, m_bFootStepSoundsEnabled ? int(sound) : 0, kind,
                                            int(GetRef()), 0);
}

void ZLNKWHANDS::PlayFootStep(int side)
{
    ZDllSound* module = Audio::Module();
    if (!module)
        return;
    float matrix[9], position[3] = {0.0f, 0.0f, 0.0f};
    mreset(matrix);
    // Sides 0 and 1 are the right and left toe, and a toe bone that cannot be found ends the step
    // silently. Other values raise foot dust and use the body's own pose.
    if (side == 0 || side == 1) {
        if (!GetIKBoneMatPos(side == 0 ? RToeBoneIndex() : LToeBoneIndex(), matrix, position))
            return;
    } else {
        EmitFootDustParticle(ZTARGET::Now(), -1);
        GetMatPos(matrix, position);
    }
    // Ten units along the matrix's z row (stored first).
    for (int k = 0; k < 3; ++k)
        position[k] += 10.0f * matrix[k];

    const BS_Runtime::ZMaterialDescriptionDB* materials = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    // A missing database gives property 0, which the test below rejects, so materials is not null
    // from there on.
    const int property = materials ? materials->GetPropertyId("SoundMaterial") : 0;
    // The link object's audio reference names its footstep sounds.
    if (m_AudioRef == 0 || property < 1)
        return;
    int32_t material = 0;
    // The contact id is the descriptor plus one, with 0 for no contact: id 5 looks up descriptor
    // 4. A failed lookup falls back to material 0.
    if (m_ContactMaterialDescID > 0 &&
        !materials->GetPropertyValue(unsigned(m_ContactMaterialDescID - 1), property, &material))
        material = 0;
    const uint32_t sound = module->GetMapping(m_AudioRef, uint32_t(material));
    // An unmapped material ends the step here, so the footstep event is skipped as well as the
    // sound.
    if (!sound)
        return;
    const unsigned long self = GetRef();
    ZGEOM* group = ParentGroup();
    if (m_bFootStepSoundsEnabled) {
        const uint32_t ref = module->AddSound3d(group ? group : this, int(sound), matrix, position);
        if (ZSoundObject* object = ref ? module->SRefToPtr(ref) : nullptr)
            object->m_rOwnerGeom = self;
    }
    // Sent even when footstep sounds are switched off, so the event does not depend on an audible
    // step.
    if (m_bFootStepEventsEnabled && m_lFootStepEvent)
        module->AddEvent(this, position, int(m_lFootStepEvent), 0, self, 0);
}
