// The keycard reader: its level data, the door or call button it controls, the cards it takes
// and what a card does.
#include "game/objects/keycardreader.h"

#include "engine/animphys/collisionbase.h"
#include "engine/events/action.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/osd.h"
#include "game/objects/doorrecords.h"
#include "game/objects/elevatorrecords.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// Lets a reader accept a carried keycard and operate a door or an elevator with it. PostInit2
// settles what is controlled, sets up the action, turns the level's name lists into tables of refs
// and registers the reader with its target; after that, messages come in through Command.
// UseKeycard picks a card and either decides at once or hands it to the player's action, and both
// ways lead to the valid or the invalid operations. For an elevator, m_bWaiting and the frame
// update keep the action hidden until the called car stands here with its doors closed.
const ZRoutineRegistration<CKeycardReader> s_Registration("ZGEOM_KeycardReader", "KeycardReader", "ZGEOM", 16 | 32);

constexpr unsigned short kMsgDoorOpen = 2095;
constexpr const char* kUseText = "AllLevels/Actions/UseKeycard";

ZMessageResolver s_msgUseKeycard("MSG_USEKEYCARD");
ZMessageResolver s_msgValidKCUsed("ValidKCUsed");
ZMessageResolver s_msgInvalidKCUsed("InvalidKCUsed");
ZMessageResolver s_msgDetermineLnkObjLoc("MSG_DETERMINELNKOBJLOC");
ZMessageResolver s_msgDoorClosed("MSG_DOORCLOSED");
ZMessageResolver s_msgElevatorStarted("ElevatorStarted");
ZMessageResolver s_msgElevatorStopped("ElevatorStopped");
ZMessageResolver s_msgValidateKC("ValidateKC");
ZMessageResolver s_msgInvalidateKC("InvalidateKC");
ZMessageResolver s_msgRegisterKeycardReader("MSG_REGISTERKEYCARDREADER");
ZMessageResolver s_msgRequestDoorInfo("RequestDoorInfo");
ZMessageResolver s_msgRequestElevatorInfo("RequestElevatorInfo");
ZMessageResolver s_msgDoorOpen("dooropen");

using RTP::kEnum;
using RTP::kMember;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;
using R = CKeycardReader;

// The items here and the properties below are linked backwards: an entry points to the one defined
// before it, and the info takes the last one defined. This chain runs eElevator, eDoor, null.
const ZEnumItem kTypes[] = {{nullptr, eDoor, "eDoor"}, {&kTypes[0], eElevator, "eElevator"}};
const ZEnumInfo s_TypeInfo = {&kTypes[1], "eControlledObjecttype", 4};

const RTP::ZPropertyBase p12 = {nullptr, nullptr, kSave, kEnum<&R::m_eControlledObjectType, s_TypeInfo>};
const RTP::ZPropertyBase p11 = {&p12, nullptr, kScene, kMember<&R::m_bUsePlayerAction>};
const RTP::ZPropertyBase p10 = {&p11, nullptr, kSave, kMember<&R::m_bWaiting>};
// The two tables are saved although they start from the name texts, because ValidateKC and
// InvalidateKC change them during play and the texts do not show that.
const RTP::ZPropertyBase p9 = {&p10, nullptr, kSave, kMember<&R::m_ValidInstances>};
const RTP::ZPropertyBase p8 = {&p9, nullptr, kSave, kMember<&R::m_ValidTemplates>};
const RTP::ZPropertyBase p7 = {&p8, nullptr, kScene, kMember<&R::m_rInvalidSound>};
const RTP::ZPropertyBase p6 = {&p7, nullptr, kScene, kMember<&R::m_rValidSound>};
const RTP::ZPropertyBase p5 = {&p6, nullptr, kScene, kMember<&R::m_msgOperate>};
const RTP::ZPropertyBase p4 = {&p5, nullptr, kScene, kMember<&R::m_sValidInstances>};
const RTP::ZPropertyBase p3 = {&p4, nullptr, kScene, kMember<&R::m_sValidTemplates>};
// Both streams carry this ref: the level may name the target, and a saved game keeps one that
// LookForNearestDoor found.
const RTP::ZPropertyBase p2 = {&p3, nullptr, kScene | kSave, kMember<&R::m_rControlledObject>};
const RTP::ZPropertyBase p1 = {&p2, nullptr, kSave, kMember<&R::m_pAction>};

