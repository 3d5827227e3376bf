/*
 * Runs the GUI during play: each frame it reads the input flags, opens or closes menus through
 * ZGuiWorld and fades the post filter behind them. ClassFrameUpdate advances the fade, then hands
 * the frame to at most one of four branches: death, blocked, disabled or enabled. The bits of
 * m_sUIState say which menus are up and so which one gets the keys. MenuOpened keeps HUD, sounds
 * and filter in step with the larger menus, while the action, pickup and container bits change
 * where those menus are shown. Closing stamps times that hold input back for a moment.
 */
#include "game/gui/gui.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sharedcom.h"
#include "engine/objects/itemcontainer.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "game/gui/hud/guiworld.h"
#include "host/input/actionmanager.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

KVN_GEOM_CLASS_DEFINE(ZGui, HudClassIds::kGui, "ZSTDOBJ")

ZGui* ZGui::m_pInstance = nullptr;
// Escape as it was at the last update that had a HUD and a player. Being static, it is shared by
// all ZGui objects.
bool ZGui::s_bPrevEsc = false;

const RTP::ZPropertyInfo ZGui::Info = {nullptr, &ZSTDOBJ::Info, "ZGui"};

namespace {

// Both are in seconds. The menu guard is measured on game ticks and the action guard on frame
// ticks, so a time must be stamped from the clock it is later tested against.
constexpr float kMenuGuard = 0.4f;
constexpr float kActionGuard = 0.5f;

using namespace HudActionKind;

const bool s_bGuiRegistered = ZRegisterGeomClass<ZGui>();

// Frame update (0x10), also while the scene is paused (0x100).
constexpr unsigned kGuiClassCalls = 0x110;

bool IsContainerKind(int32_t kind) { return kind == kPlaceItem || kind == kRetrieveItem; }

// The event of the given name on the geom the scene's integer value names, or null.
template <class T>
T* SceneValueEvent(const char* value, const char* event)
{
    // Null comes out when the value is 0, when the reference leads to no geom, and when the event
    // is missing or is not a T, since dynamic_cast passes null through.
    const int32_t ref = PostFilterSceneValue(value);
    ZGEOM* geom = ref ? RTP::GeomFromRef(uint32_t(ref)) : nullptr;
    return geom ? dynamic_cast<T*>(geom->FindEvent(event)) : nullptr;
}

}  // namespace

ZGui::ZGui() : ZGui("ZGui", nullptr) {}

ZGui::ZGui(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record)
{
    if (!m_pInstance)
        m_pInstance = this;
    if (g_pEngineData)
        m_nMsgGetInventoryListPtr = g_pEngineData->RegisterZMsg("MSG_GETINVENTORYLISTPTR", 0, nullptr, 0);
    // The key that opened the scene does not reach the menus.
    if (ZActionManager* actions = ZActionManager::Instance())
        actions->DisableInputTimer(0.3f);
}

void ZGui::ClassInit()
{
    ZSTDOBJ::ClassInit();
    EnableClassCall(kGuiClassCalls);
}

void ZGui::ClassInit2()
{
    ZSTDOBJ::ClassInit2();
    SetupPostFilters();
}

void ZGui::SetupPostFilters()
{
    // Both pointers are null when the scene does not name them, so the set is checked before it is
    // given its starting index and priority.
    m_pPFCollection = SceneValueEvent<ZPostFilterCollectionEvent>("InventoryPFCollection", "PostFilterCollection");
    m_pPFSet = SceneValueEvent<ZPostFilterSetEvent>("InventoryPFSet", "PostFilterSet");
    m_pCameraPostFilter = World()->CameraPostFilter();
    if (m_pPFSet) {
        m_pPFSet->SetiPrim(0);
        m_pPFSet->SetPriority(2);
    }
    m_fBlend = 0.0f;
}

ZGui::~ZGui()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

// A world put in m_pWorld takes the place of the game's own, so methods must reach the game
// through here for the replacement to hold throughout.
ZGuiWorld* ZGui::World() const { return m_pWorld ? m_pWorld : &GuiGameWorld(); }

