// The game actor's blood on hits: splatters thrown from a bone onto the walls and the floor
// behind it (the actor mesh material's "BloodSplatter" template) and the spurt effect of a kind
// made at a bone or a point.
#include "engine/animphys/collisionbase.h"
#include "engine/events/projectileimpact.h"
#include "engine/events/zprojectilebase.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/bloodmarks.h"
#include "engine/objects/particleemitter.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tk3actor.h"

namespace {

// Turns a hit into lasting marks on nearby surfaces and a short-lived effect in the scene. Both
// ActivateBloodSpurt forms first build a world matrix and position, one from a bone and the other
// from a given point, then hand them to CreateBloodSplatter and MakeSpurt. The two results are
// independent: a missing splatter template ends only the marks, and a missing effect ends only the
// spurt. Templates and effects are found through named scene values.
constexpr float kSplatterReach = 350.0f;
constexpr float kSplatterLower = 100.0f;
constexpr float kSplatterDown = 200.0f;
constexpr int kPointSplatterBone = 3;
// The scene values of the spurt kinds, by EBloodSpurtType.
const char* const kSpurtNames[] = {"BloodSpurt", "KnifeSlash", "KnifeSlit", "KnifeImpact", "BluntImpact"};

ZGEOM* SceneGeom(const char* name)
{
    int ref = 0;
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->GetVal(name, &ref);
    // The reference is made unsigned at 32 bits before it is widened, so a set top bit is not
    // spread into the upper half where long has 64 bits. A reference of 0 gives null.
    return ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(uint32_t(ref))) : nullptr;
}

// Every particle emitter under `group`, however deep, placed at the matrix and position.
void PlaceEmitters(ZGROUP* group, const float* matrix, const float* position)
{
    for (ZBaseGeom* c = group->m_pFirstChild; c; c = c->Next()) {
        ZGEOM* geom = c->m_pGeom;
        if (!geom)
            continue;
        // An emitter takes the world placement directly, whatever its group's own placement is.
        // Groups are only walked through, with the same matrix and position passed down.
        if (geom->IsA<ZParticleEmitter>())
            geom->SetRootTM(matrix, position);
        else if (geom->IsA<ZGROUP>())
            PlaceEmitters(static_cast<ZGROUP*>(geom), matrix, position);
    }
}

}  // namespace

void ZTK3Actor::CreateBloodSplatter(const float* position, const float* direction, int bone)
{
    if (!ZBloodMarks::BloodWanted() || !WantBloodOnHit())
        return;
    const BS_Runtime::ZMaterialDescriptionDB* db = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!db || !collision)
        return;
    const int property = db->GetPropertyId("BloodSplatter");
    // The template comes from the material of the actor's own mesh, not from that of the surface
    // the blood lands on.
    const unsigned material = collision->FindMaterialDescriptor(m_pBaseGeom->GetPrim());
    int32_t templateRef = 0;
    if (!ZProjectileBase::ReadFirstMaterialValue(property, int(material), &templateRef) || templateRef == 0)
        return;
    // One of a group's children at random; every fourth index (and a lone template) gives the flag.
    int children = 0, picked = 0;
    ZGEOM* chosen = PickTemplate(ZGEOM::RefToPtr(static_cast<unsigned long>(uint32_t(templateRef))), children, picked);
    // Indices 0, 4, 8 and so on set the flag; a negative child count marks a lone template.
    const bool flag = children < 0 || picked % 4 == 0;
    // An empty group has nothing to pick, so the prim below becomes 0 and no mark is made.
    if (children == 0)
        chosen = nullptr;
    ZGEOM* splatters = SceneGeom("rBloodSplatters");
    const uint32_t prim = chosen && chosen->m_pBaseGeom ? chosen->m_pBaseGeom->GetPrim() : 0;
    if (!prim || !splatters || !splatters->IsA<ZBloodSplatters>())
        return;
    auto* marks = static_cast<ZBloodSplatters*>(splatters);
    // The direction is copied because it is scaled here and lowered below, while the caller's
    // array must stay unchanged.
    float d[3] = {direction[0], direction[1], direction[2]};
    vnorm(d);
    for (float& v : d)
        v *= kSplatterReach;
    // The lower try is made only when the straight one fails. For a direction of (1, 0, 0) the
    // first segment is (350, 0, 0) and the second (350, -100, 0).
    if (!CheckBloodSplatter(marks, position, d, uint32_t(bone), this, prim, flag)) {
        d[1] -= kSplatterLower;
        CheckBloodSplatter(marks, position, d, uint32_t(bone), this, prim, flag);
    }
    // The floor is tried in every case, whether or not a wall took a mark.
    const float down[3] = {0.0f, -kSplatterDown, 0.0f};
    CheckBloodSplatter(marks, position, down, uint32_t(bone), this, prim, flag);
}

