// Room effects for the scene's rooms, and the reverb target that follows the listener: its
// room, blended with the neighbouring room near a doorway.
#include "host/sound/reverb.h"

#include "engine/animphys/roomquery.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "host/sound/wavecache.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

// Assigns an effect to each room it can reach and picks the reverb target from the listener's
// position. The first RoomReverb call runs Prepare, which lists rooms through their exits, matches
// them to the effect table by name and by order, and fills the rest from Fallback.
// ReverbChooseTarget then finds the listener's room and its nearest open exit and passes both
// rooms' effects to ReverbSetTarget. The table stores plain pointers into the room and effect
// data, so RoomReverbClear must follow any change of either.
constexpr uint32_t kMaxRooms = 1024;

// The order matters: the trace log in Prepare uses these values as indices into its text array.
enum ESource : uint8_t { eDry, eDefault, eByName, eByOrder };

struct SRoomReverb {
    const ZROOM* m_pRoom;
    const SRoomEffectSDL* m_pEffect;
    uint8_t m_eSource;
};

SRoomReverb s_aRoomReverbs[kMaxRooms];
uint32_t s_lRoomReverbs = 0;
bool s_bRoomReverbReady = false;
// Indices into s_aRoomReverbs, sorted by sound-graph node; filled and used only within Prepare.
uint32_t s_alOrdered[kMaxRooms];
const ZROOM* s_pLastListenerRoom = nullptr;

const ZROOM* RootRoom()
{
    return g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
}

// Does not return null or an empty string, so the result can go straight to the log and the name
// lookup.
const char* RoomName(const ZROOM* room)
{
    const char* name = room->m_pBaseGeom ? room->GetName() : nullptr;
    return name && name[0] ? name : "<NONAME>";
}

bool HasEnvironment(const ZROOM* room)
{
    return room->m_lAudioEnvironment != 0;
}

// The neighbour pointer is read only when the flag says the exit leads to a room.
const ZROOM* ExitRoom(const ZROOM::ZExit& exit)
{
    return (exit.m_nFlags & ZROOM::kExitToNeighbor) ? exit.m_pNeighbor : nullptr;
}

int TableIndex(const ZROOM* room)
{
    for (uint32_t i = 0; i < s_lRoomReverbs; ++i) {
        if (s_aRoomReverbs[i].m_pRoom == room)
            return int(i);
    }
    return -1;
}

// By name, else the built-in indoor effect for an indoor room with an environment, else dry.
const SRoomEffectSDL* Fallback(const ZROOM* room, uint8_t* source)
{
    if (const SRoomEffectSDL* effect = RoomEffectsFind(RoomName(room))) {
        *source = eByName;
        return effect;
    }
    // The root room is left out, so without a named effect it stays dry.
    if (room != RootRoom() && HasEnvironment(room) && room->m_eLocation != ZROOM::eOUTSIDE) {
        *source = eDefault;
        return ReverbDefaultIndoorRoom();
    }
    *source = eDry;
    return nullptr;
}

// Rooms beyond kMaxRooms are dropped; RoomReverb then works out their effect on each call.
void Append(const ZROOM* room)
{
    if (s_lRoomReverbs < kMaxRooms)
        s_aRoomReverbs[s_lRoomReverbs++] = {room, nullptr, eDry};
}

// Breadth-first: the table is its own queue, because Append raises the bound of this loop. The
// TableIndex test ends cycles, as exits usually lead both ways.
void Walk(uint32_t from)
{
    for (uint32_t i = from; i < s_lRoomReverbs; ++i) {
        const ZROOM* room = s_aRoomReverbs[i].m_pRoom;
        for (uint32_t e = 0; room->m_pExits && e < room->m_nExits; ++e) {
            const ZROOM* next = ExitRoom(room->m_pExits[e]);
            if (next && TableIndex(next) < 0)
                Append(next);
        }
    }
}