bool ZGui::MenusClosed() const
{
    // The mask comes to 0x1DF and leaves out 0x20, so a state of 0x20 alone still counts as
    // closed. A window that sets no bit is caught by the window count below.
    constexpr uint16_t kOpenMenus = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x40 | 0x80 | 0x100;
    if (m_sUIState & kOpenMenus)
        return false;
    return World()->WindowCount() == 0;
}

void ZGui::Disable(bool partial)
{
    m_bDisabled = true;
    World()->OsdDisable(partial);
}

void ZGui::Enable()
{
    m_bDisabled = false;
    ZGuiWorld& world = *World();
    world.ResetTables(false);
    // Starts the menu guard, so EnabledBranch ignores input for the first 0.4 seconds of game time
    // after enabling.
    m_fMenuTime = float(world.GameTicks()) / 1024.0f;
    world.OsdEnable();
}

bool ZGui::IsPauseGameAllowed() const
{
    // For these movement types the frame ends before the disabled and enabled branches. The fade
    // and the death and blocked branches come earlier and still run.
    switch (World()->MovementType()) {
    case 12: case 13: case 14: case 15: case 19: case 23: return false;
    default: return true;
    }
}

bool ZGui::HasOtherThanAmmo() const { return World()->HasOtherThanAmmo(); }

void ZGui::UpdateHolsterScope() { m_Input.UpdateHolsterScope(*World()); }

// Times stored in seconds meet the clocks as whole ticks: int(t x 1024).
float ZGui::NowSeconds(bool gameClock) const
{
    ZGuiWorld& world = *World();
    return float(gameClock ? world.GameTicks() : world.FrameTicks()) / 1024.0f;
}

bool ZGui::Elapsed(float since, float seconds, bool gameClock) const
{
    ZGuiWorld& world = *World();
    // The limit is cut to a whole tick and must be passed, not just met: 2.0 plus 0.4 seconds
    // gives 2457.6, cut to 2457, so tick 2458 is the first to count.
    const int64_t now = gameClock ? world.GameTicks() : world.FrameTicks();
    return now > int64_t((since + seconds) * 1024.0f);
}

// Switches to a filter of the collection and remembers the one in use for RestoreFilter. There is
// a single slot, so a second call before the restore replaces the remembered index with that of
// the first call's filter. Only a start from index 0 fades; from any other filter the switch is
// immediate and m_fBlend stays as it is.
void ZGui::FadeInFilter(int index)
{
    ZGuiWorld& world = *World();
    if (!world.HasPostFilterSet())
        return;
    m_iSavedPostFilter = world.PostFilterIndex();
    world.SetPostFilterIndex(world.CollectionIndex(index));
    m_fBlendDirection = m_iSavedPostFilter == 0 ? 1.0f : 0.0f;
}

void ZGui::RestoreFilter()
{
    ZGuiWorld& world = *World();
    if (!world.HasPostFilterSet())
        return;
    // The old index is back at once. If it is 0, direction -1 then runs m_fBlend down to 0 over
    // the next updates; any other index returns without a blend.
    world.SetPostFilterIndex(m_iSavedPostFilter);
    m_fBlendDirection = m_iSavedPostFilter == 0 ? -1.0f : 0.0f;
}

void ZGui::ResetPostfilter()
{
    ZGuiWorld& world = *World();
    if (!world.HasPostFilterSet())
        return;
    // Stops a running fade where it stands: m_fBlend and the remembered index keep their values.
    world.SetPostFilterIndex(0);
    m_fBlendDirection = 0.0f;
}

void ZGui::ActivatePostfilter(bool alternate) { FadeInFilter(alternate ? 0 : 1); }

void ZGui::DeactivatePostfilter() { RestoreFilter(); }