// Zero is refused first, so a resolver whose own id is 0 cannot match an empty message.
bool Is(unsigned short id, const ZMessageResolver& message)
{
    return id != 0 && id == message.Id();
}

// Messages carry a ref in the pointer argument itself: it is a number to cast back, not an address
// to read from.
uint64_t Value(const void* data)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
}

ZGEOM* GeomOf(uint64_t ref)
{
    return ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

// Calls f with each non-empty "|"-separated piece of `list` (cut at the name bound) until f
// returns false.
template <class F>
void ForEachPiece(const char* list, F&& f)
{
    if (!list)
        return;
    char piece[CKeycardReader::kMaxNameLength + 1];
    while (*list) {
        const char* end = SDL_strchr(list, '|');
        const size_t n = end ? size_t(end - list) : SDL_strlen(list);
        // One byte stays free for the terminator, so a piece of 300 characters is cut to 255. The
        // list still moves on by the full length n; otherwise the cut-off tail would be taken for
        // another piece.
        const size_t kept = n < sizeof piece - 1 ? n : sizeof piece - 1;
        std::memcpy(piece, list, kept);
        piece[kept] = '\0';
        if (kept && !f(piece))
            return;
        list += n;
        if (*list == '|')
            ++list;
    }
}

// Every geom below `group`, depth first.
template <class F>
void Walk(ZGEOM* group, F&& f)
{
    if (!group || !group->IsA<ZGROUP>())
        return;
    // The recursion ends at geoms that are not groups. A child without m_pGeom is passed over
    // together with whatever lies below it.
    for (ZBaseGeom* child = static_cast<ZGROUP*>(group)->m_pFirstChild; child; child = child->Next())
        if (child->m_pGeom) {
            f(child->m_pGeom);
            Walk(child->m_pGeom, f);
        }
}

ZDllSound* SoundModule()
{
    return g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
}

// With a sound module: the interface sound that plays now stops, and `id` plays in its place.
void PlayInterfaceSound(uint32_t id)
{
    ZDllSound* module = SoundModule();
    if (!module)
        return;
    // The current sound stops even when id is 0, so a reader with no sound for this result
    // silences the interface instead.
    if (ZSDOwner* interfaceSounds = g_pGameData ? g_pGameData->m_pAudioOSD : nullptr)
        interfaceSounds->StopCurrentSound();
    if (id)
        module->AddSound2d(int(id));
}

void ShowInfo(const char* key)
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->AddInfo(key, true);
}

void WorldCentre(const ZGEOM* geom, float* out)
{
    // GetCen gives the centre in the geom's own frame and GetRootPoint turns it into root space in
    // place, so the two calls cannot change places.
    geom->m_pBaseGeom->GetCen(out);
    geom->GetRootPoint(out);
}

}  // namespace

const RTP::ZPropertyInfo CKeycardReader::Info = {&p1, &ZBaseConRout::Info, "CKeycardReader"};

void CKeycardReader::ShowAction(bool show)
{
    if (!m_pAction)
        return;
    if (show)
        m_pAction->Show();
    else
        m_pAction->Hide();
}

// The answer is preset to ES_NOTINIT and zeroes, so a missing target, or one that does not reply,
// gives false with the doors reported open and the car elsewhere. The outputs are written on that
// path too, which lets callers pass them uninitialised.
bool CKeycardReader::AskElevator(int32_t& state, bool& closed, bool& here)
{
    SElevatorInfo info{};
    info.m_eState = ES_NOTINIT;
    if (ZGEOM* target = GeomOf(m_rControlledObject))
        m_pGeom->SendCommand(target, s_msgRequestElevatorInfo.Id(), &info);
    state = info.m_eState;
    closed = info.m_bDoorsClosed != 0;
    here = info.m_bAtThisFloor != 0;
    return state != ES_NOTINIT;
}

