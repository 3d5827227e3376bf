/*
 * Moves guests through a cycle: growing needs choose an action for an idle guest, the action
 * reserves a spot and sends a message, and the finished report frees the spot and makes the guest
 * idle again. A spot's type bit doubles as the command of the guest using it, which ties search,
 * reservation and finish together. Spots and partners point straight into m_Guests, so the vector
 * must not grow or be reordered while they are set; a load swaps in new vectors and rebuilds the
 * pointers from indices. FrameUpdate drives needs, control and cleanup by countdown timers after a
 * start delay, and Command takes in the reports.
 */
#include "game/actors/M02_PartyController.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tk3actor.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

const ZRoutineRegistration<ZM02_PartyController> s_PartyRegistration(
    "ZGEOM_M02_PartyController", "M02_PartyController", "ZGEOM", ZEventBase::kFrameUpdate | ZEventBase::kCommand);

using RTP::kMember;
using PC = ZM02_PartyController;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

ZMessageResolver s_msgPartyInit("evM02_PartyController_Init");
ZMessageResolver s_msgWalkToParty("evM02_WalkToParty");
ZMessageResolver s_msgDrink("evM02_PartyDrink");
ZMessageResolver s_msgIdleStand("evM02_Party_IdleStand");
ZMessageResolver s_msgIdleSit("evM02_Party_IdleSit");
ZMessageResolver s_msgIdleSmoke("evM02_Party_IdleSmoke");
ZMessageResolver s_msgToilet("evM02_Party_Toilet");
ZMessageResolver s_msgLapdance("evM02_Party_Lapdance");
ZMessageResolver s_msgTalk("evM02_Party_Talk");
ZMessageResolver s_msgTalkIdle("evM02_Party_TalkIdle");
ZMessageResolver s_msgSlapGirl("evM02_Party_SlapGirl");
ZMessageResolver s_msgDrunken("evM02_Party_ChangeToDrunken");
ZMessageResolver s_msgTalkToTesker("evM02_Party_TalkToTesker");
ZMessageResolver s_msgFight("evM02_Party_Fight");
ZMessageResolver s_msgActionFinished("evM02_ActionFinished");

// The entries are chained back to front: each one points to the entry defined before it, and Info
// starts at s_PcL1. A new entry has to be linked into this chain or it is not reached. The timers
// go to the save stream, the lists and refs to the scene stream; guests and spots are not
// properties and are written by PostSave.
const RTP::ZPropertyBase s_PcStart = {nullptr, nullptr, kSave, kMember<&PC::m_fStartDelay>};
const RTP::ZPropertyBase s_PcCleanup = {&s_PcStart, nullptr, kSave, kMember<&PC::m_fCleanupTimer>};
const RTP::ZPropertyBase s_PcControl = {&s_PcCleanup, nullptr, kSave, kMember<&PC::m_fControlTimer>};
const RTP::ZPropertyBase s_PcSpare = {&s_PcControl, nullptr, kSave, kMember<&PC::m_fSpareTimer>};
const RTP::ZPropertyBase s_PcNeeds = {&s_PcSpare, nullptr, kSave, kMember<&PC::m_fNeedsTimer>};
const RTP::ZPropertyBase s_PcEntrance = {&s_PcNeeds, nullptr, kScene, kMember<&PC::m_rPartyEntrance>};
const RTP::ZPropertyBase s_PcExit = {&s_PcEntrance, nullptr, kScene, kMember<&PC::m_rPierExit>};
const RTP::ZPropertyBase s_PcPierCounter = {&s_PcExit, nullptr, kScene, kMember<&PC::m_rPierBarCounter>};
const RTP::ZPropertyBase s_PcPierBar = {&s_PcPierCounter, nullptr, kScene, kMember<&PC::m_rPierBar>};
const RTP::ZPropertyBase s_PcBarCounter = {&s_PcPierBar, nullptr, kScene, kMember<&PC::m_rPartyBarCounter>};
const RTP::ZPropertyBase s_PcBar = {&s_PcBarCounter, nullptr, kScene, kMember<&PC::m_rPartyBar>};
const RTP::ZPropertyBase s_PcL14 = {&s_PcBar, nullptr, kScene, kMember<&PC::m_List14>};
const RTP::ZPropertyBase s_PcL13 = {&s_PcL14, nullptr, kScene, kMember<&PC::m_List13>};
const RTP::ZPropertyBase s_PcL12 = {&s_PcL13, nullptr, kScene, kMember<&PC::m_List12>};
const RTP::ZPropertyBase s_PcL11 = {&s_PcL12, nullptr, kScene, kMember<&PC::m_List11>};
const RTP::ZPropertyBase s_PcL10 = {&s_PcL11, nullptr, kScene, kMember<&PC::m_List10>};
const RTP::ZPropertyBase s_PcL9 = {&s_PcL10, nullptr, kScene, kMember<&PC::m_List9>};
const RTP::ZPropertyBase s_PcL8 = {&s_PcL9, nullptr, kScene, kMember<&PC::m_List8>};
const RTP::ZPropertyBase s_PcL7 = {&s_PcL8, nullptr, kScene, kMember<&PC::m_List7>};
const RTP::ZPropertyBase s_PcL6 = {&s_PcL7, nullptr, kScene, kMember<&PC::m_List6>};
const RTP::ZPropertyBase s_PcL5 = {&s_PcL6, nullptr, kScene, kMember<&PC::m_List5>};
const RTP::ZPropertyBase s_PcL4 = {&s_PcL5, nullptr, kScene, kMember<&PC::m_List4>};
const RTP::ZPropertyBase s_PcL3 = {&s_PcL4, nullptr, kScene, kMember<&PC::m_List3>};
const RTP::ZPropertyBase s_PcL2 = {&s_PcL3, nullptr, kScene, kMember<&PC::m_List2>};
const RTP::ZPropertyBase s_PcL1 = {&s_PcL2, nullptr, kScene, kMember<&PC::m_List1>};

