/*
 * Keeps the books of a guarded checkpoint: the verdicts passed on the player, the guards who man
 * it and the suitcases they hold. Verdicts are keyed by the ref of the player's current outfit, so
 * changing clothes brings another verdict into force. They sit in m_AccessList as three-word
 * entries, changed by script messages and direct calls and consulted when someone opens the
 * protected door. Guards read from a stream are hooked up in PostClassInit2, later ones in
 * AddGuardToFriskBox, and class call 16 runs only while there are guards. The property tables and
 * PostSave/PostLoad carry this state through scenes and savegames, with loaded numbers repaired
 * before the extents are derived.
 */
#include "game/objects/friskbox.h"

#include "engine/events/action.h"
#include "engine/events/actiontype.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/script/natives/scene.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/doorrecords.h"
#include "game/objects/objectclassids.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZFriskBox, ObjectClassIds::kFriskBox, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(ZModifiableCloth, ObjectClassIds::kModifiableCloth, "ZSTDOBJ")

namespace {

// Registration happens as a side effect of initialising these constants at start-up; the bools
// exist to give the calls a place to run.
const bool s_bFriskBoxRegistered = ZRegisterGeomClass<ZFriskBox>();
const bool s_bModifiableClothRegistered = ZRegisterGeomClass<ZModifiableCloth>();

// These messages are resolved by name at run time, unlike the fixed ids in the class's enum, so
// they are compared through Is() and cannot be case labels.
ZMessageResolver s_msgOverrideBoxColor("OverrideBoxColor");
ZMessageResolver s_msgInitiateFrisk("InitiateFrisk");
ZMessageResolver s_msgAccessDenied("FriskAccessDenied");
ZMessageResolver s_msgProtect("DoorProtect");
ZMessageResolver s_msgUnProtect("DoorUnProtect");
ZMessageResolver s_msgProtectedOpen("DoorProtectOpen");

// Id 0 is rejected first, so that a message whose resolver yields 0 cannot match a command with id
// 0.
bool Is(unsigned short id, const ZMessageResolver& message)
{
    return id != 0 && id == message.Id();
}

// Null when there is no game data or when it is of another type, so callers test the result before
// they register or look up guards.
ZTK3GameData* FriskGame()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

using RTP::kAccessor;
using RTP::kEnum;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using F = ZFriskBox;

// Each item points back to the one before it, and the info below starts from the last. A new value
// therefore needs its own link, a new start index in s_FriskOpInfo and a higher count there.
const ZEnumItem kFriskOps[] = {{nullptr, eFriskOp_Attack, "eFriskOp_Attack"},
                               {&kFriskOps[0], eFriskOp_DefendAreaNormal, "eFriskOp_DefendAreaNormal"},
                               {&kFriskOps[1], eFriskOp_DefendAreaAggressive, "eFriskOp_DefendAreaAggressive"},
                               {&kFriskOps[2], eFriskOp_TakeWeapons, "eFriskOp_TakeWeapons"}};
const ZEnumInfo s_FriskOpInfo = {&kFriskOps[3], "EFriskOp", 4};

// The axis is a template argument so that three separate scene properties can each reach one
// element of m_vSize.
template <int Axis>
void GetScale(F& box, float& value)
{
    value = box.m_vSize[Axis];
}
template <int Axis>
void SetScale(F& box, const float& value)
{
    box.m_vSize[Axis] = value;
}
// Presents one bit of the state word as a bool property; the other bits are left as they are when
// it is set.
template <uint16_t Bit>
void GetBit(F& box, bool& value)
{
    value = box.Flag(Bit);
}
template <uint16_t Bit>
void SetBit(F& box, const bool& value)
{
    box.SetFlag(Bit, value);
}

// Saved suitcases: the count, then per record the position, the ref and the placed flag. More
// than ten are read and dropped with one log line; a record whose item is gone is dropped.
struct SSuitcaseOps {
    static void Load(const RTP::ZPropertyBase&, ISerializerStream& stream, ZSerializableBase& object)
    {
        F& box = RTP::PropertyOwner<F>(object);
        auto& cases = box.m_ConfiscatedSuitcases;
        unsigned count = 0;
        stream.ExchangeContainer(ZToken::Void, count);
        // The list is emptied before reading, so loading replaces the suitcases held so far
        // instead of adding to them.
        cases.m_iCount = 0;
        unsigned read = 0;
        // The loop runs over the saved count, not the capacity: surplus records must still be read
        // or whatever follows in the stream would be read from the wrong place.
        for (; read < count && RTP::StreamSound(stream); ++read) {
            sConfiscatedSuitcase record;
            RTP::Exchanger<float[3]>::Load(stream, "vPosition", record.vPosition);
            ZGEOMREF ref;
            RTP::Exchanger<ZGEOMREF>::Load(stream, "rSuitcase", ref);
            RTP::Exchanger<bool>::Load(stream, "bPlaced", record.bPlaced);
            // Tested again after the fields, so that a record cut off half way is not stored.
            if (!RTP::StreamSound(stream))
                break;
            record.rSuitcase = ref;
            // Both reasons for dropping a record are checked only after its three fields have been
            // consumed. Dropped records take no slot: of 12 saved with 3 items gone, the remaining
            // 9 are all kept.
            ZGEOM* item = ZGEOM::RefToPtr(ref);
            if (!item || cases.m_iCount >= F::kSuitcases)
                continue;
            // A coordinate that is NaN or infinite becomes 0 on its own; the other two keep their
            // values.
            for (float& c : record.vPosition)
                if (!std::isfinite(c))
                    c = 0.0f;
            // The time is not in the stream. Zero makes a loaded suitcase count as old, so the
            // one-second wait in IsTeskerCarryingConfSuitcase is over once game time has passed 1.
            record.fTime = 0.0f;
            cases.m_aItems[cases.m_iCount++] = record;
        }
        if (count > unsigned(F::kSuitcases))
            SDL_Log("frisk points: %s: %u saved suitcases, %d kept", box.m_pBaseGeom->DisplayName(), count,
                    int(cases.m_iCount));
    }
    static void Save(const RTP::ZPropertyBase&, ISerializerStream& stream, ZSerializableBase& object)
    {
        auto& cases = RTP::PropertyOwner<F>(object).m_ConfiscatedSuitcases;
        // The count is clamped to 0..kSuitcases before it is written, so it always agrees with the
        // number of records that follow and never indexes outside the array.
        unsigned count = cases.m_iCount < 0 ? 0u : cases.m_iCount > F::kSuitcases ? unsigned(F::kSuitcases)
                                                                                  : unsigned(cases.m_iCount);
        stream.ExchangeContainer(ZToken::Void, count);
        for (unsigned i = 0; i < count; ++i) {
            sConfiscatedSuitcase& record = cases.m_aItems[i];
            ZGEOMREF ref(static_cast<unsigned long>(record.rSuitcase));
            // The names and the order must stay the same as in Load.
            RTP::Exchanger<float[3]>::Save(stream, "vPosition", record.vPosition);
            RTP::Exchanger<ZGEOMREF>::Save(stream, "rSuitcase", ref);
            RTP::Exchanger<bool>::Save(stream, "bPlaced", record.bPlaced);
        }
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Load, &Save};
};

// The saved verdicts: a count, then each entry whole (ref, denial count, granted flag). Entries
// the stream does not hold are cut with one log line.
struct SAccessListOps {
    static void Load(const RTP::ZPropertyBase&, ISerializerStream& stream, ZSerializableBase& object)
    {
        F& box = RTP::PropertyOwner<F>(object);
        unsigned count = 0;
        stream.ExchangeContainer(ZToken::Void, count);
        // Old verdicts go first; otherwise the duplicate test below would keep them in preference
        // to the saved ones.
        box.m_AccessList.Clear();
        unsigned read = 0;
        for (; read < count && RTP::StreamSound(stream); ++read) {
            // Read as one raw block of three REFs, the same size Save writes for each entry.
            REF entry[3] = {};
            stream.ExchangeRaw(ZToken::Void, entry, sizeof entry);
            if (!RTP::StreamSound(stream))
                break;
            // A zero ref stands for "no disguise" and may not become a key. Of two entries for the
            // same disguise the first one wins.
            if (entry[0] == 0 || box.m_AccessList.Exists(entry[0]))
                continue;
            // Add returns the words after the key, so extra[0] is word 1 of the entry (the denial
            // count) and extra[1] is word 2 (the granted flag).
            REF* extra = box.m_AccessList.Add(entry[0]);
            if (!extra)
                break;
            extra[0] = entry[1];
            // Anything but exactly 1 is taken as not granted, in line with the == 1 tests
            // elsewhere.
            extra[1] = entry[2] == 1 ? 1 : 0;
        }
        // Reached with read below count when the stream failed or the table could not take another
        // entry; skipped entries count as read.
        if (read < count)
            SDL_Log("frisk points: %s: %u saved verdicts, the stream held %u", box.m_pBaseGeom->DisplayName(), count,
                    read);
    }
    static void Save(const RTP::ZPropertyBase&, ISerializerStream& stream, ZSerializableBase& object)
    {
        REFTAB& list = RTP::PropertyOwner<F>(object).m_AccessList;
        unsigned count = unsigned(list.Count());
        stream.ExchangeContainer(ZToken::Void, count);
        // GetRefPtrNr gives the start of the entry, key included. The 3 is the key plus the two
        // extra words asked for in m_AccessList{16, 2}, so changing that number means changing
        // this size and the Load above.
        for (int i = 0; i < list.Count(); ++i)
            stream.ExchangeRaw(ZToken::Void, list.GetRefPtrNr(i), 3 * sizeof(REF));
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Load, &Save};
};

// In list order, linked from the last.
const RTP::ZPropertyBase s_Frisk19 = {nullptr, nullptr, kSceneStream, kEnum<&F::m_eFriskOp, s_FriskOpInfo>};
// Saves keep the size as one array, while scenes give it axis by axis through s_Frisk1 to
// s_Frisk3; each form is marked for its own kind of stream.
const RTP::ZPropertyBase s_Frisk18 = {&s_Frisk19, nullptr, kSaveStream, kMember<&F::m_vSize>};
const RTP::ZPropertyBase s_Frisk17 = {&s_Frisk18, nullptr, kSaveStream, &SAccessListOps::s_Ops};
const RTP::ZPropertyBase s_Frisk16 = {&s_Frisk17, nullptr, kSaveStream, &SSuitcaseOps::s_Ops};
const RTP::ZPropertyBase s_Frisk15 = {&s_Frisk16, nullptr, kSceneStream, kMember<&F::m_rProtectedDoor>};
const RTP::ZPropertyBase s_Frisk14 = {&s_Frisk15, nullptr, kSceneStream, kMember<&F::m_IgnoredWeapons>};
const RTP::ZPropertyBase s_Frisk13 = {&s_Frisk14, nullptr, kSceneStream, kMember<&F::m_ReservedList>};
const RTP::ZPropertyBase s_Frisk12 = {&s_Frisk13, nullptr, kSceneStream, kMember<&F::m_ModifiableCloths>};
const RTP::ZPropertyBase s_Frisk11 = {&s_Frisk12, nullptr, kSceneStream, kMember<&F::m_ForbiddenTkAs>};
const RTP::ZPropertyBase s_Frisk10 = {&s_Frisk11, nullptr, kSceneStream, kMember<&F::m_IgnoredTkAs>};
// In both kinds of stream, because the scene names the first guards and AddGuardToFriskBox and
// RemoveGuardFromFriskBox change the list during play.
const RTP::ZPropertyBase s_Frisk9 = {&s_Frisk10, nullptr, kSceneStream | kSaveStream, kMember<&F::m_Guards>};
const RTP::ZPropertyBase s_Frisk8 = {&s_Frisk9, nullptr, kSceneStream, kMember<&F::m_fOuterNegX>};
const RTP::ZPropertyBase s_Frisk7 = {&s_Frisk8, nullptr, kSceneStream, kMember<&F::m_fOuterFront>};
const RTP::ZPropertyBase s_Frisk6 = {&s_Frisk7, nullptr, kSceneStream, kMember<&F::m_fOuterPosX>};
const RTP::ZPropertyBase s_Frisk5 = {&s_Frisk6, nullptr, kSceneStream,
                                     kAccessor<&GetBit<F::kPickupWeaponsItems>, &SetBit<F::kPickupWeaponsItems>>};
// The flag properties are for scenes only; a savegame holds the whole state word, written by
// PostSave as "Vars".
const RTP::ZPropertyBase s_Frisk4 = {&s_Frisk5, nullptr, kSceneStream,
                                     kAccessor<&GetBit<F::kSurrendWeapon>, &SetBit<F::kSurrendWeapon>>};
const RTP::ZPropertyBase s_Frisk3 = {&s_Frisk4, nullptr, kSceneStream, kAccessor<&GetScale<2>, &SetScale<2>>};
const RTP::ZPropertyBase s_Frisk2 = {&s_Frisk3, nullptr, kSceneStream, kAccessor<&GetScale<1>, &SetScale<1>>};
const RTP::ZPropertyBase s_Frisk1 = {&s_Frisk2, nullptr, kSceneStream, kAccessor<&GetScale<0>, &SetScale<0>>};

using M = ZModifiableCloth;
// All scene data: none of these properties is marked for the save stream, so a cloth's conditions
// come from the scene each time.
const RTP::ZPropertyBase s_Cloth7 = {nullptr, nullptr, kSceneStream, kMember<&M::m_bFriskWhenValid>};
const RTP::ZPropertyBase s_Cloth6 = {&s_Cloth7, nullptr, kSceneStream, kMember<&M::m_rForbiddenItem>};
const RTP::ZPropertyBase s_Cloth5 = {&s_Cloth6, nullptr, kSceneStream, kMember<&M::m_pAccessoryList>};
const RTP::ZPropertyBase s_Cloth4 = {&s_Cloth5, nullptr, kSceneStream, kMember<&M::m_rHandItem2>};
const RTP::ZPropertyBase s_Cloth3 = {&s_Cloth4, nullptr, kSceneStream, kMember<&M::m_rHandItem1>};
const RTP::ZPropertyBase s_Cloth2 = {&s_Cloth3, nullptr, kSceneStream, kMember<&M::m_rRequiredItem>};
const RTP::ZPropertyBase s_Cloth1 = {&s_Cloth2, nullptr, kSceneStream, kMember<&M::m_rTkAs>};

// Gives null for a zero ref, a ref that no longer resolves and a geom that is no player, so the
// methods below can take refs straight from message data.
ZTesker3* AsPlayer(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZTesker3>() ? static_cast<ZTesker3*>(geom) : nullptr;
}

// The key for all the disguise lists. Zero means no player or no outfit, and callers must stop
// there instead of looking it up.
REF DisguiseRef(const ZTesker3* player)
{
    return player && player->m_pCurrentOutfit ? player->m_pCurrentOutfit->GetRef() : 0;
}

}  // namespace

