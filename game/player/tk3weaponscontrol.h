// ZTK3WeaponsControl: the player's weapons control, a base of the player: its fields, the weapon
// records of both hands and its save, the aim line, the laser sight's lines, what a fired round
// tells it, the fire inputs' edges, reloading and chambering, the reload animations of both
// hands, the frame's fire decision with its aim points, crosshair and ammunition display, the
// recoil, the sniper scope, unarmed combat and the close-combat and special items.
#pragma once

#include "engine/foundation/rtp.h"
#include "engine/foundation/timetype.h"

#include <cstdint>
#include <memory>

class IInputSerializerStream;
class IOutputSerializerStream;
class ZGEOM;
class ZItemTemplateWeapon;
class ZItemWeapon;
class ZTesker3;
class ZTK3ItemWeapon;
class ZTK3SegmentedLineColi;
class ZBaseGeom;
class ZItem;
class ZItemTemplate;
class ZTK3Actor;
namespace Animation {
struct Header;
}

class ZTK3WeaponsControl {
public:
    // What the player knows of the weapon in one hand: its ground geom and its animations
    // (saved by their ids in the animation manager).
    struct WeaponInfo : ZSerializableBase {
        ZGEOM* m_pGround = nullptr;
        Animation::Header* m_pReloadAnim = nullptr;
        Animation::Header* m_pChamberAnim = nullptr;
        Animation::Header* m_pOneHandAnim = nullptr;

        static const RTP::ZPropertyInfo Info;
    };
    enum : uint16_t {
        kFireHeld = 0x1,
        kFire2Held = 0x2,
        kFireHeldBefore = 0x4,
        kFire2HeldBefore = 0x8,
        kFireReleased = 0x10,
        kFire2Released = 0x20,
        kFirePressed = 0x40,
        kFire2Pressed = 0x80,
        kFireLock = 0x100,
        kFireTargetCallBackWait = 0x200,
        kReloadRequested = 0x400,
        kReloadEmpty = 0x800,
        kHumanShieldAimModeActive = 0x1000,
        kWeaponUseEnabled = 0x2000,
    };

    ZTK3WeaponsControl();
    virtual ~ZTK3WeaponsControl();
    ZTK3WeaponsControl(const ZTK3WeaponsControl&) = delete;
    ZTK3WeaponsControl& operator=(const ZTK3WeaponsControl&) = delete;