bool PartySaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// The cast to the input stream holds only while loading, so the saving test must come first.
bool PartyStreamFailed(ISerializerStream& stream)
{
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

// Refs are held in 64 bits here but pass through ZGEOMREF as unsigned long. The same call serves
// both directions: when saving, ref gets back the value it had in that narrower form.
void PartyRef(ISerializerStream& stream, const char* name, uint64_t& ref)
{
    ZGEOMREF value(static_cast<unsigned long>(ref));
    if (stream.IsSaving())
        RTP::Exchanger<ZGEOMREF>::Save(stream, name, value);
    else
        RTP::Exchanger<ZGEOMREF>::Load(stream, name, value);
    ref = static_cast<unsigned long>(value);
}

// Zero and refs with any of the upper 32 bits set give null instead of being cut down to some
// other object's ref.
ZGEOM* PartyGeom(uint64_t ref)
{
    return ref && !(ref >> 32) ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

// Needs start at 0 and press from 1.0 on; they may run past 1 while no spot is free, or drop below
// 0 when a finished action subtracts from them.
bool Pressing(float need)
{
    return need >= 1.0f;
}

// Kind 4 may also idle at a kPost spot, which is where the first flirt branch of ControlGuests
// looks for it.
int32_t IdleTypes(int kind)
{
    if (kind == 4)
        return PC::kStand | PC::kTalkSpot | PC::kSeat | PC::kSeat2 | PC::kPost;
    if (kind == 2)
        return PC::kStand | PC::kTalkSpot | PC::kSeat | PC::kSeat2;
    return PC::kStand | PC::kSeat;
}

int32_t ToiletTypes(int kind)
{
    return kind == 2 ? PC::kToilet | PC::kToilet2 : PC::kToilet;
}

int32_t TalkTypes(int kind)
{
    return kind == 2 ? PC::kStand | PC::kTalkSpot : PC::kStand;
}

}  // namespace

const RTP::ZPropertyInfo ZM02_PartyController::Info = {&s_PcL1, &ZBaseConRout::Info, "ZM02_PartyController"};

ZM02_PartyController::ZM02_PartyController() = default;

ZGEOM* ZM02_PartyController::ActorGeom(const SPartyEntity* guest) const
{
    return guest ? PartyGeom(guest->m_rActor) : nullptr;
}

// Rebuilds both arrays from the scene lists. The reserve pointers are all null at this point, so
// the vectors may still grow here.
void ZM02_PartyController::Init()
{
    m_Guests.clear();
    m_Spots.clear();
    auto guests = [&](const REFTAB& list, int kind, int command) {
        for (int i = 0; i < list.Count() && int(m_Guests.size()) < kMaxGuests; ++i) {
            SPartyEntity g;
            g.m_rActor = list.GetRefNr(i);
            g.m_iKind = kind;
            g.m_eCommand = command;
            m_Guests.push_back(g);
        }
    };
    // The order of these calls is the order of service, since the searches take the first idle
    // guest: kind 4 from m_List1 comes before the guests who start on the pier.
    guests(m_List1, 4, kIdleParty);
    guests(m_List4, 1, kIdlePier);
    guests(m_List9, 2, kIdlePier);
    guests(m_List5, 1, kIdleParty);
    guests(m_List10, 2, kIdleParty);
    auto spot = [&](uint64_t ref, int type) {
        if (int(m_Spots.size()) < kMaxSpots)
            m_Spots.push_back({ref, type, nullptr});
    };
    auto spots = [&](const REFTAB& list, int type) {
        for (int i = 0; i < list.Count(); ++i)
            spot(list.GetRefNr(i), type);
    };
    spots(m_List11, kSeat2);
    spots(m_List12, kToilet2);
    spots(m_List13, kTalkSpot);
    spots(m_List2, kSmoke);
    spots(m_List6, kSeat);
    spots(m_List7, kToilet);
    spots(m_List8, kStand);
    spots(m_List14, kLapDance);
    spots(m_List3, kPost);
    // The single spots come last, so lists that already fill kMaxSpots leave no room for the bars
    // and the exit.
    spot(m_rPartyBar, kPartyBar);
    spot(m_rPierBar, kPierBar);
    spot(m_rPierExit, kPierExit);
    spot(m_rPartyEntrance, kPartyEntrance);
    if (int(m_Guests.size()) >= kMaxGuests || int(m_Spots.size()) >= kMaxSpots)
        SDL_Log("party: %d guests and %d spots at most", kMaxGuests, kMaxSpots);
}

// ---- saved state ---------------------------------------------------------------------------

void ZM02_PartyController::PostSave(ISerializerStream& stream)
{
    ZBaseConRout::PostSave(stream);
    if (!PartySaveGame(stream))
        return;
    // Pointers are saved as positions in m_Guests, with -1 for none. The indices must be renewed
    // before the first partner is written, because a partner may stand later in the list.
    for (size_t i = 0; i < m_Guests.size(); ++i)
        m_Guests[i].m_iIndex = int32_t(i);
    auto indexOf = [](const SPartyEntity* g) { return g ? g->m_iIndex : -1; };
    int32_t guests = int32_t(m_Guests.size()), spots = int32_t(m_Spots.size());
    // PostLoad reads the fields in exactly this order, including the six needs that share one
    // name; a change here has to be made there too.
    stream.Exchange("iGuests", guests);
    for (SPartyEntity& g : m_Guests) {
        PartyRef(stream, "rActor", g.m_rActor);
        int32_t partner = indexOf(g.m_pActionPartner);
        stream.Exchange("iKind", g.m_iKind);
        stream.Exchange("eCommand", g.m_eCommand);
        stream.Exchange("pActionPartner", partner);
        for (float* need : {&g.m_fDrink, &g.m_fSmoke, &g.m_fToilet, &g.m_fFlirt, &g.m_fFifth, &g.m_fTalk})
            stream.Exchange("fNeed", *need);
        stream.Exchange("iDrinksUntilDrunk", g.m_iDrinksUntilDrunk);
    }
    stream.Exchange("iSpots", spots);
    for (SPartyWaypoint& w : m_Spots) {
        int32_t user = indexOf(w.m_pUsedBy);
        PartyRef(stream, "rGeom", w.m_rGeom);
        stream.Exchange("iType", w.m_iType);
        stream.Exchange("pUsedBy", user);
    }
}

bool ZM02_PartyController::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // Done for any stream content, before the savegame test. NaN and infinity become 0 and values
    // above 3 become 3, so 7.5 turns into 3; a negative value stays and simply fires at the next
    // update.
    for (float* t : {&m_fNeedsTimer, &m_fSpareTimer, &m_fControlTimer, &m_fCleanupTimer, &m_fStartDelay})
        if (!std::isfinite(*t) || *t > 3.0f)
            *t = std::isfinite(*t) && *t > 3.0f ? 3.0f : 0.0f;
    if (!PartySaveGame(stream))
        return ok;
    int32_t guests = 0;
    stream.Exchange("iGuests", guests);
    // The count is bounded before it sizes the vectors, so a damaged save cannot ask for a huge
    // allocation.
    if (guests < 0 || guests > kMaxGuests) {
        SDL_Log("party: saved guest count %d refused, left as it started", int(guests));
        return ok;
    }
    // Everything is read into local vectors first. Each early return below therefore leaves the
    // guests and spots that were there before the load untouched.
    std::vector<SPartyEntity> loaded(static_cast<size_t>(guests));
    std::vector<int32_t> partners(size_t(guests), -1);
    for (int i = 0; i < guests; ++i) {
        SPartyEntity& g = loaded[size_t(i)];
        PartyRef(stream, "rActor", g.m_rActor);
        stream.Exchange("iKind", g.m_iKind);
        stream.Exchange("eCommand", g.m_eCommand);
        stream.Exchange("pActionPartner", partners[size_t(i)]);
        for (float* need : {&g.m_fDrink, &g.m_fSmoke, &g.m_fToilet, &g.m_fFlirt, &g.m_fFifth, &g.m_fTalk})
            stream.Exchange("fNeed", *need);
        stream.Exchange("iDrinksUntilDrunk", g.m_iDrinksUntilDrunk);
    }
    int32_t spots = 0;
    stream.Exchange("iSpots", spots);
    if (PartyStreamFailed(stream) || spots < 0 || spots > kMaxSpots) {
        SDL_Log("party: saved party state damaged (%d spots), left as it started", int(spots));
        return ok;
    }
    std::vector<SPartyWaypoint> places(static_cast<size_t>(spots));
    std::vector<int32_t> users(size_t(spots), -1);
    for (int i = 0; i < spots; ++i) {
        PartyRef(stream, "rGeom", places[size_t(i)].m_rGeom);
        stream.Exchange("iType", places[size_t(i)].m_iType);
        stream.Exchange("pUsedBy", users[size_t(i)]);
    }
    if (PartyStreamFailed(stream)) {
        SDL_Log("party: saved party state cut short, left as it started");
        return ok;
    }
    // The swap must precede the pointer rebuild, because pointer() hands out addresses inside
    // m_Guests.
    m_Guests.swap(loaded);
    m_Spots.swap(places);
    bool refused = false;
    // Turns a saved index back into a pointer. With 5 guests, 0 to 4 are accepted, -1 means none,
    // and 5 or -2 is taken as none and reported once after the loops.
    auto pointer = [&](int32_t index) -> SPartyEntity* {
        if (index == -1)
            return nullptr;
        if (index < 0 || index >= guests) {
            refused = true;
            return nullptr;
        }
        return &m_Guests[size_t(index)];
    };
    for (int i = 0; i < guests; ++i)
        m_Guests[size_t(i)].m_pActionPartner = pointer(partners[size_t(i)]);
    for (int i = 0; i < spots; ++i)
        m_Spots[size_t(i)].m_pUsedBy = pointer(users[size_t(i)]);
    if (refused)
        SDL_Log("party: saved partner or user index outside the %d guests, taken as none", int(guests));
    return ok;
}

