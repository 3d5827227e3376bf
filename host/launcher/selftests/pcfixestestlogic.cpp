// The PC-fixes test's logic checks, run once on frame 300: each calls a game function with the
// pc_fixes switch off and on and logs both answers (options round trip, upper-casing, the
// inventory rule, the sniper case's centre, the rooms of the sound objects), then lists the
// scene's water.
#include "host/launcher/selftests/pcfixestest.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/zstring.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zitem.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/defaultoptions.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemtype.h"
#include "game/player/tesker3.h"
#include "host/launcher/selftests/selftestharness.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// The texts of the upper-case check, in their order.
constexpr const char* kPcFixesUpperTexts[] = {"Größe: 1,85 m", "Âge: 45 ans", "Hår: gråt", "élève ÷ ÿ"};
// Limits the log lines for differing rooms; the count itself goes on past it.
constexpr int kPcFixesSoundDiffsLogged = 10;

// The kind to look for goes in, the first match comes out; m_pFound stays null when the scene has
// none.
struct SPcFixesKindSearch {
    ETK3ItemType m_eKind;
    ZItem* m_pFound;
};

bool PcFixesFindKind(ZGEOM* geom, void* context)
{
    auto* search = static_cast<SPcFixesKindSearch*>(context);
    // The IsA test has to come first, as the cast to ZItem on its right is valid only for an item.
    if (!geom->IsA<ZItem>() || ZTK3ItemTool::GetTK3Type(static_cast<ZItem*>(geom)) != search->m_eKind)
        return true;
    search->m_pFound = static_cast<ZItem*>(geom);
    return false;
}

// With the switch off and then on, sets the option, saves the options to an array and loads them
// from it again. The value read afterwards shows whether the option survived the trip.
void PcFixesOptionRoundTrip()
{
    ZMenuElements* elements = g_pGameData ? g_pGameData->m_pMenuElements : nullptr;
    auto* menus = dynamic_cast<ZTK3MenuElements*>(elements);
    ZDefaultOptions* options = menus ? menus->GetOptionsInterface() : nullptr;
    if (!options)
        return;
    const bool before = Settings()->m_bPcFixes;
    for (const bool v : {false, true}) {
        PcFixesSet(v);
        CConfiguration::SetInvertHorizontal(true, 0);
        // A fresh zeroed array for each pass, so nothing saved with the switch off can reach the
        // pass with it on.
        int values[32] = {};
        options->SaveOptions(values, 32, 0);
        options->LoadOptions(values, 32, 0);
        SDL_Log("pcfixes test: pc_fixes=%d InvertHorizontal on before the profile load, %d after it", int(v),
                options->GetOptionValue("InvertHorizontal", 0));
    }
    // The option was set to true for the check and is left off; the switch goes back to the value
    // it had.
    CConfiguration::SetInvertHorizontal(false, 0);
    PcFixesSet(before);
}

// Puts each text through two upper-casing functions, with the switch off and on. Both are logged
// beside the original, so four result lines belong to each text.
void PcFixesUpperCase()
{
    const bool before = Settings()->m_bPcFixes;
    for (const char* text : kPcFixesUpperTexts) {
        for (const bool v : {false, true}) {
            PcFixesSet(v);
            // A new copy for each pass, because to_upper changes the string in place and the
            // second pass would otherwise start from the first one's result.
            zstring copy(text);
            copy.to_upper();
            SDL_Log("pcfixes test: pc_fixes=%d to_upper(\"%s\") = \"%s\"", int(v), text, copy.c_str());
            // The result goes into a string that starts empty, so the log shows this text's result
            // alone.
            zstring appended;
            ZGameData::ZStringToUpper(appended, text);
            SDL_Log("pcfixes test: pc_fixes=%d ZStringToUpper(\"%s\") = \"%s\"", int(v), text, appended.c_str());
        }
    }
    PcFixesSet(before);
}

// Asks the same question about the first video cassette in the scene with the switch off and on.
// Without a cassette nothing is logged.
void PcFixesPullOut(ZTesker3* player)
{
    SPcFixesKindSearch search{Item_VHSCassette_01, nullptr};
    SelfTestWalkScene(PcFixesFindKind, &search);
    if (!search.m_pFound)
        return;
    for (const bool v : {false, true}) {
        const bool before = PcFixesSet(v);
        const bool answer = player->CanPullOutFromInventory(search.m_pFound);
        // Put back right after the question, so the log call and the next pass see the user's own
        // value.
        PcFixesSet(before);
        SDL_Log("pcfixes test: pc_fixes=%d CanPullOutFromInventory(%s) = %d", int(v), SelfTestName(search.m_pFound),
                int(answer));
    }
}