    virtual void LoadObject(IInputSerializerStream& stream);
    virtual void SaveObject(IOutputSerializerStream& stream);
    void Init(ZTesker3* player) { m_pPlayer = player; }
    // Steps of the player's frame: the object the aim line rests on while the player aims, and
    // the aim line from the camera along the view (once a game-time tick).
    void UpdateAimingAtTarget();
    void UpdateAimColi();
    // Every round the player fires: the level's shot count, the player's shot notice, the pad's
    // rumble by weapon type, the hot-swap request for ammunition and the mods' notice
    // (tk3weaponsuse.cpp).
    void WeaponRoundFire(ZTK3ItemWeapon* weapon);
    static unsigned HapticForWeaponType(int type);
    // With at most one round left, no clip and the "hot_swap" weapons option on.
    bool WantsAmmoHotSwap(int roundsLeft, bool firesProjectiles) const;
    // The frame's input: held, pressed and released bits of both fire inputs, and a requested
    // reload of a right-hand weapon that is not full.
    void ControlWeaponUse();
    // Reloads (forced, or an empty weapon unless "manual_reload" is on) or else chambers a round.
    void CheckReloadWeapon(ZItemWeapon* weapon, bool force);
    bool IsReloadAllowed();
    bool IsTeskerStatusWeaponHandlingAllowed();
    // The special weapons' frame step: the laser sight's aim lines (given to the scene's
    // "rLaserAim"), then the bomb, the remote, the fibre wire, the close-combat items and the
    // syringes by kind; true when the item is special and the frame ends there.
    bool ControlSpecialWeapons(ZItemWeapon* weapon, ZItemTemplateWeapon* weaponTemplate);
    // The right hand's reload animation: the one-hand reload for a large right-hand item when
    // no hand-item drop (9) is queued, which sets the player's one-hand-reload flag; otherwise
    // the flag is cleared and the right reload animation given.
    Animation::Header* GetRHandReloadAnim();
    Animation::Header* GetLHandReloadAnim() { return m_LHandWeaponInfo.m_pReloadAnim; }
    ZTK3SegmentedLineColi* AimLine() const { return m_pAimLine.get(); }
    // A weapon is held in the right hand and the fire input holds.
    bool IsFiringWeapon() const;
    // Weapons of both hands that fire (state 8) go back to their normal state; the fire input
    // counts as released.
    void ResetFireWeapon();
    // The frame's decision for what the hands hold (tk3weaponsfire.cpp): blocked, unarmed,
    // special, reload, aim and crosshair, fire or the aim held after a shot, the 3 s clear of
    // the waiting shot, the scope toggle and the ammunition display.
    void ControlWeapon();
    // Aims the weapon at its fire-aim point so that the aim callback fires it.
    void UseWeapon(ZItem* item);
    // The aim point without the laser, aimed at slowly (keeps the weapon up between shots).
    void SetFireAimPos();
    // Where a shot goes: the laser's point, the auto-aim target's point, else the aim line's hit
    // (the line's end when it hits nothing).
    void GetFireAimPos(float* out, ZItemWeapon* weapon);
    void FireWeaponAtPos(ZItemWeapon* weapon, const float* pos);
    void CalcAutoAimFirePos(ZBaseGeom* target, float* out);
    // Nothing stands between the player's root and the right weapon's muzzle (always in scope).
    bool IsAimPossible();
    // The rounds in the held weapon(s) and the ammunition display.
    void UpdateWeaponInfo(ZItem* item);
    // The hand's record of a weapon: its ground geom and its reload, chamber and one-hand
    // animations.
    void UpdateWeaponInfo(WeaponInfo& info, ZItemWeapon* weapon);
    // Magazines of the weapon's first ammunition carried (1 for a partial one); notes the rounds.
    int GetNumberOfAmmoClips(ZItemWeapon* weapon);
    static int ClipsOf(int rounds, int magazine);
    void ControlRecoil();
    // The held game weapons' recoil, scaled, added to the turn (not while falling).
    void AddRecoil(float* turn, const float* scale);
    // The sniper scope on and off, by mouse and keyboard and by controller.
    void ToggleSniperMode(ZItemTemplateWeapon* weaponTemplate);
    void SwitchToSniperMode(ZItemTemplateWeapon* weaponTemplate);
    void ToggleSniperModeGC(ZItemTemplateWeapon* weaponTemplate);
    // Pushing the nearest enemy (tk3weaponsmelee.cpp); true when it acted. `type` is the held
    // item's game kind (0 bare hands).
    bool ControlUnarmedCombat(int type);
    // The push's line: from the actor's root to 190 ahead or behind (160 aside), both 110 up;
    // the side: 2 in front, 3 behind, 1 and 0 aside.
    void GetPushCheckPoints(ZTK3Actor* actor, float* from, float* to, int* side);
    // The way to the far point is clear and nothing lies within 200 below it.
    bool FallCheck(ZTK3Actor* actor, const float* from, const float* to);
    bool ControlSpecialItems(ZItem*, ZItemTemplate*) { return false; }
    bool CanUsePoisonOnItem(ZItem* item, int type);
    // The crosshair the frame shows (0 hidden).
    int m_iCrosshair = 0;

    ZTesker3* m_pPlayer = nullptr;
    TIMETYPE m_ttLastAttackTime;
    // The shot time a waiting shot's 0x200 counts its 3 s from (0: its aim has not arrived; not
    // saved).
    int32_t m_iShotWaitFrom = 0;
    // When the player last came into aim (the aim callback and the pad's aim start stamp it,
    // removing the aim target clears it; not saved).
    TIMETYPE m_ttLastAimTime;
    unsigned short m_msgGetInventoryList = 0;
    WeaponInfo m_RHandWeaponInfo;
    WeaponInfo m_LHandWeaponInfo;
    int32_t m_iNumberOfAmmoClips = 0;
    int32_t m_iProjectilesInMagazine = 0;
    int32_t m_iPrevProjectilesInMagazine = 0;
    int32_t m_iNrAmmoProjectiles = 0;
    ZGEOM* m_pAimLastTarget = nullptr;
    uint16_t m_lFlags = kWeaponUseEnabled;
    bool m_bDualActionEnabled = false;
    // The player's weapon block: no reloading or weapon handling while set (not saved).
    bool m_bWeaponBlock = false;
    // The player's no-fire flag: the weapon is not aimed at a shot's point (not saved).
    bool m_bNoFire = false;
    float m_fTargetDistance = 0.0f;

private:
    bool ControlItemByKind(ZItemWeapon* weapon, int kind);
    void LaserSightLines(ZItemWeapon* weapon);
    void ShowCrosshair(int type);
    std::unique_ptr<ZTK3SegmentedLineColi> m_pAimLine;

    void ExchangeFields(ISerializerStream& stream);
    void ExchangeFlag(ISerializerStream& stream, const char* name, uint16_t bit);
};
