// The PC animations test: the air rifle given, drawn and reloaded with an empty magazine, the
// reload state logged as it changes, then the first-person camera's aim and recoil animations.
#include "host/launcher/selftests/selftestharness.h"

#include "engine/animphys/animmanager.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/animvariation.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/tesker3.h"
#include "host/mods/modcheats.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Drives one rifle through a timetable of frame numbers and logs what the game does with it.
// PcAnimationsTestFrame passes control on only when the switch is not idle, and PcAnimStep then
// picks the action for the frame SelfTestGate has counted. The steps build on each other: the
// rifle is given at 100, drawn at 175, reloaded at 300, and the first-person camera follows at
// 520. The rifle from frame 100 is kept in s_PcAnimTest, and the later rifle steps do nothing
// without it.
constexpr const char* kPcAnimRifle = "Rifle_Airrifle_Tranquilizer_01";
constexpr uint32_t kPcAnimReloadAction = 13;

struct SPcAnimTest {
    SSelfTestSwitch m_Switch;
    uint32_t m_lFrame;
    ZItem* m_pRifle;
    bool m_bReloading;   // the last logged reload state, at first not reloading without an animation
    // Kept for comparison by address only; the name that is logged comes from the player's current
    // pointer.
    Animation::Header* m_pReloadAnim;
};

SPcAnimTest s_PcAnimTest;

const char* PcAnimName(const Animation::Header* animation)
{
    return animation && animation->m_pName ? animation->m_pName : "none";
}

// Gives an empty string, never null, for a missing geom, base geom or name, so the result can go
// straight into a string comparison.
const char* PcAnimTemplateName(ZGEOM* geom)
{
    const char* name = geom && geom->m_pBaseGeom ? geom->m_pBaseGeom->GetName() : nullptr;
    return name ? name : "";
}

// The name is compared without regard to case, and a null geom is simply no match.
bool PcAnimIsRifleTemplate(ZGEOM* geom)
{
    return geom && SDL_strcasecmp(PcAnimTemplateName(geom), kPcAnimRifle) == 0;
}

struct SPcAnimRifles {
    int m_iCount;
};

// Returns true on every path, so the walk covers the whole scene and the count is complete,
// carried rifles included.
bool PcAnimListRifle(ZGEOM* geom, void* context)
{
    if (!geom->IsA<ZItem>())
        return true;
    auto* item = static_cast<ZItem*>(geom);
    if (!PcAnimIsRifleTemplate(item->GetItemTemplate()))
        return true;
    float p[3];
    item->GetWorldPosition(p);
    SDL_Log("pcanim test: air rifle %s in the scene at %.0f, %.0f, %.0f%s", SelfTestName(item), double(p[0]),
            double(p[1]), double(p[2]), item->GetItemOwner() ? " (carried)" : "");
    ++static_cast<SPcAnimRifles*>(context)->m_iCount;
    return true;
}

// Prefers the template of the rifle just given. If the giving failed, the game data's template
// list is searched by name, so that the animation names can still be logged.
ZItemTemplate* PcAnimRifleTemplate(ZItem* given)
{
    if (given && given->GetItemTemplate())
        return given->GetItemTemplate();
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game)
        return nullptr;
    const REFTAB& templates = game->GetItemTemplates();
    for (int i = 0; i < templates.Count(); ++i) {
        const unsigned long ref = templates.GetRefNr(i);
        // A zero reference is not resolved. The null it leaves is turned away by
        // PcAnimIsRifleTemplate, which therefore has to stand before the IsA call.
        ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
        if (PcAnimIsRifleTemplate(geom) && geom->IsA<ZItemTemplate>())
            return static_cast<ZItemTemplate*>(geom);
    }
    return nullptr;
}

