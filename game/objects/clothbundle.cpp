/*
 * Runs one clothes bundle that stands for a disguise, from idle through placed on a level to
 * retired. PlaceOnLevel poses and shows it, tests whether it landed in an elevator, attaches it
 * there if so and adds the pickup action; RetireFromLevel detaches, hides and clears it. m_rTkAs
 * must be set before PlaceOnLevel, because the action's label is built from it. m_rHomeGroup and
 * m_rElevator remember the group it came from and the elevator it stands in.
 */
#include "game/objects/clothbundle.h"

#include "engine/events/actiontype.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/textres.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3tkas.h"
#include "game/objects/cuiaction.h"
#include "game/objects/objectclassids.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZTK3ClothBundle, ObjectClassIds::kClothBundle, "ZSTDOBJ")

namespace {

const bool s_bClothBundleRegistered = ZRegisterGeomClass<ZTK3ClothBundle>();

ZMessageResolver s_msgBundleRequestDeltaY("RequestDeltaY");
ZMessageResolver s_msgBundleGetElevBound("GETELEVBOUND");

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using B = ZTK3ClothBundle;

// The three accessory records, each as the fields "rGeom" and "iBoneId" (saved games only).
struct SAccessoryOps {
    static void Exchange(ISerializerStream& stream, ZSerializableBase& object, bool save)
    {
        // Goes through all the records whatever m_nAccessoryGeoms says, with the same field order
        // for saving and loading.
        for (SAccessoryGeom& accessory : RTP::PropertyOwner<B>(object).m_AccessoryGeoms) {
            ZGEOMREF ref(static_cast<unsigned long>(accessory.rGeom));
            if (save) {
                RTP::Exchanger<ZGEOMREF>::Save(stream, "rGeom", ref);
                RTP::Exchanger<uint32_t>::Save(stream, "iBoneId", accessory.iBoneId);
            } else {
                RTP::Exchanger<ZGEOMREF>::Load(stream, "rGeom", ref);
                RTP::Exchanger<uint32_t>::Load(stream, "iBoneId", accessory.iBoneId);
                // The exchanger works on a ZGEOMREF, so the loaded value has to be written back
                // into the record.
                accessory.rGeom = ref;
            }
        }
    }
    static void Load(const RTP::ZPropertyBase&, ISerializerStream& stream, ZSerializableBase& object)
    {
        Exchange(stream, object, false);
    }
    static void Save(const RTP::ZPropertyBase&, ISerializerStream& stream, ZSerializableBase& object)
    {
        Exchange(stream, object, true);
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Load, &Save};
};

const RTP::ZPropertyBase s_Bundle7 = {nullptr, nullptr, kSaveStream, kMember<&B::m_nAccessoryGeoms>};
const RTP::ZPropertyBase s_Bundle6 = {&s_Bundle7, nullptr, kSaveStream, &SAccessoryOps::s_Ops};
const RTP::ZPropertyBase s_Bundle5 = {&s_Bundle6, nullptr, kSaveStream, kMember<&B::m_rPickupAction>};
const RTP::ZPropertyBase s_Bundle4 = {&s_Bundle5, nullptr, kSaveStream, kMember<&B::m_rElevator>};
const RTP::ZPropertyBase s_Bundle3 = {&s_Bundle4, nullptr, kSaveStream, kMember<&B::m_rHomeGroup>};
const RTP::ZPropertyBase s_Bundle2 = {&s_Bundle3, nullptr, kSaveStream, kMember<&B::m_bClothFlag>};
// Head of the chain, and the one entry that scene data can set as well as a saved game.
const RTP::ZPropertyBase s_Bundle1 = {&s_Bundle2, nullptr, kSceneStream | kSaveStream, kMember<&B::m_rTkAs>};

// Null for a zero ref, a ref that leads nowhere or a geom of another class, so callers need to
// test just the pointer.
ZTK3TkAs* DisguiseOf(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZTK3TkAs>() ? static_cast<ZTK3TkAs*>(geom) : nullptr;
}

// Falls back to the key itself when there is no text, so the result is null only for a null key.
const char* SceneText(const char* section, const char* key)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts && key && *key ? texts->GetResourceText(section, key) : nullptr;
    return text ? text : key;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3ClothBundle::Info = {&s_Bundle1, &ZSTDOBJ::Info, "ZTK3ClothBundle"};

void ZTK3ClothBundle::ClassInit2()
{
    ZSTDOBJ::ClassInit2();
    // Remembers the parent at initialisation, so that DetachFromElevator can return the bundle to
    // it.
    ZGEOM* parent = ParentGroup();
    m_rHomeGroup = parent ? parent->GetRef() : 0;
}

bool ZTK3ClothBundle::PostLoad(ISerializerStream& stream)
{
    const bool loaded = ZSTDOBJ::PostLoad(stream);
    // A saved count of 5 becomes 3, so the count cannot name a record beyond the array.
    if (m_nAccessoryGeoms > kAccessories) {
        SDL_Log("clothes: %s: %u accessories saved, three are kept", m_pBaseGeom->DisplayName(),
                unsigned(m_nAccessoryGeoms));
        m_nAccessoryGeoms = kAccessories;
    }
    return loaded;
}

void ZTK3ClothBundle::PostClassInit()
{
    ZSTDOBJ::PostClassInit();
    // A nonzero ref means the bundle has its action already; it gets no second one and is not
    // hidden.
    if (m_rPickupAction != 0)
        return;
    if (DisguiseOf(m_rTkAs)) {
        AddPickupAction();
        return;
    }
    // Without a disguise there is nothing to pick up; PlaceOnLevel is what shows and activates the
    // bundle again.
    Hide(true);
    MakeInactive();
}

void ZTK3ClothBundle::CopyData(const ZGEOM* source)
{
    if (source && source->IsA<ZTK3ClothBundle>()) {
        const auto* other = static_cast<const ZTK3ClothBundle*>(source);
        // The action, elevator and home group refs are not taken over: they belong to the source
        // bundle, and removing a copied action ref would name the source's action.
        m_rTkAs = other->m_rTkAs;
        m_bClothFlag = other->m_bClothFlag;
    }
    ZSTDOBJ::CopyData(source);
}

void ZTK3ClothBundle::AddPickupAction()
{
    const char* pickup = SceneText("AllLevels/Actions", "PickupClothes");
    char label[256];
    // "Take" and a disguise text "Chef" give "Take Chef". Longer labels are cut to 255 characters.
    SDL_strlcpy(label, pickup ? pickup : "", sizeof label);
    if (ZTK3TkAs* disguise = DisguiseOf(m_rTkAs)) {
        // The blank always; an empty key names nothing.
        SDL_strlcat(label, " ", sizeof label);
        const char* key = disguise->m_TextKey.GetText();
        if (key && *key)
            SDL_strlcat(label, SceneText(ZTK3TkAs::kTextSection, key), sizeof label);
    }
    // A bundle placed again (a full pool hands out one lying on the level) keeps one action.
    if (m_rPickupAction != 0)
        RemoveCUIAction(this, static_cast<unsigned long>(m_rPickupAction));
    // The ref is kept so that the next placing or RetireFromLevel can remove exactly this action.
    m_rPickupAction = AddCUIAction(this, label, pickup, AT_CLOTHES, 0, 0, 0, 270);
}

void ZTK3ClothBundle::PlaceOnLevel(const float* mat, const float* pos)
{
    ZGEOM* parent = ParentGroup();
    // Resetting the home group comes before the bundle's own SetRootTM, which then has the last
    // word on where it lies.
    if (parent && m_rHomeGroup != 0 && parent->GetRef() == m_rHomeGroup) {
        float identity[9];
        mreset(identity);
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        parent->SetRootTM(identity, origin);
    }
    SetRootTM(mat, pos);
    MakeActive();
    MakeDynamic(true);
    m_pBaseGeom->SetAutoRoomAssign(true);
    Hide(false);
    // Reads the bundle's root position, so it must follow SetRootTM.
    m_rElevator = IsClothInElevator();
    if (ZGEOM* elevator = m_rElevator ? ZGEOM::RefToPtr(m_rElevator) : nullptr) {
        float deltaY = 0.0f;
        // The elevator answers by writing through the pointer; without an answer the offset stays
        // 0.
        elevator->SendCommand(s_msgBundleRequestDeltaY.Id(), &deltaY, this);
        float m[9], p[3];
        // Attaching changes the parent, so the root pose is read before it and set again after it.
        GetRootTM(m, p);
        MakeDynamic(false);
        if (elevator->IsA<ZGROUP>())
            static_cast<ZGROUP*>(elevator)->AttachGeom(m_pBaseGeom, true);
        SetRootTM(m, p);
        // Only the height changes: a y of 200 with an offset of 15 puts the bundle at 215.
        const float raised[3] = {pos[0], pos[1] + deltaY, pos[2]};
        SetRootTM(mat, raised);
    }
    m_pBaseGeom->SetControl(0, 0x20);
    AddPickupAction();
}

unsigned long ZTK3ClothBundle::IsClothInElevator()
{
    // The closest elevator is just a candidate; the box test below decides.
    const unsigned long ref = g_pGameData ? g_pGameData->FindClosestElevator(GetRef(), 1000.0f) : 0;
    ZGEOM* elevator = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!elevator)
        return 0;
    ZGEOM* bound = nullptr;
    elevator->SendCommand(s_msgBundleGetElevBound.Id(), &bound, this);
    float half[3], m[9], p[3], reference[3];
    if (bound) {
        bound->m_pBaseGeom->GetSize(half);
        bound->GetRootTM(m, p);
        bound->m_pBaseGeom->GetCen(reference);
        bound->m_pBaseGeom->GetRootPoint(reference);
        // Widens the box above and below: a half height of 120 becomes 170, so a bundle 150 under
        // the centre still counts.
        half[1] += 50.0f;
    } else {
        elevator->m_pBaseGeom->GetSize(half);
        elevator->GetRootTM(m, p);
        reference[0] = p[0];
        // Without a bound geom the box centre sits half a height above the elevator's root
        // position. For an upright elevator at y 0 with half height 100, the centre is 100 and the
        // widened half height 200, which accepts y from -100 to 300.
        reference[1] = p[1] + half[1];
        reference[2] = p[2];
        half[1] += 100.0f;
    }
    float own[9], at[3];
    GetRootTM(own, at);
    const float d[3] = {at[0] - reference[0], at[1] - reference[1], at[2] - reference[2]};
    float local[3];
    // Turns the root-space offset into the box's own axes, so the test also holds for a rotated
    // elevator.
    vmtmul(local, d, m);
    // A point exactly on a face is inside. The negated comparison also rejects a coordinate that
    // is not a number.
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(local[k]) <= half[k]))
            return 0;
    return ref;
}