// Points at the head of the chain above and at the base class's info, so the inherited properties
// are found too.
const RTP::ZPropertyInfo ZFriskBox::Info = {&s_Frisk1, &ZSTDOBJ::Info, "ZFriskBox"};
const RTP::ZPropertyInfo ZModifiableCloth::Info = {&s_Cloth1, &ZSTDOBJ::Info, "ZModifiableCloth"};

// Without a ZTK3GameData there is no registration to undo and the loop is skipped.
ZFriskBox::~ZFriskBox()
{
    // Guards registered with another frisk point since stay registered there.
    if (ZTK3GameData* game = FriskGame())
        for (int i = 0; i < m_Guards.Count(); ++i)
            if (game->GetGuardsFriskBox(m_Guards.GetRefNr(i)) == GetRef())
                game->DeRegisterFriskGuard(m_Guards.GetRefNr(i));
}

// The state word goes after the base class's data and only into savegames; PostLoad reads it back
// in the same place under the same condition.
void ZFriskBox::PostSave(ISerializerStream& stream)
{
    ZSTDOBJ::PostSave(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    unsigned short vars = m_lVars;
    stream.Exchange("Vars", vars);
}

bool ZFriskBox::PostLoad(ISerializerStream& stream)
{
    ZSTDOBJ::PostLoad(stream);
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME) {
        unsigned short vars = m_lVars;
        stream.Exchange("Vars", vars);
        m_lVars = vars;
    }
    // Repairs come after all reading. A size of 0 is let through, whereas a negative or non-finite
    // one becomes 100.
    for (float& size : m_vSize)
        if (!std::isfinite(size) || size < 0.0f)
            size = 100.0f;
    // Only non-finite reaches are replaced; negative ones stay as given.
    for (float* reach : {&m_fOuterPosX, &m_fOuterFront, &m_fOuterNegX})
        if (!std::isfinite(*reach))
            *reach = 50.0f;
    // The value comes from the stream as a number and need not be one of the four operations; one
    // outside the range falls back to attack.
    if (m_eFriskOp < eFriskOp_Attack || m_eFriskOp > eFriskOp_TakeWeapons)
        m_eFriskOp = eFriskOp_Attack;
    // The extents are not stored, so they are worked out here, and only after the repairs, since a
    // NaN size would spread into them.
    CalcExtents();
    return true;
}