// Every opening path returns from its own case, and every closing path breaks out to ClosingTail,
// which stamps the menu times and resets the tables. A new kind has to follow this, or the key
// that closed its menu could act on the game right after.
void ZGui::MenuOpened(bool open, int32_t kind)
{
    ZGuiWorld& world = *World();
    // Sets or clears one bit and leaves the others alone: with 0x9 set, closing bit 0x8 leaves
    // 0x1.
    auto follow = [&](uint16_t bit) { m_sUIState = open ? uint16_t(m_sUIState | bit) : uint16_t(m_sUIState & ~bit); };
    switch (kind) {
    case kMenuLoadResult:
        if (open) {
            FadeInFilter(1);
            // Skips the fade. Coming from index 0 the direction is 1, so the blend stands at 1
            // straight away, and the next update clamps it there and passes it on.
            if (world.HasPostFilterSet())
                m_fBlend = m_fBlendDirection;
            world.ShowEventCamera(false);
            world.DrawOsd(false, false, false);
            world.PauseSounds(true);
            return;
        }
        world.DrawOsd(true, false, false);
        world.ShowEventCamera(true);
        RestoreFilter();
        world.LoadResultClosed();
        break;
    case kMenuTutorial:
        follow(kTutorialMenu);
        if (open) {
            world.PauseSounds(true);
            return;
        }
        break;
    case kMenuInventory:
        follow(kInventoryMenu);
        if (open) {
            FadeInFilter(1);
            world.ShowEventCamera(false);
            world.DrawOsd(false, false, false);
            world.PauseSounds(true);
            return;
        }
        RestoreFilter();
        world.DrawOsd(true, false, false);
        world.ShowEventCamera(true);
        world.OnTeskerCloseInventory();
        break;
    case kMenuIngame:
        follow(kIngameMenu);
        if (open) {
            world.SetInputTimeout(false);
            // With a filter already blended in, another FadeInFilter would store that filter's
            // index over the one RestoreFilter has to go back to.
            if (m_fBlend == 0.0f)
                FadeInFilter(1);
            world.ShowEventCamera(false);
            world.DrawOsd(false, false, false);
            world.PauseSounds(true);
            return;
        }
        world.DrawOsd(true, false, false);
        world.ShowEventCamera(true);
        RestoreFilter();
        world.SetInputTimeout(true);
        break;
    case kMenuMap:
        follow(kMap);
        if (open) {
            world.OnMapEnter();
            return;
        }
        world.DrawOsd(true, false, false);
        world.OnMapLeave();
        break;
    default:
        // Kinds without a case of their own only pause the sounds when they open. The briefing
        // shares this case for opening, and its closing work is in ClosingTail.
        if (open && kind != kMenuBriefing) {
            world.PauseSounds(true);
            return;
        }
        if (open) {
            m_sUIState |= kBriefing;
            world.DrawOsd(false, false, false);
            world.ShowEventCamera(false);
            const char* level = world.LevelName();
            // A named level other than M00 gets the speech and collection entry 0; M00, or no
            // level name, gets entry 1 and no speech.
            if (level && SDL_strcmp(level, "M00") != 0) {
                world.PlayBriefingSpeech(true);
                FadeInFilter(0);
            } else {
                FadeInFilter(1);
            }
            world.PauseSounds(true);
            return;
        }
        break;
    }
    ClosingTail(kind);
}

void ZGui::ClosingTail(int32_t kind)
{
    ZGuiWorld& world = *World();
    // Each branch waits on its own time, EnabledBranch on the first and DisabledBranch on the
    // second, so both start here. A branch sets its time to 0 once the wait is over, and 0 means
    // no wait.
    m_fMenuTime = m_fMenuTime2 = NowSeconds(true);
    world.ResetTables(false);
    if (kind == kMenuBriefing) {
        m_sUIState &= uint16_t(~kBriefing);
        world.DrawOsd(true, false, false);
        world.OsdEnableElement(6);
        world.PlayBriefingSpeech(false);
        world.SetTrainingPage(0);
        world.ShowEventCamera(true);
        RestoreFilter();
    }
    // Opening the map does not pause the sounds in MenuOpened, so closing it has nothing to
    // resume.
    if (kind != kMenuMap)
        world.PauseSounds(false);
}

