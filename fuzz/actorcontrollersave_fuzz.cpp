// The saved state of the controllers that make actors act together, read into live routines
// that then work on what they read: the radio relay, the fight controller, guard quarters, the
// guards' weapon rack, the player's weapon storage, the formation controller and the M02 party
// controller. The first byte picks the controller (its
// low three bits, modulo 7) and the road (bit 3): clear, the rest is a packed stream as a save file would
// hold it; set, the rest fills a record (counts, refs, channels, statuses, flags and weapons of
// any value) written with the packed writer, so the load sees well-formed streams with
// impossible contents.
#include "fuzz/savefuzzscene.h"
#include "engine/objects/zboxprim.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/zstdobj.h"
#include "game/actors/actorcommunication.h"
#include "game/actors/FormationController.h"
#include "game/actors/M02_PartyController.h"
#include "game/actors/fightcontroller.h"
#include "game/actors/guardquartercontroller.h"
#include "game/actors/teskerweaponstorage.h"
#include "game/actors/weaponstorage.h"
#include "game/player/items/tk3itemweapon.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// One instance lives through the whole run, as a static in LLVMFuzzerTestOneInput, so an input
// must take back the event it adds or the next one finds it on the same geom. The box carries the
// relay, fight controller and quarters; the host carries the rack, storage, formation and party,
// and its ref also stands for the actor in the Exercise calls.
struct SActorControllerFuzzScene : kvnfuzz::SSaveFuzzScene {
    SActorControllerFuzzScene()
    {
        m_pBox = m_pDb->m_pRoot->CreateGeom("Box", ZBoxPrimitive::m_OldClassInfo.m_lKey, false);
        m_pHost = m_pDb->m_pRoot->CreateGeom("Host", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        m_pWeapon = static_cast<ZTK3ItemWeapon*>(m_pDb->m_pRoot->CreateGeom("Weapon", ZTK3ItemWeapon::kClass, false));
        // The ref is read while the geom still exists and kept after Delete, which gives a value
        // that once named a geom, unlike zero or a made-up number.
        ZGEOM* gone = m_pDb->m_pRoot->CreateGeom("Gone", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        m_lStale = gone->GetRef();
        gone->Delete();
    }
    // Turns a selector byte into a ref, modulo 5: 7 gives the stale ref, 9 gives case 4 and takes
    // four more input bytes. Callers pass Byte(at, end) as the first argument and the same cursor
    // by reference as the second. Arguments are evaluated before the body runs, so the raw read
    // starts after the selector.
    unsigned long RefFrom(uint8_t b, const uint8_t*& at, const uint8_t* end) const
    {
        switch (b % 5) {
        case 0:
            return 0;
        case 1:
            return m_pHost->GetRef();
        case 2:
            return m_lStale;
        // A live geom of a kind the controllers do not expect in an actor's place.
        case 3:
            return m_pWeapon->GetRef();
        default: {
            uint32_t raw = 0;
            kvnfuzz::Take(at, end, raw);
            return raw;
        }
        }
    }
    ZGEOM* m_pBox = nullptr;
    ZGEOM* m_pHost = nullptr;
    ZTK3ItemWeapon* m_pWeapon = nullptr;
    unsigned long m_lStale = 0;
};

// The zero start value is what the caller gets when Take stores nothing.
uint8_t Byte(const uint8_t*& at, const uint8_t* end)
{
    uint8_t b = 0;
    kvnfuzz::Take(at, end, b);
    return b;
}

// Takes over the writer: it is saved and then deleted, so callers must not touch it after this
// call. The name has to be the one that the matching case of LLVMFuzzerTestOneInput gives to
// LoadRecord, such as "Relay" or "Party".
template <class T>
std::string ControllerImage(T* writer, const char* name)
{
    std::string bytes = kvnfuzz::SaveRecord(name, *writer);
    ZEventBase::Delete(writer);
    return bytes;
}

std::string RelayImage(SActorControllerFuzzScene& s, const uint8_t* at, const uint8_t* end)
{
    auto* w = ZEventBuffer::m_Instance->NewEvent<ZActorCommunication>();
    // The count is taken whole and is not tied to the rows, which are all filled whatever it says;
    // ExerciseRelay checks what the load made of it.
    kvnfuzz::Take(at, end, w->m_nUsers);
    for (auto& u : w->m_aUsers) {
        u.m_rUser = s.RefFrom(Byte(at, end), at, end);
        // The signed cast lets a channel be negative: byte 255 becomes -1 and 200 becomes -56.
        u.m_iChannel = int8_t(Byte(at, end));
    }
    return ControllerImage(w, "Relay");
}

std::string FightImage(SActorControllerFuzzScene& s, const uint8_t* at, const uint8_t* end)
{
    auto* w = ZEventBuffer::m_Instance->NewEvent<ZFightController>();
    kvnfuzz::Take(at, end, w->m_nAttackers);
    kvnfuzz::Take(at, end, w->m_fNextDisguiseCheck);
    kvnfuzz::Take(at, end, w->m_fLastAssistanceRequest);
    // The cast does no range check, so values up to 255 that name no style reach the stream. The
    // status and style of the rows below are filled in the same way.
    w->m_eCurrentAttackStyle = _eAttackStyle(Byte(at, end));
    for (auto& a : w->m_aAttackers) {
        a.m_rActor = s.RefFrom(Byte(at, end), at, end);
        a.m_iChannel = int8_t(Byte(at, end));
        a.m_eStatus = ZFightController::eStatus(Byte(at, end));
        a.m_eStyle = _eAttackStyle(Byte(at, end));
        a.m_rTarget = s.RefFrom(Byte(at, end), at, end);
        a.m_rTargetDress = s.RefFrom(Byte(at, end), at, end);
    }
    return ControllerImage(w, "Fight");
}

std::string QuartersImage(SActorControllerFuzzScene& s, const uint8_t* at, const uint8_t* end)
{
    auto* w = ZEventBuffer::m_Instance->NewEvent<ZGuardQuarterController>();
    // The claimed number of guards and the number of refs come from different bytes, so they can
    // disagree: 200 here and 67 below claim 200 guards but add 67 % 64 = 3 refs.
    w->m_nGuards = Byte(at, end);
    kvnfuzz::Take(at, end, w->m_lAvailable);
    const int guards = Byte(at, end) % 64;
    for (int i = 0; i < guards; ++i)
        w->m_Guards.Add(s.RefFrom(Byte(at, end), at, end));
    return ControllerImage(w, "Quarters");
}

// Serves both weapon storages, so T needs the two counts and the m_apWeapons array under these
// names. The counts are independent of the slots, and the low bit of a byte fills or empties a
// slot, so the record can have gaps, the same weapon many times and totals that do not add up.
template <class T>
std::string StorageImage(SActorControllerFuzzScene& s, const uint8_t* at, const uint8_t* end, const char* name)
{
    auto* w = ZEventBuffer::m_Instance->NewEvent<T>();
    kvnfuzz::Take(at, end, w->m_iLongGuns);
    kvnfuzz::Take(at, end, w->m_iOthers);
    for (ZTK3ItemWeapon*& weapon : w->m_apWeapons)
        weapon = Byte(at, end) & 1 ? s.m_pWeapon : nullptr;
    return ControllerImage(w, name);
}

void ExerciseRelay(ZActorCommunication* relay, unsigned long host)
{
    // A count equal to kMaxUsers is a full table and passes. The check comes before the calls, so
    // it judges the load alone.
    if (relay->m_nUsers < 0 || relay->m_nUsers > ZActorCommunication::kMaxUsers)
        __builtin_trap();
    relay->SendRadioMessage(host, 1, 3104, nullptr);
    relay->SendRadioMessageToClosestN(host, 1, 200, 3104, nullptr);
    (void)relay->SendRadioMessageToNeededForce(host, 1, 10.0f, 3104, nullptr);
    relay->SendGlobalEvent(host, 3104, nullptr);
    relay->SendRangedMessage(host, 1e6f, 3104, nullptr);
    // Registering comes last so that the sends above run on the user table that came from the
    // load.
    relay->RegisterRadioUser(host, 2);
}

void ExerciseFight(ZFightController* fight, unsigned long host)
{
    if (fight->m_nAttackers < 0 || fight->m_nAttackers > ZFightController::kMaxAttackers)
        __builtin_trap();
    // Rows from m_nAttackers on are not in use, so their status and style are not checked.
    for (int i = 0; i < fight->m_nAttackers; ++i)
        if (fight->m_aAttackers[i].m_eStatus > ZFightController::eStandby ||
            fight->m_aAttackers[i].m_eStyle > eStyleStrong)
            __builtin_trap();
    fight->TimeUpdate();
    (void)fight->QueryShouldAttack(0, host);
    fight->RequestNewPosition(host);
    fight->RequestCoverFire(host, host);
    (void)fight->AddActor(host, 1, ZFightController::eAttacking, host);
    // Follows AddActor for the same ref, so that signing off can meet an entry that was just
    // added.
    fight->SignOff(host);
}

void ExerciseQuarters(ZGuardQuarterController* quarters, unsigned long host)
{
    // Two limits hold at once: the fixed maximum and the number of refs really in the table. Five
    // guards with three refs would trap even though five may be within the maximum.
    if (quarters->m_nGuards > ZGuardQuarterController::kMaxGuards || quarters->m_nGuards > quarters->m_Guards.Count())
        __builtin_trap();
    quarters->DelegateTask({1, host});
    quarters->TaskDone(host);
    quarters->RegisterActor(host);
    (void)quarters->CanAddWeaponToStorage(host);
}

// The rule after a load: both counts are non-negative, their sum is NrOfWeapons, and the slots
// below that number are filled without a gap. Two long guns and three others need slots 0 to 4
// set.
template <class T>
void ExerciseStorage(T* storage)
{
    // The signs are tested separately because the sum alone would accept -1 and 3 as two weapons.
    if (storage->m_iLongGuns < 0 || storage->m_iOthers < 0 || storage->NrOfWeapons() > SWeaponStorageList::kMax ||
        storage->m_iLongGuns + storage->m_iOthers != storage->NrOfWeapons())
        __builtin_trap();
    for (int i = 0; i < storage->NrOfWeapons(); ++i)
        if (!storage->m_apWeapons[i])
            __builtin_trap();
    storage->UpdateStorage();
    storage->RepositionWeapons();
}

std::string FormationImage(SActorControllerFuzzScene& s, const uint8_t* at, const uint8_t* end)
{
    auto* w = ZEventBuffer::m_Instance->NewEvent<CFormationController>();
    w->m_bFormationSetUp = Byte(at, end) & 1;
    w->m_bStartSent = Byte(at, end) & 1;
    // Unlike the relay and fight counts, this one is kept within 0 to 10 (byte 21 gives 10); a
    // count outside that can still come from a raw stream. The loop below fills all the array's
    // items, not just the counted ones.
    w->m_Followers.m_iCount = Byte(at, end) % 11;
    for (sFollower& f : w->m_Followers.m_aItems) {
        f.m_rActor = s.RefFrom(Byte(at, end), at, end);
        kvnfuzz::Take(at, end, f.m_vPlace);
        kvnfuzz::Take(at, end, f.m_vTarget);
        kvnfuzz::Take(at, end, f.m_tLastUpdate);
    }
    return ControllerImage(w, "Formation");
}

// The party's own image: guests and spots with partners and users as any indices.
struct SPartyFuzzWriter : ZM02_PartyController {
    // Writes guests and spots by hand so that partners and users can be free numbers instead of
    // indices worked out from real pointers. It calls the PostSave of ZBaseConRout directly,
    // passing over ZM02_PartyController, so the party's part is written once, by the lines here.
    void PostSave(ISerializerStream& stream) override
    {
        ZBaseConRout::PostSave(stream);
        int32_t guests = int32_t(m_Guests.size()), spots = int32_t(m_Spots.size());
        stream.Exchange("iGuests", guests);
        for (size_t i = 0; i < m_Guests.size(); ++i) {
            SPartyEntity& g = m_Guests[i];
            unsigned long ref = static_cast<unsigned long>(g.m_rActor);
            ZGEOMREF r(ref);
            RTP::Exchanger<ZGEOMREF>::Save(stream, "rActor", r);
            stream.Exchange("iKind", g.m_iKind);
            stream.Exchange("eCommand", g.m_eCommand);
            // There can be eleven guests but there are eight numbers, so they repeat: guest 9 gets
            // m_aPartners[1]. Spots start three further on, so spot 0 gets entry 3 and spot 5 gets
            // entry 0.
            stream.Exchange("pActionPartner", m_aPartners[i % 8]);
            // The six values share one name, so their order is what tells them apart.
            for (float* need : {&g.m_fDrink, &g.m_fSmoke, &g.m_fToilet, &g.m_fFlirt, &g.m_fFifth, &g.m_fTalk})
                stream.Exchange("fNeed", *need);
            stream.Exchange("iDrinksUntilDrunk", g.m_iDrinksUntilDrunk);
        }
        stream.Exchange("iSpots", spots);
        for (size_t i = 0; i < m_Spots.size(); ++i) {
            ZGEOMREF r(static_cast<unsigned long>(m_Spots[i].m_rGeom));
            RTP::Exchanger<ZGEOMREF>::Save(stream, "rGeom", r);
            stream.Exchange("iType", m_Spots[i].m_iType);
            stream.Exchange("pUsedBy", m_aPartners[(i + 3) % 8]);
        }
    }
    int32_t m_aPartners[8] = {};
};

std::string PartyImage(SActorControllerFuzzScene& s, const uint8_t* at, const uint8_t* end)
{
    auto* w = ZEventBuffer::m_Instance->NewEvent<SPartyFuzzWriter>();
    // The two initialisers run left to right, so the guest byte comes before the spot byte in the
    // input.
    const int guests = Byte(at, end) % 12, spots = Byte(at, end) % 12;
    // Gives -128 to 127, so an index can be negative or lie past the guest list, as 5 does with
    // three guests.
    for (int32_t& p : w->m_aPartners)
        p = int32_t(int8_t(Byte(at, end)));
    for (int i = 0; i < guests; ++i) {
        SPartyEntity g;
        g.m_rActor = s.RefFrom(Byte(at, end), at, end);
        g.m_iKind = Byte(at, end) % 6;
        kvnfuzz::Take(at, end, g.m_eCommand);
        kvnfuzz::Take(at, end, g.m_fDrink);
        kvnfuzz::Take(at, end, g.m_fTalk);
        kvnfuzz::Take(at, end, g.m_iDrinksUntilDrunk);
        w->m_Guests.push_back(g);
    }
    for (int i = 0; i < spots; ++i) {
        SPartyWaypoint p;
        p.m_rGeom = s.RefFrom(Byte(at, end), at, end);
        // Sets a single bit, from 1 up to 1 << 16: byte 20 gives 20 % 17 = 3 and so the type 8.
        p.m_iType = 1 << (Byte(at, end) % 17);
        w->m_Spots.push_back(p);
    }
    return ControllerImage(w, "Party");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SActorControllerFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    const uint8_t* at = data + 1;
    const uint8_t* end = data + size;
    // Three bits give 0 to 7 and the modulo folds 7 onto 0, so the relay is reached by two values.
    // A first byte of 0x0B means controller 3, the rack, with a filled record; 0x04 means the
    // default case with a raw stream.
    const int which = data[0] & 7;
    const bool image = (data[0] & 8) != 0;
    const std::string raw(reinterpret_cast<const char*>(at), size - 1);
    const unsigned long host = s_Scene.m_pHost->GetRef();
    switch (which % 7) {
    case 0: {
        // The stream is made first, so the writer is already deleted when the live event is added.
        // The other cases keep this order.
        const std::string stream = image ? RelayImage(s_Scene, at, end) : raw;
        auto* relay = static_cast<ZActorCommunication*>(s_Scene.m_pBox->AddEvent("ActorCommunication"));
        if (!relay)
            __builtin_trap();
        kvnfuzz::LoadRecord(stream, "Relay", *relay);
        ExerciseRelay(relay, host);
        // Takes the event off the shared box, so the next input starts with a new one.
        ZEventBase::Delete(relay);
        break;
    }
    case 1: {
        const std::string stream = image ? FightImage(s_Scene, at, end) : raw;
        auto* fight = static_cast<ZFightController*>(s_Scene.m_pBox->AddEvent("FightController"));
        if (!fight)
            __builtin_trap();
        kvnfuzz::LoadRecord(stream, "Fight", *fight);
        ExerciseFight(fight, host);
        ZEventBase::Delete(fight);
        break;
    }
    case 2: {
        const std::string stream = image ? QuartersImage(s_Scene, at, end) : raw;
        auto* quarters = static_cast<ZGuardQuarterController*>(s_Scene.m_pBox->AddEvent("ZGuardQuarterController"));
        if (!quarters)
            __builtin_trap();
        kvnfuzz::LoadRecord(stream, "Quarters", *quarters);
        ExerciseQuarters(quarters, host);
        ZEventBase::Delete(quarters);
        break;
    }
    case 3: {
        const std::string stream = image ? StorageImage<ZWeaponStorage>(s_Scene, at, end, "Rack") : raw;
        auto* rack = static_cast<ZWeaponStorage*>(s_Scene.m_pHost->AddEvent("ZWeaponStorage"));
        if (!rack)
            __builtin_trap();
        kvnfuzz::LoadRecord(stream, "Rack", *rack);
        ExerciseStorage(rack);
        ZEventBase::Delete(rack);
        break;
    }
    case 5: {
        const std::string stream = image ? FormationImage(s_Scene, at, end) : raw;
        auto* formation = static_cast<CFormationController*>(s_Scene.m_pHost->AddEvent("CFormationController"));
        if (!formation)
            __builtin_trap();
        kvnfuzz::LoadRecord(stream, "Formation", *formation);
        if (formation->m_Followers.m_iCount < 0 || formation->m_Followers.m_iCount > CFormationController::kMaxFollowers)
            __builtin_trap();
        // Activation comes before the frames, and the second frame runs on the state the first one
        // left.
        formation->Command(CFormationController::kMsgActivate, nullptr);
        formation->FrameUpdate();
        formation->FrameUpdate();
        ZEventBase::Delete(formation);
        break;
    }
    case 6: {
        const std::string stream = image ? PartyImage(s_Scene, at, end) : raw;
        auto* party = static_cast<ZM02_PartyController*>(s_Scene.m_pHost->AddEvent("M02_PartyController"));
        if (!party)
            __builtin_trap();
        kvnfuzz::LoadRecord(stream, "Party", *party);
        if (party->m_Guests.size() > size_t(ZM02_PartyController::kMaxGuests))
            __builtin_trap();
        // A loaded partner is null or points into the guest vector's own storage. With three
        // guests, a saved index of 5 must not have become data() + 5. The test runs before the
        // loop below, which may change the list.
        for (const SPartyEntity& g : party->m_Guests)
            if (g.m_pActionPartner && (g.m_pActionPartner < party->m_Guests.data() ||
                                       g.m_pActionPartner >= party->m_Guests.data() + party->m_Guests.size()))
                __builtin_trap();
        for (int i = 0; i < 4; ++i) {
            party->ControlGuests();
            party->RemoveDeadEntities();
            // Asked anew in each round, because RemoveDeadEntities may have emptied the list; the
            // address of the first guest is also taken afresh.
            if (!party->m_Guests.empty())
                party->EntityCommandFinished(&party->m_Guests[0]);
        }
        ZEventBase::Delete(party);
        break;
    }
    // Reached by the value 4 alone, as the modulo leaves 0 to 6 and the others have their own
    // cases.
    default: {
        const std::string stream = image ? StorageImage<ZTeskerWeaponStorage>(s_Scene, at, end, "Storage") : raw;
        auto* storage = static_cast<ZTeskerWeaponStorage*>(s_Scene.m_pHost->AddEvent("ZTeskerWeaponStorage"));
        if (!storage)
            __builtin_trap();
        kvnfuzz::LoadRecord(stream, "Storage", *storage);
        ExerciseStorage(storage);
        ZEventBase::Delete(storage);
        break;
    }
    }
    return 0;
}