void CKeycardReader::PostInit2()
{
    if (!m_pGeom)
        return;
    if (!m_rControlledObject)
        LookForNearestDoor();
    if (!m_rControlledObject)
        return;
    if (!m_pAction) {
        // An action already on the geom is taken over, and a new one is added just when none is
        // found, so the geom does not end up with two.
        if (auto* action = dynamic_cast<ZAction*>(m_pGeom->FindEvent("Action")))
            m_pAction = action->FindAction(nullptr, nullptr, AT_USEKEYCARD, 0);
        if (!m_pAction)
            m_pAction = ZAction::AddAction(m_pGeom, kUseText, kUseText, AT_USEKEYCARD, s_msgUseKeycard.Id(), 0, 200, 0);
    }
    MapKeycardTemplateNamesToGeoms();
    MapKeycardInstancesToGeoms();
    m_pGeom->SendCommand(static_cast<unsigned long>(m_rControlledObject), s_msgRegisterKeycardReader.Id(),
                         reinterpret_cast<void*>(static_cast<uintptr_t>(m_pGeom->GetRef())));
    // The type must be settled before the action's first state is chosen below, since doors and
    // elevators are asked with different messages.
    if (m_pGeom->FindEvent("ElevatorButton"))
        m_eControlledObjectType = eElevator;
    if (m_pAction) {
        if (m_eControlledObjectType == eElevator) {
            int32_t state;
            bool closed, here;
            AskElevator(state, closed, here);
            // Hidden in one case: the car stands at this floor with its doors open, where a call
            // would do nothing. An elevator that gives no answer leaves ES_NOTINIT, and the action
            // shows.
            ShowAction(closed || !here || state != ES_STOPPED);
        } else {
            SDoorInfo info{};
            // Preset to closed, so a door that does not answer still gets a visible action.
            info.m_eDoorState = DS_CLOSED;
            m_pGeom->SendCommand(static_cast<unsigned long>(m_rControlledObject), s_msgRequestDoorInfo.Id(), &info);
            ShowAction(info.m_eDoorState == DS_CLOSED);
        }
    }
    DeactivateFrameUpdate();
}

// Searches a box around the reader, in the reader's own orientation, for geoms with a door event.
// The ref stays 0 when nothing is found, and PostInit2 then stops before it adds an action.
void CKeycardReader::LookForNearestDoor()
{
    float mat[9], pos[3], size[3], centre[3];
    m_pGeom->GetRootTM(mat, pos);
    m_pGeom->GetSize(size);
    WorldCentre(m_pGeom, centre);
    // The thinnest axis is taken as the reader's depth, and a and b are the two axes of its face.
    // On a tie the lower axis wins, because the comparison is strict.
    int thin = 0;
    for (int k = 1; k < 3; ++k)
        if (size[k] < size[thin])
            thin = k;
    const int a = thin == 0 ? 1 : 0;
    const int b = thin == 2 ? 1 : 2;
    float grow[3];
    grow[thin] = 10.0f;
    // The box grows by 10 in depth, by 50 on the face's shorter side and by 100 on its longer one:
    // a size of 8, 12, 2 becomes 58, 112, 12. A square face gives the 100 to y, or to x when y is
    // the depth.
    if (size[a] == size[b]) {
        grow[a] = thin == 2 ? 50.0f : 100.0f;
        grow[b] = thin == 2 ? 100.0f : 50.0f;
    } else {
        grow[a] = size[a] < size[b] ? 50.0f : 100.0f;
        grow[b] = size[a] < size[b] ? 100.0f : 50.0f;
    }
    for (int k = 0; k < 3; ++k)
        size[k] += grow[k];
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return;
    ZGEOM* candidates[64];
    int n = 0;
    // Each pass adds at most 32 geoms, so 64 candidates are enough. Tree 3 goes first, and a
    // MultiDoor therefore wins over a SingleDoor at the same distance.
    for (const int tree : {3, 0}) {
        ZBaseGeom* found[32];
        const unsigned count = collision->GetGeomsInBox(found, found + 32, tree, mat, centre, size, 50, true, true, true);
        for (unsigned i = 0; i < count && i < 32 && n < 64; ++i) {
            ZGEOM* geom = found[i] ? found[i]->m_pGeom : nullptr;
            if (geom && geom->FindEvent(tree == 3 ? "MultiDoor" : "SingleDoor"))
                candidates[n++] = geom;
        }
    }
    m_rControlledObject = GetNearestDoor(n, candidates);
}