// Shuts the container menu without carrying out its focused entry, and takes an action menu that
// is still up with it. Stamping m_fLastActionTime keeps the action keys quiet for half a second,
// and the close request is cleared so that it does not apply to the next container menu.
void ZGui::ForceCloseContainerMenu()
{
    ZGuiWorld& world = *World();
    m_fContainerOpenTime = 0.0f;
    m_fLastActionTime = NowSeconds(false);
    m_sUIState &= uint16_t(~kContainerMenu);
    world.ShowContainerMenu(false, true, nullptr);
    world.SetShownContainerAction(nullptr);
    if (m_sUIState & kActionMenu) {
        m_sUIState &= uint16_t(~kActionMenu);
        world.ShowActionMenu(false);
    }
    world.SetContainerCloseRequest(false);
}

void ZGui::HandToPlayer(const SActionEntry& entry)
{
    ZGuiWorld& world = *World();
    if (entry.m_iKind == kPlaceOne || entry.m_iKind == kRetrieveOne) {
        world.ActOnContainer(entry.m_iKind, entry.m_pTarget, entry.m_pItem);
        return;
    }
    // The world gets the first chance to act on the entry. Only if it declines, and the entry has
    // an action, is that action operated directly.
    if (!world.ActOnAction(entry.m_iKind, entry.m_pTarget, entry.m_pAction) && entry.m_pAction)
        world.OperateObject(entry.m_pAction);
}

void ZGui::OpenContainerFrom(const SActionEntry& entry)
{
    ZGuiWorld& world = *World();
    // The bit follows what the world reports, not what was asked for, and MenusOpenEnabled reads
    // it afterwards to learn whether the menu came up. The second argument is false only for
    // retrieving.
    if (world.ShowContainerMenu(true, entry.m_iKind != kRetrieveItem, entry.m_pTarget)) {
        world.SetShownContainerAction(entry.m_pAction);
        m_sUIState |= kContainerMenu;
        m_fContainerOpenTime = NowSeconds(false);
    } else {
        m_sUIState &= uint16_t(~kContainerMenu);
        world.SetShownContainerAction(nullptr);
    }
}

void ZGui::OpenIngameMenu()
{
    ZGuiWorld& world = *World();
    world.SetPaused(true);
    MenuOpened(true, kMenuIngame);
    world.ActivateMenu("IngameMenu");
}

// Does not ask whether there is a briefing to show; the caller tests BriefingMenu() first.
void ZGui::OpenBriefing()
{
    ZGuiWorld& world = *World();
    world.SetPaused(true);
    MenuOpened(true, kMenuBriefing);
    const char* level = world.LevelName();
    if (level && SDL_strcmp(level, "M00") == 0) {
        world.ActivateMenu("TrainingBriefing");
        world.SetTrainingPage(0);
    } else {
        world.ActivateMenu("MissionBriefing");
    }
}

void ZGui::ClassFrameUpdate()
{
    ZGuiWorld& world = *World();
    // Asked for ahead of all the returns. The value only gets as far as the branches of this same
    // frame, because m_pPendingEmptyWeapon is set just before them and cleared right after.
    void* emptyWeapon = world.TakeEmptyWeaponRequest();
    if (!world.HasOsd() || !world.HasPlayer())
        return;
    const bool esc = world.EscapeKey();
    const bool prevEsc = s_bPrevEsc;
    s_bPrevEsc = esc;
    m_Input.UpdateBackSkip(world);
    world.ForceUpdateEntryList();

    if (world.HasCameraPostFilter() && world.HasPostFilterSet() && m_fBlendDirection != 0.0f) {
        // A whole fade takes a fifth of a second: at 60 frames a second a step is about 0.083, so
        // 0 reaches 1 in about 12 frames. At either end the blend is clamped and the direction set
        // to 0, which turns this block off.
        const float step = 5.0f * world.GameFrameSeconds();
        if (m_fBlendDirection > 0.0f) {
            m_fBlend += step;
            if (m_fBlend >= 1.0f) {
                m_fBlend = 1.0f;
                m_fBlendDirection = 0.0f;
            }
        } else {
            m_fBlend -= step;
            if (m_fBlend <= 0.0f) {
                m_fBlend = 0.0f;
                m_fBlendDirection = 0.0f;
            }
        }
        world.SetPriorityBlend(m_fBlend);
        if (world.Paused())
            world.CameraPostFilterUpdate();
    }

    // Tested before cut sequences and link actions, so the death handling also runs during those.
    if (world.DeathSequence() || world.Dead()) {
        DeathBranch(esc, prevEsc);
        return;
    }
    // A link action blocks the frame only where in-game menus are not allowed. Otherwise
    // EnabledBranch still runs and holds back just the keys it tests against link.
    if (world.InCutsequence() || (world.DoingLinkActions() && !world.IngameMenusAllowed())) {
        BlockedBranch();
        return;
    }
    // The first frame after a blocked stretch restarts both guards, so a key pressed during it
    // does not open a menu the moment it ends.
    if (m_bBlocked) {
        m_bBlocked = false;
        m_fMenuTime = m_fMenuTime2 = NowSeconds(true);
    }
    if (!IsPauseGameAllowed())
        return;
    m_pPendingEmptyWeapon = emptyWeapon;
    if (m_bDisabled)
        DisabledBranch();
    else
        EnabledBranch();
    m_pPendingEmptyWeapon = nullptr;
}