ZGEOM* ZTK3Actor::GetSpurtEffect(int type)
{
    // Kinds 0 to 4 have a name; any other number gives null before the table is read.
    if (type < 0 || type >= int(sizeof kSpurtNames / sizeof kSpurtNames[0]))
        return nullptr;
    ZGEOM* group = SceneGeom(kSpurtNames[type]);
    if (!group || !group->IsA<ZGROUP>())
        return nullptr;
    // Only direct children are searched, and the first ZAllocMany among them is the effect to
    // duplicate.
    for (ZBaseGeom* c = static_cast<ZGROUP*>(group)->m_pFirstChild; c; c = c->Next()) {
        if (c->m_pGeom && c->m_pGeom->IsA<ZAllocMany>())
            return c->m_pGeom;
    }
    return nullptr;
}

void ZTK3Actor::MakeSpurt(const float* matrix, const float* position, int type)
{
    ZGEOM* effect = GetSpurtEffect(type);
    ZGEOM* parent = ParentGroup();
    if (!effect || !parent || !parent->IsA<ZGROUP>())
        return;
    // The matrix and position are copied because GetLocalMatPos rewrites them into the parent's
    // frame for the duplicate. The caller's world values are still needed to place the emitters.
    float m[9], p[3];
    mcpy(m, matrix);
    p[0] = position[0];
    p[1] = position[1];
    p[2] = position[2];
    parent->m_pBaseGeom->GetLocalMatPos(m, p);
    ZGEOM* made = effect->DuplicateInit(static_cast<ZGROUP*>(parent), m, p, nullptr, true);
    if (!made || !made->IsA<ZGROUP>())
        return;
    // Its emitters start where the blood comes out.
    PlaceEmitters(static_cast<ZGROUP*>(made), matrix, position);
}

void ZTK3Actor::ActivateBloodSpurt(int bone, const float* direction, int type)
{
    if (!ZBloodMarks::BloodWanted() || !(m_bWantBloodOnHit & 1))
        return;
    const int index = GetBoneNrFromId(bone);
    float matrix[9], position[3];
    if (index < 0 || !GetIKBoneMatPos(index, matrix, position))
        return;
    // The bone's matrix and position are in the actor's own frame until this call takes them into
    // the world, so it must come before either is used.
    GetRootMatPos(matrix, position);
    // A missing or almost zero direction keeps the bone's own matrix, so the blood then leaves
    // along the bone's z row.
    if (direction && vlen(direction) > 0.01f)
        createmat(matrix, direction, nullptr);
    // The matrix's z row is its direction.
    CreateBloodSplatter(position, matrix, bone);
    MakeSpurt(matrix, position, type);
}

void ZTK3Actor::ActivateBloodSpurt(const float* position, const float* direction, int type)
{
    if (!position || !ZBloodMarks::BloodWanted() || !(m_bWantBloodOnHit & 1))
        return;
    float matrix[9];
    mreset(matrix);
    if (direction && vlen(direction) > 0.01f)
        createmat(matrix, direction, nullptr);
    // A bare point names no bone, so the fixed bone number is passed. Without a usable direction
    // the blood follows the first row of the reset matrix.
    CreateBloodSplatter(position, matrix, kPointSplatterBone);
    MakeSpurt(matrix, position, type);
}