void Prepare(const ZROOM* requested)
{
    s_lRoomReverbs = 0;
    s_bRoomReverbReady = true;
    const ZROOM* root = RootRoom();
    if (root)
        Append(root);
    Walk(0);
    // The requested room may not be connected to the root; it then starts a second walk over its
    // own neighbours.
    if (TableIndex(requested) < 0 && s_lRoomReverbs < kMaxRooms) {
        const uint32_t from = s_lRoomReverbs;
        Append(requested);
        Walk(from);
    }
    // Rooms with an environment, highest sound-graph index first (a stable order).
    uint32_t ordered = 0;
    for (uint32_t i = 0; i < s_lRoomReverbs; ++i) {
        const ZROOM* room = s_aRoomReverbs[i].m_pRoom;
        if (room == root || !HasEnvironment(room))
            continue;
        uint32_t at = ordered++;
        // Insertion sort; the strict comparison leaves rooms with equal indices in the order they
        // were found.
        while (at > 0 && s_aRoomReverbs[s_alOrdered[at - 1]].m_pRoom->m_iSoundGraphNode < room->m_iSoundGraphNode) {
            s_alOrdered[at] = s_alOrdered[at - 1];
            --at;
        }
        s_alOrdered[at] = i;
    }
    // Anchors: rooms whose names are found at rising table indices. Between them, a gap with as
    // many rooms as table entries takes those entries in order.
    const int entries = int(RoomEffectsCount());
    uint32_t outOfOrder = 0;
    // Both start at -1, a virtual anchor before the first room and the first entry, so a leading
    // gap is handled like the others.
    int previousEntry = -1;
    int previousPosition = -1;
    // With the last anchor at position 1 and entry 2, and the next at position 4 and entry 5, two
    // rooms face two entries: positions 2 and 3 take entries 3 and 4. Had the next entry been 6,
    // the counts would differ and nothing would be assigned.
    auto fillGap = [&](int position, int entry) {
        const int rooms = position - previousPosition - 1, gap = entry - previousEntry - 1;
        if (rooms != gap || rooms <= 0)
            return;
        for (int k = 0; k < rooms; ++k) {
            SRoomReverb& r = s_aRoomReverbs[s_alOrdered[previousPosition + 1 + k]];
            // Null for an invalid record; the room then goes on to Fallback.
            if (const SRoomEffectSDL* effect = RoomEffectsAt(uint32_t(previousEntry + 1 + k), nullptr)) {
                r.m_pEffect = effect;
                r.m_eSource = eByOrder;
            }
        }
    };
    for (uint32_t p = 0; p < ordered; ++p) {
        SRoomReverb& r = s_aRoomReverbs[s_alOrdered[p]];
        const int found = RoomEffectsIndexOf(RoomName(r.m_pRoom));
        if (found < 0)
            continue;
        // A name that points backwards in the table cannot be an anchor. The room still gets its
        // named effect from Fallback, unless a gap fill reaches it first.
        if (found <= previousEntry) {
            ++outOfOrder;
            continue;
        }
        fillGap(int(p), found);
        r.m_pEffect = RoomEffectsAt(uint32_t(found), nullptr);
        r.m_eSource = eByName;
        previousEntry = found;
        previousPosition = int(p);
    }
    // The end of both lists serves as the closing anchor for the rooms after the last match.
    fillGap(int(ordered), entries);
    uint32_t byName = 0, byOrder = 0, withEnvironment = 0, defaults = 0, dry = 0;
    for (uint32_t i = 0; i < s_lRoomReverbs; ++i) {
        SRoomReverb& r = s_aRoomReverbs[i];
        if (!r.m_pEffect)
            r.m_pEffect = Fallback(r.m_pRoom, &r.m_eSource);
        byName += r.m_eSource == eByName;
        byOrder += r.m_eSource == eByOrder;
        defaults += r.m_eSource == eDefault;
        dry += r.m_eSource == eDry;
        withEnvironment += (r.m_eSource == eByName || r.m_eSource == eByOrder) && HasEnvironment(r.m_pRoom);
        if (SoundTrace()) {
            static const char* const s_apszSource[] = {"dry", "default", "PC", "PC, by table order"};
            SDL_Log("reverb: room %s (graph %d, %s): %s", RoomName(r.m_pRoom), int(r.m_pRoom->m_iSoundGraphNode),
                    r.m_pRoom->m_eLocation == ZROOM::eOUTSIDE ? "outside" : "inside", s_apszSource[r.m_eSource]);
        }
    }
    SDL_Log("reverb: %u rooms: %u with PC room effects (%u by name, %u by table order; %u of %u with an environment, "
            "%u table entries, %u names out of order), %u default, %u dry",
            s_lRoomReverbs, byName + byOrder, byName, byOrder, withEnvironment, ordered, uint32_t(entries), outOfOrder,
            defaults, dry);
}

}  // namespace

