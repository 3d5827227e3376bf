// The PC-fixes test's water scenario: the scene's water patches, the player moved into the
// water, the frame the game sets the in-water flag, and 150 frames later whether the sniper case
// may be unpacked there with pc_fixes on and off; then the run ends.
#include "host/launcher/selftests/pcfixestest.h"

#include "engine/foundation/sysinterface.h"
#include "engine/render/drawprimfields.h"
#include "engine/render/primhandles.h"
#include "engine/render/watermanager.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "game/player/tesker3.h"
#include "host/gpu/waterpatches.h"
#include "host/gpu/waterrecord.h"
#include "host/launcher/selftests/selftestharness.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdio>

namespace {

// Describes the scene's water, moves the player into it and tests unpacking the sniper case there.
// RunWater does the logging and the move at frame 300, then watches the player's in-water flag
// from frame 350 to 1800. The first frame with the flag set is kept in s_PcFixesWater, and 150
// frames later PcFixesUnpackInWater asks its question and requests the end of the run.
// LogWaterPatches reads the water manager and also serves the logic checks, while
// PcFixesLogWaterGeoms goes through the base geoms and their prims.
struct SPcFixesWater {
    SSelfTestSwitch m_At;
    uint32_t m_lInWaterFrame;   // 0: not seen yet
};

SPcFixesWater s_PcFixesWater;

constexpr int kPcFixesGeomsLogged = 80;
// Bounds the walk along a prim chain, so that one linking back to itself ends as well.
constexpr int kPcFixesChainPrims = 12;
constexpr uint16_t kPcFixesWaterPrim = 11;

// " %u" for each prim kind of the geom's chain, at most 12 prims and 159 characters.
void PcFixesPrimKinds(const ZBaseGeom* record, char (&text)[160])
{
    text[0] = '\0';
    uint32_t handle = record->m_lPrim;
    // A zero handle ends the chain, and so does a handle without a block. A 16-bit kind takes at
    // most six characters with its space, so 12 prims need 72 of the 160.
    for (int n = 0; handle && n < kPcFixesChainPrims; ++n) {
        uint32_t size = 0;
        const unsigned char* prim = PrimBlock(handle, &size);
        if (!prim)
            break;
        const size_t used = SDL_strlen(text);
        SDL_snprintf(text + used, sizeof(text) - used, " %u", unsigned(BlockField<uint16_t>(prim, size, kPrimKind)));
        handle = BlockField<uint32_t>(prim, size, kPrimNext);
    }
}

// Looks at the geom's first prim only and returns unless that is a water prim. The record is read
// through BlockField with its size, as the prim is.
void PcFixesLogWaterPrim(const ZBaseGeom* record)
{
    uint32_t primSize = 0, size = 0;
    const unsigned char* prim = PrimBlock(record->m_lPrim, &primSize);
    if (!prim || BlockField<uint16_t>(prim, primSize, kPrimKind) != kPcFixesWaterPrim)
        return;
    // The patch's grid lives in the water record the prim's data handle names, as the drawing
    // reads it; a prim without one reads zeros.
    static const unsigned char kNoRecord[kWaterRecordBytes] = {};
    const unsigned char* water = WaterDataRecord(reinterpret_cast<const SPrims*>(prim), primSize, &size);
    if (!water) {
        water = kNoRecord;
        size = kWaterRecordBytes;
    }
    float m[9], p[3];
    record->GetRootTM(m, p);
    SDL_Log("pcfixes test:   patch from (%.0f %.0f), %.0f x %.0f in %d x %d segments, flags %x, control %x",
            double(p[0] + BlockField<float>(water, size, kWaterOffsetX)),
            double(p[2] + BlockField<float>(water, size, kWaterOffsetZ)), double(BlockField<float>(water, size, kWaterSizeX)),
            double(BlockField<float>(water, size, kWaterSizeZ)), BlockField<int32_t>(water, size, kWaterSegmentsX),
            BlockField<int32_t>(water, size, kWaterSegmentsZ), BlockField<uint32_t>(water, size, kWaterFlags),
            record->GetControl());
}

// The scene's base geoms that hold a water prim or are named as a water patch.
void PcFixesLogWaterGeoms()
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root || !root->m_pBaseGeom)
        return;
    int logged = 0;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    // The limit counts logged geoms, not visited ones: the walk goes on through unrelated geoms
    // until 80 lines are written or the tree ends.
    for (ZBaseGeom* record = root->m_pBaseGeom; record && logged < kPcFixesGeomsLogged;
         record = root->RecurGetNext(&cursor)) {
        char kinds[160];
        PcFixesPrimKinds(record, kinds);
        const char* name = record->GetName();
        const bool water = SDL_strstr(kinds, " 11") != nullptr;
        // A geom named as a water patch is listed even without a water prim, and SDL_strcasestr
        // ignores case.
        if (!water && !(name && SDL_strcasestr(name, "waterpatch")))
            continue;
        ++logged;
        // The position starts at zero because a record without an object has no transform to read
        // here and is logged at (0 0 0).
        float m[9], p[3] = {};
        ZGEOM* object = record->m_pGeom;
        if (object)
            object->GetRootTM(m, p);
        // With no object to ask, the base geom record itself is asked for its type.
        const bool stdobj = object ? object->IsA<ZSTDOBJ>() : record->IsDerivedFromStdObj(ZSTDOBJ::m_Id);
        SDL_Log("pcfixes test: geom %s at (%.0f %.0f %.0f), stdobj %d, prims%s", name ? name : "<NONAME>", double(p[0]),
                double(p[1]), double(p[2]), int(stdobj), kinds);
        if (water)
            PcFixesLogWaterPrim(record);
    }
}