// ---- searches ------------------------------------------------------------------------------

SPartyEntity* ZM02_PartyController::GetEntityByRef(uint64_t ref)
{
    // Dropped guests keep their entry with a ref of 0, so a ref of 0 must not match.
    for (SPartyEntity& g : m_Guests)
        if (ref && g.m_rActor == ref)
            return &g;
    return nullptr;
}

SPartyWaypoint* ZM02_PartyController::GetWaypointByRef(uint64_t ref)
{
    for (SPartyWaypoint& w : m_Spots)
        if (w.m_rGeom == ref)
            return &w;
    return nullptr;
}

// A null guest returns null; without that test it would match the first free spot, whose user is
// null as well.
SPartyWaypoint* ZM02_PartyController::GetWaypointByUser(const SPartyEntity* guest)
{
    for (SPartyWaypoint& w : m_Spots)
        if (guest && w.m_pUsedBy == guest)
            return &w;
    return nullptr;
}

// Goes by the command bits alone, so it can return a dropped guest whose ref is 0; the caller has
// to check.
SPartyEntity* ZM02_PartyController::GetEntityByAction(int32_t bits)
{
    for (SPartyEntity& g : m_Guests)
        if (g.m_eCommand & bits)
            return &g;
    return nullptr;
}

SPartyWaypoint* ZM02_PartyController::GetCustomWaypoint(int32_t types, SPartyEntity* guest, int32_t userKinds,
                                                        bool random)
{
    const int n = int(m_Spots.size());
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // Shuffling is for searches without a guest. With a guest the nearest spot wins and the order
    // matters only for ties.
    if (!guest && random && g_pSysInterface) {
        // Draw an index among those left until all are drawn.
        for (int i = 0; i < n; ++i) {
            // With 5 spots and i = 2, three are left; a draw of 7 gives 7 % 3 = 1, so k = 3 and
            // entries 2 and 3 change places. The unsigned cast keeps the remainder from going
            // negative.
            const int left = n - i;
            const int r = g_pSysInterface->Rand(__FILE__, __LINE__);
            const int k = i + int(unsigned(r) % unsigned(left));
            std::swap(order[size_t(i)], order[size_t(k)]);
        }
    }
    ZGEOM* geom = ActorGeom(guest);
    ZTK3Actor* actor = geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
    float from[3] = {};
    if (actor)
        actor->GetVisionPos(from);
    SPartyWaypoint* best = nullptr;
    float nearest = kStartValue;
    for (int i : order) {
        SPartyWaypoint& w = m_Spots[size_t(i)];
        if (!(w.m_iType & types))
            continue;
        // For held spots the user's command must still contain the spot's type. A guest who has
        // been called away to a talk or a dance can still hold its old spot, and this test keeps
        // it from being picked a second time.
        if (userKinds == 0) {
            if (w.m_pUsedBy)
                continue;
        } else if (!w.m_pUsedBy || !(w.m_pUsedBy->m_iKind & userKinds) || !(w.m_pUsedBy->m_eCommand & w.m_iType)) {
            continue;
        }
        // Without an actor to measure from, the first match in the order is the answer. This also
        // covers a guest whose ref does not resolve.
        if (!actor)
            return &w;
        // A spot whose object is not found is measured as if it stood at the origin.
        ZGEOM* at = PartyGeom(w.m_rGeom);
        float p[3] = {};
        if (at)
            at->GetRootPoint(p);
        const float d = std::sqrt((p[0] - from[0]) * (p[0] - from[0]) + (p[1] - from[1]) * (p[1] - from[1]) +
                                  (p[2] - from[2]) * (p[2] - from[2]));
        // The strict comparison keeps the earlier spot when two are equally far.
        if (d < nearest) {
            nearest = d;
            best = &w;
        }
    }
    return best;
}