// The radius is the length of the size vector plus 1 as slack: the default size of 100 on each
// axis gives 173.2 + 1 = 174.2, just beyond the corner.
void ZFriskBox::CalcCenSize()
{
    m_pBaseGeom->SetSize(m_vSize);
    m_pBaseGeom->SetRadius(std::sqrt(m_vSize[0] * m_vSize[0] + m_vSize[1] * m_vSize[1] + m_vSize[2] * m_vSize[2]) +
                           1.0f);
}

// Takes over just the size and the guards. Guards are merged: those already listed stay and
// doubles are not added. The box is shown afterwards even when the source is null or of another
// class.
void ZFriskBox::CopyData(const ZGEOM* source)
{
    if (source && source->IsA<ZFriskBox>()) {
        const auto* other = static_cast<const ZFriskBox*>(source);
        for (int k = 0; k < 3; ++k)
            m_vSize[k] = other->m_vSize[k];
        m_pBaseGeom->SetSize(m_vSize);
        for (int i = 0; i < other->m_Guards.Count(); ++i)
            m_Guards.AddUnique(other->m_Guards.GetRefNr(i));
    }
    Hide(false);
}

// Both paths must return a pointer to the key. Find does so already, but Add returns the words
// behind it, hence the step back by one at the end. The new words are set to zero by hand before
// anyone reads them.
REF* ZFriskBox::AccessEntry(REF disguise)
{
    if (REF* entry = m_AccessList.Find(disguise))
        return entry;
    REF* extra = m_AccessList.Add(disguise);
    if (!extra)
        return nullptr;
    extra[0] = 0;
    extra[1] = 0;
    return extra - 1;
}