// The target comes from a switch as three numbers with commas, such as "100,-20,350".
void PcFixesMoveIntoWater(ZTesker3* player)
{
    float at[3];
    // All three numbers must be read. Any other result, also the one for an empty text, leaves the
    // player where he is and the array unused.
    if (std::sscanf(SelfTestSwitchRead(s_PcFixesWater.m_At, "KELVANE_PCFIXES_WATER_AT"), "%f,%f,%f", &at[0], &at[1],
                    &at[2]) != 3)
        return;
    SDL_Log("pcfixes test: moving Vestro to (%.0f %.0f %.0f)", double(at[0]), double(at[1]), double(at[2]));
    float m[9], p[3];
    // Read for the rotation alone, which is handed back so that the move does not turn the player.
    player->GetRootTM(m, p);
    SelfTestPlacePlayer(player, at, m);
}

void PcFixesLogInWater(ZTesker3* player)
{
    float m[9], p[3];
    player->GetRootTM(m, p);
    ZWaterManager* water = g_pWaterManager;
    // Looked up by x and z only, without the height, so a patch is found whether the player is
    // above or below its surface.
    SWaterPatchInst* below = water ? water->CheckInside(p[0], p[2]) : nullptr;
    // Missing values are logged as 0: a height of 0 with 0 ripples can also mean that no patch
    // lies at this place.
    SDL_Log("pcfixes test: Vestro at (%.0f %.0f %.0f), m_bIsInWater %d, %d water patches, %d ripples, patch below at "
            "height %.0f with %d ripples",
            double(p[0]), double(p[1]), double(p[2]), int(player->m_bInWater), water ? water->m_iInUse : 0,
            water ? water->m_iRippleCount : 0, below ? double(below->m_fHeight) : 0.0,
            below ? int(below->m_lRippleCount) : 0);
}

void PcFixesUnpackInWater(ZTesker3* player)
{
    // Both answers are taken in the same frame, on then off, so the switch is the only thing set
    // differently between them. The old value is restored before the log.
    const bool before = PcFixesSet(true);
    const bool on = player->CanUnpackSniper(false, false);
    PcFixesSet(false);
    const bool off = player->CanUnpackSniper(false, false);
    PcFixesSet(before);
    SDL_Log("pcfixes test: CanUnpackSniper with m_bIsInWater %d: pc_fixes=1 %d, pc_fixes=0 %d", int(player->m_bInWater),
            int(on), int(off));
    // Asks the game to quit once the answers are in the log.
    if (g_pSysInterface)
        g_pSysInterface->m_bQuit = true;
}

}  // namespace

void LogWaterPatches()
{
    ZWaterManager* water = g_pWaterManager;
    SDL_Log("pcfixes test: water manager %s, %d of %d patches allocated", water ? "present" : "missing",
            water ? water->m_iInUse : 0, water ? water->m_iCapacity : 0);
    // The index stays below both the number in use and the capacity, so m_ppOrder is not read past
    // either; without a manager the loop does not start.
    for (int i = 0; water && i < water->m_iInUse && i < water->m_iCapacity; ++i) {
        const SWaterPatchInst& patch = *water->m_ppOrder[i];
        SDL_Log("pcfixes test: water patch %d at (%.0f %.0f %.0f), %d x %d segments of %.0f x %.0f", i,
                double(patch.m_fOriginX), double(patch.m_fHeight), double(patch.m_fOriginZ), patch.m_iCellsX,
                patch.m_iCellsZ, double(patch.m_fCellSizeX), double(patch.m_fCellSizeZ));
    }
}

void RunWater(ZTesker3* player, uint32_t frame)
{
    SPcFixesWater& w = s_PcFixesWater;
    if (frame == 300) {
        LogWaterPatches();
        PcFixesLogWaterGeoms();
        PcFixesMoveIntoWater(player);
    }
    // The flag is watched in this window only, so it has to be seen by frame 1650 for the check
    // 150 frames later to fall inside.
    if (frame < 350 || frame > 1800)
        return;
    // Clears a frame left from an earlier pass, which would otherwise keep the flag from being
    // noticed again.
    if (frame == 350)
        w.m_lInWaterFrame = 0;
    // Only the first sighting is stored, so leaving and entering the water again does not move the
    // check.
    if (w.m_lInWaterFrame == 0 && player->m_bInWater) {
        w.m_lInWaterFrame = frame;
        SDL_Log("pcfixes test: m_bIsInWater set by the game at frame %u", frame);
    }
    if (frame % 50 == 0)
        PcFixesLogInWater(player);
    // Seen at frame 420, for example, the check runs at 570, whether or not the player is still in
    // the water; its log line gives the flag as it is then.
    if (w.m_lInWaterFrame != 0 && frame == w.m_lInWaterFrame + 150)
        PcFixesUnpackInWater(player);
}

void PcFixesWaterReset()
{
    // Called from PcFixesTestReset, so both parts of the state are cleared together.
    s_PcFixesWater = SPcFixesWater{};
}