// Looks the name up only if the template names were initialised and the name is not empty;
// otherwise it logs "missing" with id -1.
void PcAnimLogTemplate(const ZAnimTemplatesNames& names, bool known, const char* name)
{
    ZAnimVariationHandle handle;
    const bool empty = !name || !*name;
    const bool found = known && !empty && names.FindAnimVariationHandle(handle, name);
    SDL_Log("pcanim test: template %s: %s (id %d)", empty ? "(none)" : name, found ? "in the scene" : "missing",
            found ? int(handle.m_iHandle) : -1);
}

// Gives the rifle, logs the animations its template names and whether the scene has them, then
// adds ammunition from the weapon's own ammo template. Without a weapon template it ends after the
// first log line, so no ammunition is given either.
void PcAnimGive(ZTesker3* player)
{
    SPcAnimTest& t = s_PcAnimTest;
    t.m_pRifle = player->AddItemToInventory(kPcAnimRifle, true);
    ZItemTemplate* rifle = PcAnimRifleTemplate(t.m_pRifle);
    SDL_Log("pcanim test: gave %s: %s; %d animations in the scene", kPcAnimRifle, t.m_pRifle ? "yes" : "no",
            Animation::manager ? Animation::manager->m_iCount : -1);
    if (!rifle || !rifle->IsA<ZTK3ItemTemplateWeapon>())
        return;
    auto* weapon = static_cast<ZTK3ItemTemplateWeapon*>(rifle);
    const char* reload = weapon->GetAnimNameActorReload(0);
    const char* firstPerson = weapon->m_s1stPersonAimAnim.GetText();
    SDL_Log("pcanim test: reload %s, first person %s, weapon type %d", reload ? reload : "(none)",
            firstPerson ? firstPerson : "", weapon->GetWeaponType());
    ZAnimTemplatesNames names;
    // Names are looked up only after Init; its answer is handed on, so that a failed Init makes
    // both templates log as missing.
    const bool known = names.Init();
    PcAnimLogTemplate(names, known, reload);
    PcAnimLogTemplate(names, known, firstPerson);
    SDL_Log("pcanim test: 1st person aim handle %d", int(weapon->Get1stPersonAimId()));
    ZItemTemplate* ammo = weapon->GetAmmoTemplate(0);
    ZItem* rounds = ammo ? player->AddItemToInventory(ammo) : nullptr;
    SDL_Log("pcanim test: ammunition %s", rounds ? SelfTestName(rounds) : "none");
}

// The stored pointer is tested first: with no rifle given, an empty right hand would otherwise
// compare equal to null.
bool PcAnimRifleInHand(ZTesker3* player)
{
    return s_PcAnimTest.m_pRifle && player->GetRHandItem() == s_PcAnimTest.m_pRifle;
}

// Needs the rifle in the right hand, which the draw at frame 175 is there to bring about; with
// anything else in the hand no reload is asked for.
void PcAnimReload(ZTesker3* player)
{
    if (!PcAnimRifleInHand(player) || !s_PcAnimTest.m_pRifle->IsA<ZItemWeapon>())
        return;
    auto* rifle = static_cast<ZItemWeapon*>(s_PcAnimTest.m_pRifle);
    // Set before the log line, so the count from GetAmmoFor is read with infinite ammunition
    // already on.
    g_bInfiniteAmmo = true;
    SDL_Log("pcanim test: reload (%d darts in the magazine, %d for the rifle)", rifle->GetProjectilesInMagazine(),
            player->GetAmmoFor(rifle));
    // The magazine is emptied before the reload is requested, so the request meets a weapon with
    // nothing loaded. The old count has been logged above.
    rifle->SetProjectilesInMagazine(0);
    player->CheckReloadWeapon(rifle, true);
}