// Raises the count and withdraws any grant in one go: an entry {outfit, 2, 1} becomes {outfit, 3,
// 0} and 3 is returned. A result of 0 means nothing was recorded, which ClassCommand relies on.
int32_t ZFriskBox::CountDenial(unsigned long player)
{
    const REF disguise = DisguiseRef(AsPlayer(player));
    REF* entry = disguise ? AccessEntry(disguise) : nullptr;
    if (!entry)
        return 0;
    const int32_t count = int32_t(entry[1]) + 1;
    entry[1] = REF(uint32_t(count));
    entry[2] = 0;
    return count;
}

// A grant also wipes the denials, so the next denial of this disguise counts as the first again.
void ZFriskBox::AccessGranted(ZTesker3* player)
{
    if (REF* entry = DisguiseRef(player) ? AccessEntry(DisguiseRef(player)) : nullptr) {
        entry[1] = 0;
        entry[2] = 1;
    }
}

// Withdraws the grant but keeps the denial count, unlike CountDenial, which raises it.
void ZFriskBox::ResetAccessGranted(ZTesker3* player)
{
    if (REF* entry = DisguiseRef(player) ? AccessEntry(DisguiseRef(player)) : nullptr)
        entry[2] = 0;
}

// Asking is not free of effects: a disguise not seen before gets an entry with no denials and no
// grant. Without a disguise the answer is false.
bool ZFriskBox::IsAccessGranted(ZTesker3* player)
{
    REF* entry = DisguiseRef(player) ? AccessEntry(DisguiseRef(player)) : nullptr;
    return entry && entry[2] == 1;
}