const SRoomEffectSDL* RoomReverb(const ZROOM* room)
{
    if (!room)
        return nullptr;
    if (!s_bRoomReverbReady)
        Prepare(room);
    const int at = TableIndex(room);
    if (at >= 0)
        return s_aRoomReverbs[at].m_pEffect;
    // A room first seen after Prepare gets no effect by table order, only by name or default. The
    // result is stored even when dry, so the lookup is not repeated.
    uint8_t source = eDry;
    const SRoomEffectSDL* effect = Fallback(room, &source);
    if (s_lRoomReverbs < kMaxRooms)
        s_aRoomReverbs[s_lRoomReverbs++] = {room, effect, source};
    return effect;
}

void RoomReverbClear()
{
    s_lRoomReverbs = 0;
    s_bRoomReverbReady = false;
    s_pLastListenerRoom = nullptr;
}

ZROOM* SoundRoomAt(const float position[3])
{
    // An unrotated box with half sizes of 0.5 stands in for the point; up to four rooms are
    // returned.
    const float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float half[3] = {0.5f, 0.5f, 0.5f};
    ZROOM* rooms[4] = {};
    const unsigned found = GetInnerRoomsLst(matrix, position, half, rooms, 4);
    if (found == 0)
        return nullptr;
    if (found >= 2 && rooms[0]->IsA<ZBackdrop>())
        return rooms[1];
    return rooms[0];
}

void ReverbChooseTarget(const float position[3])
{
    const ZROOM* room = SoundRoomAt(position);
    if (room != s_pLastListenerRoom && SoundTrace())
        SDL_Log("reverb: listener in %s", room ? RoomName(room) : "<NONAME>");
    s_pLastListenerRoom = room;
    // Outside all rooms the target falls silent and the current tail fades out.
    if (!room) {
        ReverbSetTarget(nullptr, nullptr, 0.0f);
        return;
    }
    const ZROOM* neighbour = nullptr;
    float blend = 0.0f, nearest = 1e38f;
    const ZROOM* candidate = nullptr;
    for (uint32_t e = 0; room->m_pExits && e < room->m_nExits; ++e) {
        const ZROOM::ZExit& exit = room->m_pExits[e];
        const ZROOM* next = ExitRoom(exit);
        // A closed exit lets no neighbouring reverb through.
        if ((exit.m_nFlags & ZROOM::kExitClosed) || !next)
            continue;
        float matrix[9], centre[3], half[3];
        ZROOM::CalcBoundFromExit(exit, matrix, centre, half);
        const float d[3] = {centre[0] - position[0], centre[1] - position[1], centre[2] - position[2]};
        // Squared distances are enough for comparing; the root is taken once, for the winner.
        const float distance2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (distance2 < nearest) {
            nearest = distance2;
            candidate = next;
        }
    }
    if (candidate) {
        // Scales the distance so that 200 units become 1, the reach of a doorway.
        const float q = std::sqrt(nearest) * 0.005f;
        if (q <= 1.0f) {
            neighbour = candidate;
            // 0.5 at the exit's centre, 0.375 at 100 units, 0 at 200. Because it peaks at one
            // half, the mix stays the same when the listener crosses and the two rooms swap roles.
            blend = (1.0f - q * q) * 0.5f;
        }
    }
    // A dry neighbour passes null here, which lowers the room's gain towards the doorway.
    ReverbSetTarget(RoomReverb(room), neighbour ? RoomReverb(neighbour) : nullptr, blend);
}