// Returns the action code that ControlGuests switches on: 1 drink, 2 toilet, 3 smoke, 4 flirt, 5
// fifth need, 6 talk, 7 idle, 8 leave the pier, 0 wait. The tests run in order of priority, so the
// first pressing need wins however large a later one is.
int ZM02_PartyController::GetEntityNeed(SPartyEntity* g, bool spotTest)
{
    // With spotTest a need that has no free spot is passed over, so the guest can turn to a lesser
    // need instead of getting stuck on it.
    auto freeSpot = [&](int32_t types) { return !spotTest || GetCustomWaypoint(types, nullptr, 0, false) != nullptr; };
    if (!g || (g->m_iKind != 1 && g->m_iKind != 2 && g->m_iKind != 4))
        return 7;
    if (g->m_iKind == 4) {
        if (Pressing(g->m_fDrink) && freeSpot(kPartyBar))
            return 1;
        if (Pressing(g->m_fSmoke) && freeSpot(kSmoke))
            return 3;
        return Pressing(g->m_fTalk) ? 6 : 7;
    }
    if (!IsGuestOnPier(*g)) {
        if (Pressing(g->m_fDrink) && freeSpot(kPartyBar))
            return 1;
        if (Pressing(g->m_fToilet) && freeSpot(ToiletTypes(g->m_iKind)))
            return 2;
        if (Pressing(g->m_fSmoke) && freeSpot(kSmoke))
            return 3;
        if (Pressing(g->m_fFlirt))
            return 4;
        if (Pressing(g->m_fTalk))
            return 6;
        if (Pressing(g->m_fFifth))
            return 5;
        return 7;
    }
    // On the pier only a drink can delay the walk to the party. The exit is a spot like the
    // others, so while one guest holds it the next gets 0 and waits.
    if (Pressing(g->m_fDrink) && freeSpot(kPierBar))
        return 1;
    return freeSpot(kPierExit) ? 8 : 0;
}