void ZGui::DeathBranch(bool esc, bool prevEsc)
{
    ZGuiWorld& world = *World();
    if (MenusClosed()) {
        m_Input.UpdateMenusClosedActions(world);
        // The gamepad uses the flag updated just above. The keyboard needs escape down now and up
        // at the previous update, so holding the key counts once.
        const bool trigger = world.GamepadInput() ? m_Input.m_bIngameMenu != 0 : (esc && !prevEsc);
        if (!trigger)
            return;
        world.ResetTables(false);
        // This branch also runs while the death sequence is still playing, and then the key opens
        // the in-game menu instead of failing the mission.
        if (world.Dead()) {
            world.ResetTimeMultiplier();
            world.MissionFailed("AllLevels/Interface/MissionFailed/TeskerDied");
        } else {
            OpenIngameMenu();
        }
        m_Input.m_bSuppress = true;
        return;
    }
    m_Input.UpdateMenusOpenActions(world);
    if ((m_sUIState & kIngameMenu) && m_Input.m_bIngameMenu && world.GamepadInput()) {
        world.CloseWindow(true);
        world.SetPaused(false);
    }
}

void ZGui::BlockedBranch()
{
    ZGuiWorld& world = *World();
    // During a reload the fast action key still works doors. Any other entry is dropped, and with
    // a menu open nothing is handled.
    if (world.Reloading() && MenusClosed()) {
        m_Input.UpdateMenusClosedActions(world);
        if (m_Input.m_bActionMenuFast) {
            const SActionEntry entry = world.ActionFast();
            if (entry.m_iKind == kOpenDoor || entry.m_iKind == kCloseDoor)
                world.ActOnAction(entry.m_iKind, entry.m_pTarget, entry.m_pAction);
        }
    }
    m_bBlocked = true;
}