// Withdraws the grant in either case and raises the count only when asked to. A first denial
// returns 1 with count set and 0 without; for an entry at 2 the results are 3 and 2.
int32_t ZFriskBox::AccesDenied(ZTesker3* player, bool count)
{
    const REF disguise = DisguiseRef(player);
    if (!disguise)
        return 0;
    if (REF* entry = m_AccessList.Find(disguise)) {
        if (count)
            entry[1] = REF(uint32_t(int32_t(entry[1]) + 1));
        entry[2] = 0;
        return int32_t(entry[1]);
    }
    // For a new entry the count is written directly through the extra words: extra[0] here is the
    // same word as entry[1] above.
    REF* extra = m_AccessList.Add(disguise);
    if (!extra)
        return 0;
    extra[0] = count ? 1 : 0;
    extra[1] = 0;
    return int32_t(extra[0]);
}

// A player without an outfit is neither ignored here nor forbidden below, so callers get false
// from both.
bool ZFriskBox::IsIgnoredTKA(ZTesker3* player) const
{
    const REF disguise = DisguiseRef(player);
    return disguise && m_IgnoredTkAs.Exists(disguise);
}

bool ZFriskBox::IsForbiddenTKA(ZTesker3* player) const
{
    const REF disguise = DisguiseRef(player);
    return disguise && m_ForbiddenTkAs.Exists(disguise);
}