uint64_t CKeycardReader::GetNearestDoor(int count, ZGEOM* const* geoms)
{
    if (count <= 0)
        return 0;
    float own[3];
    WorldCentre(m_pGeom, own);
    ZGEOM* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < count; ++i) {
        float at[3];
        WorldCentre(geoms[i], at);
        // Squared distances order the candidates just as true ones would, so no root is taken.
        const float d = (at[0] - own[0]) * (at[0] - own[0]) + (at[1] - own[1]) * (at[1] - own[1]) +
                        (at[2] - own[2]) * (at[2] - own[2]);
        if (!best || d < bestDistance) {
            best = geoms[i];
            bestDistance = d;
        }
    }
    return best->GetRef();
}

void CKeycardReader::MapKeycardTemplateNamesToGeoms()
{
    // The game's list of the scene's item templates; without the game's data, the scene itself.
    const auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZGEOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    // Tables read from a saved game already hold what the names give: nothing is added twice.
    const bool restored = m_ValidTemplates.Count() > 0;
    ForEachPiece(m_sValidTemplates.GetText(), [&](const char* piece) {
        const auto matches = [piece](ZGEOM* geom) {
            // The listed piece has to occur somewhere in the template's display name, in either
            // case: "card_a" finds "KeyCard_A01".
            return geom && geom->IsA<ZItemTemplate>() && SDL_strcasestr(geom->m_pBaseGeom->DisplayName(), piece);
        };
        ZGEOM* match = nullptr;
        if (game) {
            const REFTAB& templates = game->GetItemTemplates();
            for (int i = 0; i < templates.Count() && !match; ++i)
                if (ZGEOM* geom = GeomOf(templates.GetRefNr(i)); matches(geom))
                    match = geom;
        } else {
            // Walk cannot be stopped early, so the test on match is what keeps the first template
            // found.
            Walk(root, [&](ZGEOM* geom) {
                if (!match && matches(geom))
                    match = geom;
            });
        }
        if (match && restored)
            m_ValidTemplates.AddUnique(match->GetRef());
        else if (match)
            m_ValidTemplates.Add(match->GetRef());
        return true;
    });
}

void CKeycardReader::MapKeycardInstancesToGeoms()
{
    ZGEOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    Walk(root, [&](ZGEOM* geom) {
        if (geom->IsA<ZItem>())
            ParseItem(geom);
    });
}

// The match runs the opposite way from the templates: the item's name after its last '!' has to
// occur inside a listed piece. "Hall!Card07" is accepted by the piece "Card07_Red", but not by the
// shorter "Card".
void CKeycardReader::ParseItem(ZGEOM* item)
{
    char name[kMaxNameLength + 1];
    SDL_strlcpy(name, item->m_pBaseGeom->DisplayName(), sizeof name);
    const char* part = SDL_strrchr(name, '!');
    part = part ? part + 1 : name;
    bool hit = false;
    ForEachPiece(m_sValidInstances.GetText(), [&](const char* piece) {
        hit = SDL_strcasestr(piece, part) != nullptr;
        return !hit;
    });
    // A name that ends in '!' leaves an empty part, which would be found in any piece; the test on
    // *part keeps such items out.
    if (hit && *part)
        m_ValidInstances.AddUnique(item->GetRef());
}

bool CKeycardReader::IsKeyCardValid(ZGEOM* item)
{
    if (!item)
        return false;
    // A listed instance is accepted whatever its template. Other items depend on their template,
    // and one without a template is refused.
    if (m_ValidInstances.Exists(item->GetRef()))
        return true;
    ZItemTemplate* itemTemplate = item->IsA<ZItem>() ? static_cast<ZItem*>(item)->GetItemTemplate() : nullptr;
    return itemTemplate && m_ValidTemplates.Exists(itemTemplate->GetRef());
}

uint64_t CKeycardReader::GetKeyCard(uint64_t user, bool& valid)
{
    valid = false;
    ZGEOM* geom = GeomOf(user);
    if (!geom || !geom->IsA<ZTesker3>())
        return 0;
    const REFTAB* list = static_cast<ZTesker3*>(geom)->InventoryList();
    if (!list)
        return 0;
    const REFTAB& items = *list;
    uint64_t last = 0;
    for (int i = 0; i < items.Count(); ++i) {
        ZGEOM* item = GeomOf(items.GetRefNr(i));
        ZItemTemplate* itemTemplate = item && item->IsA<ZItem>() ? static_cast<ZItem*>(item)->GetItemTemplate() : nullptr;
        // What counts as a keycard is decided by the template's name alone. An item listed as a
        // valid instance is still passed over here if its template's name lacks "KeyCard".
        if (!itemTemplate || !SDL_strcasestr(itemTemplate->m_pBaseGeom->DisplayName(), "KeyCard"))
            continue;
        if (IsKeyCardValid(item)) {
            valid = true;
            return item->GetRef();
        }
        // Remembering a refused card lets the caller tell a wrong card (a ref, valid false) from
        // no card at all (0).
        last = item->GetRef();
    }
    return last;
}