// One call is one half-second step. From 0, a drink presses after about 125 steps, roughly a
// minute (200 steps for kind 4), and a talk after about 20 steps, roughly ten seconds. Needs also
// grow while a guest is busy.
void ZM02_PartyController::UpdateEntityNeeds()
{
    for (SPartyEntity& g : m_Guests) {
        g.m_fDrink += g.m_iKind == 4 ? 0.005f : 0.008f;
        g.m_fSmoke += 0.003f;
        if (g.m_iKind == 1 || g.m_iKind == 2) {
            g.m_fToilet += 0.001f;
            g.m_fFlirt += 0.0005f;
            g.m_fFifth += 0.0005f;
            g.m_fTalk += 0.05f;
        }
    }
}

// ---- actions -------------------------------------------------------------------------------

void ZM02_PartyController::Send(const SPartyEntity* guest, unsigned short id, const uint64_t* words)
{
    // Nothing is sent to a dropped guest, whose ref is 0, or while the controller has no geom.
    if (m_pGeom && guest && guest->m_rActor)
        m_pGeom->SendCommand(static_cast<unsigned long>(guest->m_rActor), id, const_cast<uint64_t*>(words));
}

// Setting the command to the spot's type takes the guest out of the idle search and tells
// EntityCommandFinished later which need was met. With a null spot nothing changes and the guest
// stays idle.
void ZM02_PartyController::LockWaypointForEntity(SPartyWaypoint* spot, SPartyEntity* guest)
{
    if (!spot || !guest)
        return;
    guest->m_eCommand = spot->m_iType;
    spot->m_pUsedBy = guest;
}