// The first cloth in list order whose outfit matches wins. Refs that no longer resolve or are no
// cloth are passed over.
ZModifiableCloth* ZFriskBox::IsTKHasModifiableCloth(ZTesker3* player) const
{
    const REF disguise = DisguiseRef(player);
    if (!disguise)
        return nullptr;
    for (int i = 0; i < m_ModifiableCloths.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_ModifiableCloths.GetRefNr(i));
        if (geom && geom->IsA<ZModifiableCloth>() && static_cast<ZModifiableCloth*>(geom)->m_rTkAs == disguise)
            return static_cast<ZModifiableCloth*>(geom);
    }
    return nullptr;
}

namespace {

// The guard's surrender-weapons action, when enabled and not there yet; it starts hidden.
void GiveSurrenderAction(ZGEOM* guard, unsigned long guardRef)
{
    // Looks for an action of this type on the guard first, so that hooking up the same guard twice
    // does not give him a second one.
    auto* first = dynamic_cast<ZAction*>(guard->FindEvent("Action"));
    if (first && first->FindAction(nullptr, nullptr, AT_SURRENDWEAPON, 0))
        return;
    ZAction* action =
        ZAction::AddAction(guard, "AllLevels/Actions/Surrend Weapons", "AllLevels/Actions/Surrend Weapons",
                           AT_SURRENDWEAPON, ZFriskBox::kMsgSurrendWeapon, guardRef, 100, 0);
    if (!action)
        return;
    // The action hides and shows itself on these two messages, so the guard's prompt can be
    // switched later without looking the action up.
    action->m_msgHide = ZFriskBox::kMsgHideSurrendWeaponAction;
    action->m_msgShow = ZFriskBox::kMsgShowSurrendWeaponAction;
    action->Hide();
}

// Does nothing when the guard has no events of this kind or no such action, so it can be called
// whatever the kSurrendWeapon flag says.
void FreeSurrenderAction(ZGEOM* guard)
{
    auto* first = dynamic_cast<ZAction*>(guard->FindEvent("Action"));
    if (ZAction* action = first ? first->FindAction(nullptr, nullptr, AT_SURRENDWEAPON, 0) : nullptr)
        action->SafeDelete();
}

}  // namespace

// Refuses refs that do not resolve and guards already listed, so each guard is registered and
// counted once.
void ZFriskBox::AddGuardToFriskBox(unsigned long guard)
{
    ZGEOM* geom = guard ? ZGEOM::RefToPtr(guard) : nullptr;
    if (!geom || m_Guards.Exists(guard))
        return;
    m_Guards.Add(guard);
    if (ZTK3GameData* game = FriskGame())
        game->RegisterFriskGuard(guard, GetRef());
    if (Flag(kSurrendWeapon))
        GiveSurrenderAction(geom, guard);
    // Only the step from no guard to one switches the class call on; PostClassInit2 and
    // RemoveGuardFromFriskBox handle the other transitions.
    if (m_Guards.Count() == 1)
        EnableClassCall(16);
}

// The list and the registration are cleared by ref before the geom is looked up, so a guard that
// no longer exists can still be removed.
void ZFriskBox::RemoveGuardFromFriskBox(unsigned long guard)
{
    if (!m_Guards.Exists(guard))
        return;
    m_Guards.Remove(guard);
    if (ZTK3GameData* game = FriskGame())
        game->DeRegisterFriskGuard(guard);
    if (ZGEOM* geom = ZGEOM::RefToPtr(guard))
        FreeSurrenderAction(geom);
    if (m_Guards.Count() == 0)
        DisableClassCall(16);
}