// Takes m_rElevator as it stands, with no box test and no height offset; does nothing if the ref
// does not lead to a group.
void ZTK3ClothBundle::AttachToElevator()
{
    ZGEOM* elevator = m_rElevator ? ZGEOM::RefToPtr(m_rElevator) : nullptr;
    if (!elevator || !elevator->IsA<ZGROUP>())
        return;
    float m[9], p[3];
    GetRootTM(m, p);
    MakeDynamic(false);
    static_cast<ZGROUP*>(elevator)->AttachGeom(m_pBaseGeom, true);
    SetRootTM(m, p);
}

void ZTK3ClothBundle::DetachFromElevator()
{
    float m[9], p[3];
    GetRootTM(m, p);
    ZGEOM* parent = ParentGroup();
    if (parent && parent->IsA<ZGROUP>())
        static_cast<ZGROUP*>(parent)->DetachGeom(m_pBaseGeom, false);
    ZGEOM* home = m_rHomeGroup ? ZGEOM::RefToPtr(m_rHomeGroup) : nullptr;
    // The engine's root group stands in when the home is gone or is no group.
    ZGEOM* to = home && home->IsA<ZGROUP>() ? home : (g_pEngineData ? g_pEngineData->m_pRoot : nullptr);
    if (to)
        static_cast<ZGROUP*>(to)->AttachGeom(m_pBaseGeom, true);
    // With its home gone the bundle hangs under the root, so it becomes dynamic and has its room
    // assigned automatically.
    if (!home) {
        MakeDynamic(true);
        m_pBaseGeom->SetAutoRoomAssign(true);
    }
    SetRootTM(m, p);
}

void ZTK3ClothBundle::RetireFromLevel()
{
    // Detaching can make the bundle dynamic again, so it has to come before MakeDynamic(false).
    if (m_rElevator != 0)
        DetachFromElevator();
    m_bClothFlag = false;
    MakeInactive();
    MakeDynamic(false);
    Hide(true);
    // Needs the ref that is cleared below. With both refs at 0, PostClassInit treats the bundle as
    // idle.
    RemoveCUIAction(this, static_cast<unsigned long>(m_rPickupAction));
    m_rTkAs = 0;
    m_rPickupAction = 0;
}

void ZTK3ClothBundle::SetAccessoryGeoms(const SAccessoryGeom* accessories)
{
    if (!accessories)
        return;
    // Copies the full set, so the caller must pass at least kAccessories records;
    // m_nAccessoryGeoms is not changed here.
    for (int i = 0; i < kAccessories; ++i)
        m_AccessoryGeoms[i] = accessories[i];
}