void ZGui::DisabledBranch()
{
    ZGuiWorld& world = *World();
    if (m_fMenuTime2 != 0.0f) {
        if (!Elapsed(m_fMenuTime2, kMenuGuard, true))
            return;
        m_fMenuTime2 = 0.0f;
    }
    if (m_sUIState & kMap) {
        // The flag is cleared as it is read, so one press cannot close the map and then count
        // again on the next frame.
        const bool back = m_Input.m_bBack != 0;
        m_Input.m_bBack = 0;
        if (back) {
            world.ShowMap(false);
            return;
        }
    }
    // A disabled GUI goes on only for a player in a closet or at the keyhole camera. Elsewhere the
    // frame ends here, and m_fMenuTime is not stamped.
    if (!world.InCloset() && !world.KeyholeCamera())
        return;
    if (MenusClosed()) {
        m_Input.UpdateMenusClosedActions(world);
        if (m_Input.m_bIngameMenu) {
            OpenIngameMenu();
        } else if (m_Input.m_bBriefing) {
            if (world.BriefingMenu() != 0) {
                world.SetPaused(true);
                const char* level = world.LevelName();
                if (level && SDL_strcmp(level, "M00") == 0) {
                    world.ActivateMenu("TrainingBriefing");
                    world.SetTrainingPage(0);
                } else {
                    world.ActivateMenu("MissionBriefing");
                }
                MenuOpened(true, kMenuBriefing);
            }
        } else if (m_Input.m_bMap && !world.KeyholeCamera() && !m_bNoMap) {
            if (world.ShowMap(true))
                world.DrawOsd(false, false, false);
        } else if (m_Input.m_bActionMenuOpen) {
            if (world.ShowActionMenu(true))
                m_sUIState |= kActionMenu;
        } else if (m_Input.m_bActionMenuFast) {
            // Fast or from the menu, only leaving the keyhole or the closet is passed on while the
            // GUI is disabled; other entries do nothing.
            const SActionEntry entry = world.ActionFast();
            if (entry.m_iKind == kExitKeyhole || entry.m_iKind == kExitCloset)
                HandToPlayer(entry);
        }
        // Renewed on each such frame, so EnabledBranch waits from the last of them. Enable stamps
        // it as well, but LoadSave can clear m_bDisabled without going through Enable.
        m_fMenuTime = NowSeconds(true);
        return;
    }
    m_Input.UpdateMenusOpenActions(world);
    if ((m_sUIState & kBriefing) && m_Input.m_bBriefing) {
        const char* top = world.TopWindowName();
        if (!top || SDL_strcmp(top, "MissionBriefing") != 0)
            MenuOpened(false, kMenuBriefing);
        world.CloseWindow(true);
        world.SetPaused(false);
    }
    if (m_sUIState & kActionMenu) {
        if (m_Input.m_bActionMenuClose) {
            const SActionEntry entry = world.ActionFocused();
            if (entry.m_iKind == kExitKeyhole || entry.m_iKind == kExitCloset)
                HandToPlayer(entry);
            m_sUIState &= uint16_t(~kActionMenu);
            world.ShowActionMenu(false);
        } else if (m_Input.m_bMenuDown) {
            world.ActionFocusDown();
        } else if (m_Input.m_bMenuUp) {
            world.ActionFocusUp();
        }
    }
    if ((m_sUIState & kIngameMenu) && m_Input.m_bIngameMenu) {
        world.CloseWindow(true);
        world.SetPaused(false);
    }
    m_fMenuTime = NowSeconds(true);
}