void PcAnimWatchReload(ZTesker3* player, uint32_t frame)
{
    SPcAnimTest& t = s_PcAnimTest;
    // A reload that is still waiting in the action queue counts as reloading, as does one that is
    // the current action.
    const bool reloading =
        player->CurrentLnkActionId() == kPcAnimReloadAction || player->CheckActionQueueForId(kPcAnimReloadAction);
    Animation::Header* animation = player->m_RHandWeaponInfo.m_pReloadAnim;
    // Logs only when the state or the animation differs from the last logged pair. A reload whose
    // animation appears a few frames late therefore gives two lines.
    if (reloading == t.m_bReloading && animation == t.m_pReloadAnim)
        return;
    SDL_Log("pcanim test: frame %u: %s, reload animation %s", frame, reloading ? "reloading" : "not reloading",
            PcAnimName(animation));
    t.m_bReloading = reloading;
    t.m_pReloadAnim = animation;
}

void PcAnimLogFirstPerson(ZTesker3* player, uint32_t frame)
{
    Animation::Header* recoil = nullptr;
    uint32_t flags = 0;
    Animation::Header* aim = player->GetAimAnim(&recoil, &flags);
    SDL_Log("pcanim test: frame %u: first person %s; aim %s, recoil %s", frame,
            player->IsFirstPersonCamera() ? "on" : "off", PcAnimName(aim), PcAnimName(recoil));
}

void PcAnimStep(ZTesker3* player, uint32_t frame)
{
    SPcAnimTest& t = s_PcAnimTest;
    if (frame == 90) {
        SPcAnimRifles rifles{};
        SelfTestWalkScene(PcAnimListRifle, &rifles);
        SDL_Log("pcanim test: %d air rifles in the scene", rifles.m_iCount);
    } else if (frame == 100) {
        PcAnimGive(player);
    } else if (frame == 175) {
        // The item is used only while it is not in the hand yet, since giving it may already have
        // put it there.
        if (t.m_pRifle && !PcAnimRifleInHand(player))
            player->UseItem(t.m_pRifle);
    } else if (frame == 290) {
        ZItem* right = player->GetRHandItem();
        SDL_Log("pcanim test: right hand %s; reload animation %s; chamber %s", right ? SelfTestName(right) : "empty",
                PcAnimName(player->m_RHandWeaponInfo.m_pReloadAnim), PcAnimName(player->m_RHandWeaponInfo.m_pChamberAnim));
    } else if (frame == 300) {
        PcAnimReload(player);
    } else if (frame == 520) {
        SDL_Log("pcanim test: first-person camera");
        if (player->m_pCameraController)
            player->m_pCameraController->SetCurrentCameraMode(2);
    } else if (frame == 560 || frame == 640) {
        PcAnimLogFirstPerson(player, frame);
    }
    // Watching starts one frame after the reload is requested and stops before the last magazine
    // count at frame 500.
    if (frame >= 301 && frame <= 499)
        PcAnimWatchReload(player, frame);
    // Stands outside the chain above because frames 302 and 340 are watched as well. The three
    // counts show the magazine just after the request, during the reload and at its end.
    if ((frame == 302 || frame == 340 || frame == 500) && t.m_pRifle && t.m_pRifle->IsA<ZItemWeapon>())
        SDL_Log("pcanim test: frame %u: %d darts in the magazine", frame,
                static_cast<ZItemWeapon*>(t.m_pRifle)->GetProjectilesInMagazine());
}

}  // namespace

// The frame function past the idle check, kept out of line so that an idle frame costs a call
// and a flag read.
[[gnu::noinline]] static void PcAnimationsTestStep()
{
    SPcAnimTest& t = s_PcAnimTest;
    if (SDL_strcmp(SelfTestSwitchRead(t.m_Switch, "KELVANE_PCANIM_TEST"), "airrifle") != 0)
        return;
    if (ZTesker3* player = SelfTestGate(t.m_lFrame))
        PcAnimStep(player, t.m_lFrame);
}

void PcAnimationsTestFrame()
{
    if (!SelfTestSwitchIdle(s_PcAnimTest.m_Switch))
        PcAnimationsTestStep();
}

void PcAnimationsTestReset()
{
    // Clears the switch state along with the frame counter, the rifle and the last logged reload
    // state.
    s_PcAnimTest = SPcAnimTest{};
}