void CKeycardReader::UseKeycard(uint64_t user)
{
    bool valid = false;
    const uint64_t card = GetKeyCard(user, valid);
    if (!card) {
        const auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
        const char* level = data ? data->GetLevelName() : "";
        // On level M00 a missing card brings no info line.
        if (SDL_strcmp(level, "M00") != 0)
            ShowInfo("AllLevels/Info/NeedKeycard");
        return;
    }
    // The verdict comes back later as ValidKCUsed or InvalidKCUsed, so this path must return here
    // or the target would be operated twice.
    if (m_bUsePlayerAction) {
        // The player's own action swipes the card and tells the reader; others cannot.
        ZGEOM* geom = GeomOf(user);
        if (geom && geom->IsA<ZTesker3>())
            static_cast<ZTesker3*>(geom)->StartActionUseKeyCard(static_cast<ZItem*>(GeomOf(card)), m_pGeom, valid);
        return;
    }
    if (valid)
        PerformValidOperations(user);
    else
        PerformInValidOperations();
}

void CKeycardReader::PerformValidOperations(uint64_t user)
{
    if (m_eControlledObjectType == eElevator) {
        int32_t state;
        bool closed, here;
        AskElevator(state, closed, here);
        // A car that is moving or gives no answer starts no wait and leaves the action as it is;
        // the operate message below is sent in either case.
        if (state != ES_MOVING_UP && state != ES_MOVING_DOWN && state != ES_NOTINIT) {
            ShowAction(false);
            ActivateFrameUpdate(false);
            m_bWaiting = true;
        }
    } else {
        // A door's action comes back with MSG_DOORCLOSED, so no frame update is needed.
        ShowAction(false);
    }
    // The door's open request gets the address of user, which lives just as long as this call, so
    // a receiver must copy the ref. Other messages get the ref itself in the pointer.
    if (ZGEOM* target = GeomOf(m_rControlledObject)) {
        // The door's open request, by its fixed id or by its name where no message table fixes it.
        if (m_msgOperate == kMsgDoorOpen || Is(m_msgOperate, s_msgDoorOpen))
            m_pGeom->SendCommand(target, m_msgOperate, &user);
        else
            m_pGeom->SendCommand(target, m_msgOperate, reinterpret_cast<void*>(static_cast<uintptr_t>(user)));
    }
    PlayInterfaceSound(m_rValidSound);
}

void CKeycardReader::PerformInValidOperations()
{
    ShowInfo("AllLevels/Info/InvalidKeycard");
    PlayInterfaceSound(m_rInvalidSound);
}

void CKeycardReader::FrameUpdate()
{
    int32_t state;
    bool closed, here;
    AskElevator(state, closed, here);
    // The conditions must hold together: a car that has arrived but still has open doors leaves
    // the action hidden and the update running.
    if (closed && here && state == ES_STOPPED) {
        ShowAction(true);
        DeactivateFrameUpdate();
    }
}