// The guest becomes the user even when the partner held the spot until now, so callers must read
// the partner from m_pUsedBy before this call.
void ZM02_PartyController::LockWaypointForEntityCouple(SPartyWaypoint* spot, SPartyEntity* guest,
                                                       SPartyEntity* partner)
{
    if (!spot || !guest || !partner)
        return;
    guest->m_eCommand = partner->m_eCommand = spot->m_iType;
    spot->m_pUsedBy = guest;
    guest->m_pActionPartner = partner;
    partner->m_pActionPartner = guest;
}

void ZM02_PartyController::UnlockWaypoint(SPartyWaypoint* spot)
{
    if (spot)
        spot->m_pUsedBy = nullptr;
}

// Clears the pair links on both sides but leaves the partner's command alone; the partner stays in
// its action until its own report arrives. The partner's link is cleared only if it still points
// back here.
void ZM02_PartyController::UnlockCurrentEntityWaypoint(SPartyEntity* guest)
{
    if (!guest)
        return;
    if (SPartyEntity* partner = guest->m_pActionPartner) {
        if (partner->m_pActionPartner == guest)
            partner->m_pActionPartner = nullptr;
        guest->m_pActionPartner = nullptr;
    }
    UnlockWaypoint(GetWaypointByUser(guest));
}

// Puts the guest at a standing spot where the held-spot search of another guest's talk can find
// it. The need is set to 0 so that it does not press again at once. If no spot is free the message
// still goes out, with 0 as the place.
void ZM02_PartyController::WaitForTalk(SPartyEntity* g)
{
    SPartyWaypoint* spot = GetCustomWaypoint(TalkTypes(g->m_iKind), g, 0, false);
    Reserve(spot, g);
    g->m_fTalk = 0.0f;
    const uint64_t words[1] = {spot ? spot->m_rGeom : 0};
    Send(g, s_msgTalkIdle.Id(), words);
}