// Measures how far the centre from GetCen lies from the mesh centre. A case in the scene is
// preferred; otherwise one is created beside the player from its template, and if that fails too,
// the check ends after the template line.
void PcFixesSniperCase(ZTesker3* player)
{
    SPcFixesKindSearch search{Container_SuitcaseSniper_01, nullptr};
    SelfTestWalkScene(PcFixesFindKind, &search);
    ZItem* box = search.m_pFound;
    if (!box) {
        ZItemTemplate* fallback = SelfTestTemplateOfKind(Container_SuitcaseSniper_01);
        SDL_Log("pcfixes test: no sniper case in the scene; template %s", fallback ? SelfTestName(fallback) : "none");
        box = SelfTestCreateNextToPlayer(fallback, player);
        if (!box)
            return;
    }
    float c[3], m[3], size[3];
    box->GetCen(c);
    // Converts c in place, so that both centres are in world coordinates when they are subtracted.
    box->GetRootPoint(c);
    // The mesh centre comes back in world coordinates already.
    ZTK3ItemTool::GetCenSize(box, m, size);
    const float d[3] = {m[0] - c[0], m[1] - c[1], m[2] - c[2]};
    // Two distances are logged: for an offset of (3, 12, 4) they are 13.0 in all and 5.0
    // horizontally, which separates a height difference from a sideways one.
    SDL_Log("pcfixes test: sniper case %s GetCen (%.1f %.1f %.1f), mesh centre (%.1f %.1f %.1f), %.1f apart, %.1f "
            "horizontally",
            SelfTestName(box), double(c[0]), double(c[1]), double(c[2]), double(m[0]), double(m[1]), double(m[2]),
            double(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])), double(std::sqrt(d[0] * d[0] + d[2] * d[2])));
}

struct SPcFixesSoundRooms {
    int m_iCount, m_iSame, m_iDiffer, m_iNoRoom0, m_iNoRoom1;
};

const char* PcFixesRoomName(ZROOM* room)
{
    return room ? SelfTestName(room) : "none";
}

// Asks each sound object for its room twice, with the switch off and then on, and sorts the
// answers into the counters. It leaves the switch on, so the caller has to restore it after the
// walk.
bool PcFixesSoundRoom(ZGEOM* geom, void* context)
{
    if (!geom->IsA<ZSNDOBJ>())
        return true;
    ZSoundObject* sound = static_cast<ZSNDOBJ*>(geom)->GetSoundObject();
    if (!sound)
        return true;
    auto* rooms = static_cast<SPcFixesSoundRooms*>(context);
    PcFixesSet(false);
    ZROOM* r0 = sound->GetCurrentRoom();
    PcFixesSet(true);
    ZROOM* r1 = sound->GetCurrentRoom();
    ++rooms->m_iCount;
    rooms->m_iNoRoom0 += r0 ? 0 : 1;
    rooms->m_iNoRoom1 += r1 ? 0 : 1;
    // Two missing rooms compare equal too, so such an object adds to the same-room count as well
    // as to both no-room counts.
    if (r0 == r1) {
        ++rooms->m_iSame;
        return true;
    }
    // The counter goes up whether or not a line is written: differences 1 to 10 are logged, and
    // from the 11th on they are only counted.
    if (rooms->m_iDiffer++ < kPcFixesSoundDiffsLogged)
        SDL_Log("pcfixes test: sound %s: room %s with the PS2 rotation, %s with createmat", SelfTestName(geom),
                PcFixesRoomName(r0), PcFixesRoomName(r1));
    return true;
}

void PcFixesSoundRooms()
{
    // Saved here and restored once after the walk, because the callback changes the switch for
    // every sound object it asks.
    const bool before = Settings()->m_bPcFixes;
    SPcFixesSoundRooms rooms{};
    SelfTestWalkScene(PcFixesSoundRoom, &rooms);
    PcFixesSet(before);
    SDL_Log("pcfixes test: %d sound objects: %d find the same room, %d another; no room: %d with the PS2 rotation, %d "
            "with createmat",
            rooms.m_iCount, rooms.m_iSame, rooms.m_iDiffer, rooms.m_iNoRoom0, rooms.m_iNoRoom1);
}

}  // namespace

void RunLogic(ZTesker3* player)
{
    SDL_Log("pcfixes test: level %s, pc_fixes=%d", SelfTestLevelName(), int(Settings()->m_bPcFixes));
    // The checks that change the switch restore it before they return, so the garage text further
    // down is read with the user's own setting.
    PcFixesOptionRoundTrip();
    PcFixesUpperCase();
    PcFixesPullOut(player);
    TestGarageNames();
    PcFixesSniperCase(player);
    PcFixesSoundRooms();
    LogWaterPatches();
}