void ZGui::EnabledBranch()
{
    ZGuiWorld& world = *World();
    if (m_fMenuTime != 0.0f) {
        if (!Elapsed(m_fMenuTime, kMenuGuard, true))
            return;
        m_fMenuTime = 0.0f;
    }
    const bool trc = world.WindowCount() > 0 && world.TrcLayer();
    if (!MenusClosed()) {
        // Under a TRC window the requests stay for the frame that can use them.
        MenusOpenEnabled(trc, trc ? 0u : world.TakeModernRequests());
        return;
    }
    m_Input.UpdateMenusClosedActions(world);
    // Empty selected weapons ask for the inventory just as its key does. The modern requests are
    // then left untaken, since handling them could end the frame before the inventory opens.
    const bool empty = m_pPendingEmptyWeapon && world.SelectedWeaponsEmpty(m_pPendingEmptyWeapon);
    if (!empty) {
        const uint32_t requests = world.TakeModernRequests();
        if (requests &&
            world.ModernGameplayRequests(requests, &m_sUIState, &m_fContainerOpenTime, &m_fLastActionTime))
            return;
    }
    const bool link = world.DoingLinkActions();
    // The first match wins, so the order is the priority: holster and inventory pressed together
    // only holster. A matching key also uses up the frame when its inner test fails, for example
    // when HasOtherThanAmmo says no.
    const ZGuiInputControl& in = m_Input;
    if (in.m_bHolster && !m_bMenuBlock) {
        world.Holster();
    } else if ((in.m_bInventoryMenuOpen || empty) && !m_bMenuBlock && !link) {
        if (HasOtherThanAmmo()) {
            MenuOpened(true, kMenuInventory);
            world.ActivateMenu("InventoryMenu");
        }
    } else if (in.m_bPickupFast && !link) {
        if (ZAction* action = world.PickupFast())
            world.OperateObject(action);
    } else if (in.m_bActionMenuFast && !link && Elapsed(m_fLastActionTime, kActionGuard, false)) {
        // With 0 stored, the guard comes down to frame tick 513 or later, so the next press is not
        // held back unless a menu stamps the time again.
        m_fLastActionTime = 0.0f;
        const SActionEntry entry = world.ActionFast();
        // Cancel needs this empty case, or it would fall through to HandToPlayer as an ordinary
        // action.
        if (entry.m_iKind == kCancel) {
        } else if (IsContainerKind(entry.m_iKind)) {
            OpenContainerFrom(entry);
        } else {
            HandToPlayer(entry);
        }
    } else if (in.m_bPickupMenuOpen && !link) {
        if (world.ShowPickupMenu(true))
            m_sUIState |= kPickupMenu;
    } else if (in.m_bMap && world.IngameMenusAllowed() && !m_bNoMap) {
        // Unlike the action and pickup menus, no bit is set here: kMap is set by MenuOpened when
        // the map is reported open.
        if (world.ShowMap(true))
            world.DrawOsd(false, false, false);
    } else if (in.m_bBriefing) {
        if (world.BriefingMenu() != 0)
            OpenBriefing();
    } else if (in.m_bIngameMenu) {
        OpenIngameMenu();
    } else if (in.m_bActionMenuOpen && !link && Elapsed(m_fLastActionTime, kActionGuard, false)) {
        if (world.ShowActionMenu(true))
            m_sUIState |= kActionMenu;
    } else if (in.m_bCheats) {
        world.ModCheatMenuRequested();
    } else {
        world.WeaponQuickKey();
    }
}