// Serves one idle guest per call. Actions reserve before they send, so the guest's command is
// already set should a report come back.
void ZM02_PartyController::ControlGuests()
{
    SPartyEntity* g = GetEntityByAction(kIdleParty | kIdlePier);
    if (!g)
        return;
    if (!g->m_rActor) {
        // A dropped guest holds no place in the queue: look past it.
        g = nullptr;
        for (SPartyEntity& e : m_Guests)
            if ((e.m_eCommand & (kIdleParty | kIdlePier)) && e.m_rActor) {
                g = &e;
                break;
            }
        if (!g)
            return;
    }
    int code = GetEntityNeed(g, true);
    // The first idle guest is waiting for the pier exit. An idle guest at the party is served
    // instead, so that a queue on the pier does not hold up everyone behind it.
    if (code == 0) {
        g = nullptr;
        for (SPartyEntity& e : m_Guests)
            if ((e.m_eCommand & kIdleParty) && e.m_rActor) {
                g = &e;
                break;
            }
        if (!g)
            return;
        code = GetEntityNeed(g, true);
    }
    // FrameUpdate has just set this timer to 0.5; setting it to 0 makes the next frame call again.
    // Idle guests are thus handled one per frame, and the half-second pause applies only when no
    // guest could be served.
    m_fControlTimer = 0.0f;
    const bool pier = IsGuestOnPier(*g);
    switch (code) {
    case 1: {
        SPartyWaypoint* bar = GetCustomWaypoint(pier ? kPierBar : kPartyBar, g, 0, false);
        if (!bar)
            return;
        Reserve(bar, g);
        // The words are the pier flag, the bar and the two counters, of which the one not in use
        // is 0.
        const uint64_t words[4] = {pier ? 1u : 0u, bar->m_rGeom, pier ? uint64_t(m_rPierBarCounter) : 0,
                                   pier ? 0 : uint64_t(m_rPartyBarCounter)};
        Send(g, s_msgDrink.Id(), words);
        return;
    }
    case 2: {
        SPartyWaypoint* toilet = GetCustomWaypoint(ToiletTypes(g->m_iKind), g, 0, false);
        if (!toilet)
            return;
        Reserve(toilet, g);
        const uint64_t words[1] = {toilet->m_rGeom};
        Send(g, s_msgToilet.Id(), words);
        return;
    }
    case 3: {
        SPartyWaypoint* smoke = GetCustomWaypoint(kSmoke, g, 0, false);
        if (!smoke)
            return;
        Reserve(smoke, g);
        const uint64_t words[1] = {smoke->m_rGeom};
        Send(g, s_msgIdleSmoke.Id(), words);
        return;
    }
    case 4: {
        // Without the system interface r is 1, which skips the first branch.
        const float r = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 1.0f;
        SPartyWaypoint* post = r < 0.3f ? GetCustomWaypoint(kPost, nullptr, 4, true) : nullptr;
        if (post) {
            // A spot found with user kinds 4 has a user, so the pointer is not null. It is read
            // before the lock, which overwrites it with g.
            SPartyEntity* hostess = post->m_pUsedBy;
            LockWaypointForEntityCouple(post, g, hostess);
            const uint64_t words[1] = {hostess->m_rActor};
            Send(g, s_msgSlapGirl.Id(), words);
            Send(hostess, s_msgSlapGirl.Id(), words);
            return;
        }
        // Seats are left out: a kind 4 guest who is sitting is not asked.
        const int32_t standing = kStand | kSmoke | kPost | (g->m_iKind == 2 ? kTalkSpot : 0);
        SPartyWaypoint* at = GetCustomWaypoint(standing, g, 4, false);
        SPartyWaypoint* place = GetCustomWaypoint(kLapDance, nullptr, 0, true);
        if (at && place) {
            SPartyEntity* hostess = at->m_pUsedBy;
            // The dance place goes to g, while the partner remains the user of the spot it came
            // from until it finishes. Its command is now kLapDance, so that old spot no longer
            // offers it to others.
            LockWaypointForEntityCouple(place, g, hostess);
            const uint64_t words[2] = {place->m_rGeom, hostess->m_rActor};
            Send(g, s_msgLapdance.Id(), words);
            Send(hostess, s_msgLapdance.Id(), words);
            return;
        }
        // Nobody was available. Lowering the need, for example from 1.2 to 0.7, lets other needs
        // have a turn before the next try.
        g->m_fFlirt -= 0.5f;
        WaitForTalk(g);
        return;
    }
    case 6: {
        SPartyWaypoint* spot = GetCustomWaypoint(TalkTypes(g->m_iKind), g, 1 | 2 | 4, false);
        if (spot && spot->m_pUsedBy != g) {
            SPartyEntity* partner = spot->m_pUsedBy;
            LockWaypointForEntityCouple(spot, g, partner);
            // Replaces the spot type that the lock has just stored. With kTalking the finish step
            // resets the talk need, and neither of the two matches the spot's type in another
            // guest's search.
            partner->m_eCommand = g->m_eCommand = kTalking;
            uint64_t words[2] = {partner->m_rActor, partner->m_iKind == 4 ? 1u : 0u};
            Send(g, s_msgTalk.Id(), words);
            // The partner who was already standing there gets 0 in place of a ref; the second word
            // stays the same for both.
            words[0] = 0;
            Send(partner, s_msgTalk.Id(), words);
            return;
        }
        WaitForTalk(g);
        return;
    }
    case 7: {
        // Passing no guest makes the choice random; with g the nearest spot would be taken again
        // and again.
        SPartyWaypoint* spot = GetCustomWaypoint(IdleTypes(g->m_iKind), nullptr, 0, true);
        if (!spot)
            return;
        Reserve(spot, g);
        const uint64_t words[1] = {spot->m_rGeom};
        Send(g, (spot->m_iType & (kSeat | kSeat2)) ? s_msgIdleSit.Id() : s_msgIdleStand.Id(), words);
        return;
    }
    case 8: {
        SPartyWaypoint* exit = GetCustomWaypoint(kPierExit, nullptr, 0, false);
        if (!exit)
            return;
        // The command becomes kPierExit, which no longer counts as being on the pier, so finishing
        // the walk makes the guest idle at the party.
        Reserve(exit, g);
        const uint64_t words[2] = {m_rPierExit, m_rPartyEntrance};
        Send(g, s_msgWalkToParty.Id(), words);
        return;
    }
    default:
        return;
    }
}

// Frees the spot and the pair links, settles the needs by the command that ended, then makes the
// guest idle. The command must be kept until the switch has read it.
void ZM02_PartyController::EntityCommandFinished(SPartyEntity* g)
{
    if (!g)
        return;
    UnlockCurrentEntityWaypoint(g);
    const int32_t old = g->m_eCommand;
    switch (old) {
    case kPierBar:
    case kPartyBar:
        g->m_fDrink = 0.0f;
        g->m_fToilet += 0.1f;
        // Drinking feeds the other needs: from 0, two drinks bring the flirt need to 1.2, enough
        // to press.
        g->m_fFlirt += 0.6f;
        // The counter starts at 3 and stops at 0, so the message goes out once, after the third
        // drink.
        if (g->m_iDrinksUntilDrunk > 0 && --g->m_iDrinksUntilDrunk == 0)
            Send(g, s_msgDrunken.Id(), nullptr);
        break;
    case kSmoke:
        g->m_fSmoke = 0.0f;
        break;
    case kPost:
    case kLapDance:
        // Once the drink counter is at 0 the need restarts at 0.5, and a single drink more lifts
        // it to 1.1.
        g->m_fFlirt = g->m_iDrinksUntilDrunk > 0 ? 0.0f : 0.5f;
        g->m_fFifth -= 0.5f;
        break;
    case kToilet:
    case kToilet2:
        g->m_fToilet = 0.0f;
        g->m_fDrink += 0.1f;
        break;
    case kTalking:
        g->m_fTalk = 0.0f;
        break;
    case kFifth:
        g->m_fFifth = 0.0f;
        break;
    default:
        break;
    }
    // Only guests from the pier bar, or still idle on the pier, go back to being idle there; all
    // others, including those who finished the walk, are idle at the party.
    g->m_eCommand = (old & (kIdlePier | kPierBar)) ? kIdlePier : kIdleParty;
}