// Guards loaded through the property table never passed through AddGuardToFriskBox, so the
// registration and the surrender action are made up for here. A ref that does not resolve is
// skipped but stays in the list and still counts towards enabling the class call.
void ZFriskBox::PostClassInit2()
{
    ZSTDOBJ::PostClassInit2();
    if (m_Guards.Count() == 0) {
        DisableClassCall(16);
    } else {
        ZTK3GameData* game = FriskGame();
        for (int i = 0; i < m_Guards.Count(); ++i) {
            const unsigned long guard = m_Guards.GetRefNr(i);
            ZGEOM* geom = ZGEOM::RefToPtr(guard);
            if (!geom)
                continue;
            if (game)
                game->RegisterFriskGuard(guard, GetRef());
            if (Flag(kSurrendWeapon))
                GiveSurrenderAction(geom, guard);
        }
        EnableClassCall(16);
    }
    // Tells the door which box protects it. The ref is passed by address as a 64-bit value and
    // lives only until the end of this block.
    if (ZGEOM* door = ZGEOM::RefToPtr(m_rProtectedDoor)) {
        uint64_t self = GetRef();
        door->SendCommand(s_msgProtect.Id(), &self, this);
    }
}

// True means the suitcase is held, whether added now or before. A repeated call leaves the
// existing record alone, including its time, so the one-second wait does not start anew.
bool ZFriskBox::AddSuitcase(unsigned long item)
{
    ZGEOM* geom = item ? ZGEOM::RefToPtr(item) : nullptr;
    if (!geom)
        return false;
    auto& cases = m_ConfiscatedSuitcases;
    for (int i = 0; i < cases.m_iCount; ++i)
        if (cases.m_aItems[i].rSuitcase == item)
            return true;
    if (cases.m_iCount >= kSuitcases) {
        SDL_Log("frisk points: %s: ten suitcases held, one more is refused", m_pBaseGeom->DisplayName());
        return false;
    }
    sConfiscatedSuitcase& record = cases.m_aItems[cases.m_iCount++];
    // Removal leaves old data behind the count, so the slot is reset before use; otherwise a
    // former bPlaced could carry over.
    record = sConfiscatedSuitcase();
    float m[9];
    geom->GetRootTM(m, record.vPosition);
    record.rSuitcase = item;
    // The clock is divided by 1024 to give seconds, so a reading of 1536 is stored as 1.5.
    record.fTime = g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
    return true;
}

void ZFriskBox::RemoveSuitcase(unsigned long item)
{
    auto& cases = m_ConfiscatedSuitcases;
    for (int i = 0; i < cases.m_iCount; ++i) {
        if (cases.m_aItems[i].rSuitcase == item) {
            // The last record fills the gap, so the order is not kept: removing the first of three
            // moves the third into slot 0 and leaves a count of 2. One match is enough because
            // AddSuitcase admits no doubles.
            cases.m_aItems[i] = cases.m_aItems[--cases.m_iCount];
            return;
        }
    }
}

bool ZFriskBox::SetSuitcasePlaced(unsigned long item)
{
    // A suitcase not yet held is recorded on the way; the call fails only when the item does not
    // resolve or all ten slots are taken.
    if (!AddSuitcase(item))
        return false;
    auto& cases = m_ConfiscatedSuitcases;
    for (int i = 0; i < cases.m_iCount; ++i) {
        sConfiscatedSuitcase& record = cases.m_aItems[i];
        if (record.rSuitcase != item)
            continue;
        record.bPlaced = true;
        float m[9];
        // The position is read again because an item recorded earlier may have been moved before
        // it was put down.
        if (ZGEOM* geom = ZGEOM::RefToPtr(item))
            geom->GetRootTM(m, record.vPosition);
        return true;
    }
    return false;
}

bool ZFriskBox::IsTeskerCarryingConfSuitcase() const
{
    ZTesker3* player = AsPlayer(g_pGameData && g_pGameData->GetPlayer(0) ? g_pGameData->GetPlayer(0)->GetRef() : 0);
    // A cheap gate: without a suitcase on him there is no need to go through the records.
    if (!player || !player->IsCarryingSuitcase(true))
        return false;
    const float now = g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
    const auto& cases = m_ConfiscatedSuitcases;
    for (int i = 0; i < cases.m_iCount; ++i) {
        const sConfiscatedSuitcase& record = cases.m_aItems[i];
        // A record no more than a second old is passed over, so a suitcase still in his hand while
        // being handed in does not count. Recorded at 10.0, it is ignored at 10.8 and considered
        // at 11.5.
        if (now - record.fTime <= 1.0f)
            continue;
        // His: the suitcase in his hand, or an item he owns.
        const unsigned long ref = static_cast<unsigned long>(record.rSuitcase);
        ZGEOM* item = ZGEOM::RefToPtr(ref);
        ZItem* carried = player->GetLHandItem();
        if ((carried && ref == carried->GetRef()) ||
            (item && item->IsA<ZItem>() && static_cast<ZItem*>(item)->m_rOwner == player->GetRef()))
            return true;
    }
    return false;
}