void CKeycardReader::DetermineLnkObjLocation(sQueryLnkObjLocation& query)
{
    // Written before the early return, so a missing door or character is answered with "not the
    // same side".
    query.m_bSameSide = 0;
    ZGEOM* door = GeomOf(m_rControlledObject);
    ZGEOM* lnk = GeomOf(query.m_rLnkObj);
    if (!door || !lnk)
        return;
    float mat[9], d[3], r[3], l[3];
    door->GetRootTM(mat, d);
    m_pGeom->GetRootTM(mat, r);
    lnk->GetRootTM(mat, l);
    SDoorInfo info{};
    m_pGeom->SendCommand(door, s_msgRequestDoorInfo.Id(), &info);
    float n[3] = {info.m_vRefNormal[0], info.m_vRefNormal[1], info.m_vRefNormal[2]};
    door->GetRootVect(n);
    float a[3], b[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = r[k] - d[k];
        b[k] = l[k] - d[k];
    }
    // Both offsets take the normal's own y, so a difference in height does not count. With a door
    // at the origin, normal 0, 0, 1, the reader at 30, 120, 10 and the character at -40, 0, 200,
    // both products are positive and the answer is 1.
    a[1] = b[1] = n[1];
    const auto dot = [](const float* u, const float* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    const auto norm = [&](float* v) {
        const float len = std::sqrt(dot(v, v));
        if (len > 0.0f)
            for (int k = 0; k < 3; ++k)
                v[k] /= len;
    };
    norm(n);
    norm(a);
    norm(b);
    const float na = dot(n, a), nb = dot(n, b);
    // Just the signs matter. A product of exactly 0, as for a point on the door's plane, belongs
    // to neither side.
    query.m_bSameSide = (na > 0.0f && nb > 0.0f) || (na < 0.0f && nb < 0.0f) ? 1 : 0;
}

// An item also brings in its template, so other cards made from that template become valid with
// it. A non-zero ref that is not an item is entered as a template.
void CKeycardReader::ValidateKeyKard(uint64_t ref)
{
    ZGEOM* geom = GeomOf(ref);
    if (geom && geom->IsA<ZItem>()) {
        if (ZItemTemplate* itemTemplate = static_cast<ZItem*>(geom)->GetItemTemplate())
            m_ValidTemplates.AddUnique(itemTemplate->GetRef());
        m_ValidInstances.AddUnique(static_cast<unsigned long>(ref));
    } else if (ref) {
        m_ValidTemplates.AddUnique(static_cast<unsigned long>(ref));
    }
}

void CKeycardReader::InvalidateKeykard(uint64_t ref)
{
    if (m_ValidTemplates.Count() == 0 && m_ValidInstances.Count() == 0)
        return;
    ZGEOM* geom = GeomOf(ref);
    if (geom && geom->IsA<ZItem>()) {
        // Removing the template also shuts out cards that were accepted through it alone; cards
        // listed as instances stay valid.
        if (ZItemTemplate* itemTemplate = static_cast<ZItem*>(geom)->GetItemTemplate())
            m_ValidTemplates.RemoveIfExists(itemTemplate->GetRef());
        m_ValidInstances.RemoveIfExists(static_cast<unsigned long>(ref));
    } else {
        m_ValidTemplates.RemoveIfExists(static_cast<unsigned long>(ref));
    }
}

int CKeycardReader::Command(unsigned short id, void* data)
{
    if (id == 0 || !m_pGeom)
        return 0;
    if (Is(id, s_msgUseKeycard)) {
        UseKeycard(Value(data));
    } else if (Is(id, s_msgValidKCUsed)) {
        PerformValidOperations(Value(data));
    } else if (Is(id, s_msgInvalidKCUsed)) {
        PerformInValidOperations();
    } else if (Is(id, s_msgDetermineLnkObjLoc)) {
        if (data)
            DetermineLnkObjLocation(*static_cast<sQueryLnkObjLocation*>(data));
    } else if (Is(id, s_msgDoorClosed)) {
        ShowAction(true);
    } else if (Is(id, s_msgElevatorStarted)) {
        // A reader that called the car hides its action during the ride, while the others show
        // theirs so that the car can be called.
        ShowAction(!m_bWaiting);
    } else if (Is(id, s_msgElevatorStopped)) {
        int32_t state;
        bool closed, here;
        const bool answered = AskElevator(state, closed, here);
        // After a stop the action stays hidden, with the frame update watching, if this reader
        // made the call or the car stands here with open doors. A car that stops elsewhere without
        // a call from here leaves the action visible.
        if ((answered && m_bWaiting) || (!closed && here)) {
            ShowAction(false);
            ActivateFrameUpdate(false);
        } else {
            ShowAction(true);
        }
        // Cleared after the test above has read it; from here on the frame update alone decides
        // when the action returns.
        m_bWaiting = false;
    } else if (Is(id, s_msgValidateKC)) {
        ValidateKeyKard(Value(data));
    } else if (Is(id, s_msgInvalidateKC)) {
        InvalidateKeykard(Value(data));
    }
    return 0;
}