// A ref that no longer resolves, or resolves to something other than a ZTK3Actor, counts as dead.
bool ZM02_PartyController::IsEntityDead(const SPartyEntity& g)
{
    ZGEOM* geom = PartyGeom(g.m_rActor);
    return !geom || !geom->IsA<ZTK3Actor>() || static_cast<ZTK3Actor*>(geom)->IsDead();
}

void ZM02_PartyController::RemoveDeadEntities()
{
    // Spots are freed first, while the users' refs can still be examined. A user whose ref is
    // already 0 counts as dead too.
    for (SPartyWaypoint& w : m_Spots)
        if (w.m_pUsedBy && IsEntityDead(*w.m_pUsedBy))
            w.m_pUsedBy = nullptr;
    for (SPartyEntity& g : m_Guests) {
        if (!g.m_rActor || !IsEntityDead(g))
            continue;
        // The survivor's action is ended as if it had reported, since it was meant for two. Both
        // links are cut first so that the finish step does not reach back to the dead guest.
        if (SPartyEntity* partner = g.m_pActionPartner) {
            partner->m_pActionPartner = nullptr;
            g.m_pActionPartner = nullptr;
            EntityCommandFinished(partner);
        }
        // The entry stays in the vector with a ref of 0; erasing it would shift the guests behind
        // it and break the pointers to them.
        g.m_rActor = 0;
        g.m_pActionPartner = nullptr;
    }
}

// ---- frame and commands --------------------------------------------------------------------

void ZM02_PartyController::FrameUpdate()
{
    // Without the system interface no time passes, so the countdowns stand still.
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // Until the delay has run out no needs grow and no guest is served. The frame in which it ends
    // sends the init message to the guests and does nothing else. The delay is saved, so a game
    // saved after that point does not send it again.
    if (m_fStartDelay > 0.0f) {
        m_fStartDelay -= dt;
        if (m_fStartDelay > 0.0f)
            return;
        m_fStartDelay = 0.0f;
        const uint64_t own = m_pGeom ? m_pGeom->GetRef() : 0;
        for (const SPartyEntity& g : m_Guests) {
            const uint64_t words[2] = {g.m_iKind == 2 ? 1u : 0u, own};
            Send(&g, s_msgPartyInit.Id(), words);
        }
        return;
    }
    // The timer is set anew rather than topped up, so a frame of 2 seconds still makes one step of
    // growth, not four.
    m_fNeedsTimer -= dt;
    if (m_fNeedsTimer <= 0.0f) {
        m_fNeedsTimer = 0.5f;
        UpdateEntityNeeds();
    }
    m_fSpareTimer -= dt;
    if (m_fSpareTimer <= 0.0f)
        m_fSpareTimer = 1.0f;
    m_fControlTimer -= dt;
    if (m_fControlTimer <= 0.0f) {
        // Must be set before the call, because ControlGuests puts the timer to 0 when it wants to
        // run again in the next frame.
        m_fControlTimer = 0.5f;
        ControlGuests();
    }
    m_fCleanupTimer -= dt;
    if (m_fCleanupTimer <= 0.0f) {
        m_fCleanupTimer = 3.0f;
        RemoveDeadEntities();
    }
}

int ZM02_PartyController::Command(unsigned short id, void* data)
{
    // The test for 0 keeps a message id of 0 from matching should the resolver's own id be 0.
    if (id != s_msgActionFinished.Id() || !data || !id)
        return 0;
    uint64_t ref = 0;
    // The data must hold at least eight bytes, the ref of the guest that has finished. Copying
    // them avoids relying on the pointer's alignment. The message counts as handled even if no
    // guest has that ref.
    std::memcpy(&ref, data, sizeof ref);
    if (SPartyEntity* g = GetEntityByRef(ref))
        EntityCommandFinished(g);
    return 1;
}