// Gives the frame to one open menu, and the order of the tests decides which when several bits are
// set. The flags are updated first, because everything below reads them through the reference.
void ZGui::MenusOpenEnabled(bool trc, uint32_t requests)
{
    ZGuiWorld& world = *World();
    m_Input.UpdateMenusOpenActions(world);
    const ZGuiInputControl& in = m_Input;
    bool toD = false;
    if (trc) {
        if (m_sUIState & kInventoryMenu) {
            world.SetInventoryCloseRequest();
            return;
        }
        // Under a TRC window the pickup and map tests are skipped, the briefing and in-game keys
        // are ignored, and an action or container menu is closed without carrying out its entry.
        toD = true;
    } else if (requests) {
        // A request closes the container, action or pickup menu and ends the frame. The inventory
        // case goes on instead, so the test below can see the close request in this same frame.
        if (m_sUIState & kInventoryMenu) {
            world.SetInventoryCloseRequest();
        } else if (m_sUIState & kContainerMenu) {
            ForceCloseContainerMenu();
            return;
        } else if (m_sUIState & kActionMenu) {
            world.PlayMenuSound(12);
            m_sUIState &= uint16_t(~kActionMenu);
            world.ShowActionMenu(false);
            return;
        } else if (m_sUIState & kPickupMenu) {
            world.ShowPickupMenu(false);
            m_sUIState &= uint16_t(~kPickupMenu);
            return;
        }
    }
    if (!toD) {
        if (m_sUIState & kInventoryMenu) {
            if (in.m_bInventoryMenuClose || world.InventoryCloseRequest())
                world.CloseWindow(true);
            return;
        }
        if (m_sUIState & kPickupMenu) {
            if (in.m_bPickupMenuClose) {
                // The close key also confirms: the focused entry is read and operated before the
                // menu that holds the focus is hidden.
                const SActionEntry entry = world.PickupFocused();
                if (entry.m_pAction)
                    world.OperateObject(entry.m_pAction);
                world.ShowPickupMenu(false);
                m_sUIState &= uint16_t(~kPickupMenu);
            } else if (in.m_bMenuDown) {
                world.PickupFocusDown();
            } else if (in.m_bMenuUp) {
                world.PickupFocusUp();
            }
            return;
        }
        if (m_sUIState & kMap) {
            if (in.m_bMap)
                world.ShowMap(false);
            return;
        }
    }
    if ((m_sUIState & kBriefing) && !trc && in.m_bBriefing) {
        const char* top = world.TopWindowName();
        if (!top || (SDL_strcmp(top, "MissionBriefing") != 0 && SDL_strcmp(top, "TrainingBriefing") != 0))
            MenuOpened(false, kMenuBriefing);
        world.CloseWindow(true);
        world.SetPaused(false);
        return;
    }
    if ((m_sUIState & kIngameMenu) && !trc && in.m_bIngameMenu) {
        if (world.GamepadInput()) {
            world.CloseWindow(true);
            world.SetPaused(false);
        }
        return;
    }
    // With both bits set, the container menu gets the keys and the action menu waits until it
    // closes.
    if ((m_sUIState & kActionMenu) && !(m_sUIState & kContainerMenu)) {
        if (!in.m_bActionMenuClose && !trc) {
            if (in.m_bMenuDown)
                world.ActionFocusDown();
            else if (in.m_bMenuUp)
                world.ActionFocusUp();
            return;
        }
        if (trc) {
            m_sUIState &= uint16_t(~kActionMenu);
            world.ShowActionMenu(false);
            return;
        }
        const SActionEntry entry = world.ActionFocused();
        if (entry.m_iKind == kCancel) {
            world.PlayMenuSound(12);
            m_sUIState &= uint16_t(~kActionMenu);
            world.ShowActionMenu(false);
        } else if (IsContainerKind(entry.m_iKind)) {
            OpenContainerFrom(entry);
            // If the container did not open, the action menu stays up and the player can choose
            // again.
            if (m_sUIState & kContainerMenu) {
                m_sUIState &= uint16_t(~kActionMenu);
                world.ShowActionMenu(false);
            }
        } else {
            HandToPlayer(entry);
            m_sUIState &= uint16_t(~kActionMenu);
            world.ShowActionMenu(false);
        }
        return;
    }
    if (m_sUIState & kContainerMenu) {
        if (trc) {
            ForceCloseContainerMenu();
            return;
        }
        // The close request goes in before the pickup, so the test further down can shut the
        // container menu in this same frame, unless the close key is handled first.
        if (in.m_bPickupFast) {
            if (ZAction* action = world.PickupFast()) {
                world.SetContainerCloseRequest(true);
                world.OperateObject(action);
            }
        }
        // Half a second must pass after opening, so the press that opened the menu does not also
        // confirm its first entry.
        if (in.m_bContainerMenuClose && Elapsed(m_fContainerOpenTime, kActionGuard, false)) {
            const SContainerEntry entry = world.ContainerFocused();
            if (entry.m_iKind != kCancel)
                world.ActOnContainer(entry.m_iKind, static_cast<ZGEOM*>(entry.m_pContainer), entry.m_pItem);
            // The same steps as in ForceCloseContainerMenu, except that the close request is left
            // as it is.
            m_fContainerOpenTime = 0.0f;
            m_fLastActionTime = NowSeconds(false);
            m_sUIState &= uint16_t(~kContainerMenu);
            world.ShowContainerMenu(false, true, nullptr);
            world.SetShownContainerAction(nullptr);
            if (m_sUIState & kActionMenu) {
                m_sUIState &= uint16_t(~kActionMenu);
                world.ShowActionMenu(false);
            }
        } else if (world.ContainerCloseRequest()) {
            ForceCloseContainerMenu();
        } else if (in.m_bMenuDown) {
            world.ContainerFocusDown();
        } else if (in.m_bMenuUp) {
            world.ContainerFocusUp();
        }
    }
}

void ZGui::LoadSave(ISerializerStream& stream, bool save)
{
    ZSTDOBJ::LoadSave(stream, save);
    // The base class part goes first in both directions, so that loading reads in the order saving
    // wrote. The value passes through a local, and the member is written only on load.
    bool disabled = m_bDisabled;
    stream.Exchange("m_bDisabled", disabled);
    if (!save)
        m_bDisabled = disabled;
}