// Compares the distances from the box's origin to two points 50 units to either side of the guard.
// With the box 100 units to his left the squares are 2500 and 22500, so the left is nearer and the
// result is false. A tie or an unknown guard gives true.
bool ZFriskBox::PlayFriskOKAnimMirrored(unsigned long guard) const
{
    ZGEOM* geom = guard ? ZGEOM::RefToPtr(guard) : nullptr;
    if (!geom)
        return true;
    float left[3] = {-50.0f, 0.0f, 0.0f}, right[3] = {50.0f, 0.0f, 0.0f}, origin[3] = {0.0f, 0.0f, 0.0f};
    // The points start in the guard's frame and are turned into root coordinates in place, as is
    // the box's origin, so that all three can be compared.
    geom->GetRootPoint(left);
    geom->GetRootPoint(right);
    GetRootPoint(origin);
    auto d2 = [&](const float* p) {
        return (p[0] - origin[0]) * (p[0] - origin[0]) + (p[1] - origin[1]) * (p[1] - origin[1]) +
               (p[2] - origin[2]) * (p[2] - origin[2]);
    };
    // Squared distances are enough for a comparison and save the roots.
    return !(d2(left) < d2(right));
}

// True means the guards need not care. That covers missing items, items that are no weapons and
// geoms that are neither item nor weapon template; a real weapon must be in the list.
bool ZFriskBox::IsIgnoredWeapon(unsigned long item) const
{
    ZGEOM* geom = item ? ZGEOM::RefToPtr(item) : nullptr;
    if (!geom)
        return true;
    if (geom->IsA<ZItem>()) {
        if (!geom->IsA<ZItemWeapon>())
            return true;
        // A weapon is ignored when it or the template it came from is listed, so one template
        // entry covers all its copies. The zero test keeps a weapon without a template from being
        // looked up as ref 0.
        const unsigned long templ = static_cast<ZItem*>(geom)->m_rTemplate;
        return m_IgnoredWeapons.Exists(item) || (templ && m_IgnoredWeapons.Exists(templ));
    }
    if (!geom->IsA<ZItemTemplateWeapon>())
        return true;
    return m_IgnoredWeapons.Exists(item);
}

int ZFriskBox::ClassCommand(unsigned short id, void* data)
{
    if (Is(id, s_msgAccessDenied) && data) {
        // {the player's ref, the count}: the count comes back raised.
        auto* query = static_cast<SScriptAccessDeniedQuery*>(data);
        // On a 0 from CountDenial the caller's count is left as it was.
        if (const int32_t count = CountDenial(static_cast<unsigned long>(query->m_lRef)))
            query->m_iCount = count;
    } else if (id == kMsgFriskAccessGranted && data) {
        uint64_t player = 0;
        // Copied out byte by byte because the data pointer carries no promise of type or
        // alignment.
        SDL_memcpy(&player, data, sizeof player);
        AccessGranted(AsPlayer(static_cast<unsigned long>(player)));
    } else if (Is(id, s_msgProtectedOpen) && data) {
        SDoorProtectOpen open{};
        SDL_memcpy(&open, data, sizeof open);
        ZTesker3* player = AsPlayer(static_cast<unsigned long>(open.m_rRequester));
        // Opening the door counts as intrusion only for a player who came from the front and wears
        // an outfit; other requesters pass without effect.
        if (player && Flag(kFromFront) && DisguiseRef(player)) {
            REF* entry = AccessEntry(DisguiseRef(player));
            const bool granted = entry && entry[2] == 1;
            // An earlier grant does not help a forbidden disguise.
            if (!granted || IsForbiddenTKA(player))
                SetTeskerIntrudedFriskBox();
        }
    }
    return 0;
}
