// ZTK3ItemTemplateWeapon: the game's weapon template. Beside the engine's weapon values it holds
// its game kind, how the weapon kicks back (strengths and which axes vary at random), its scope
// and silencer kinds, the animation names of reloading and aiming, and the particle controls
// that throw out magazines and shells. ZTK3ItemTemplateBomb: the bomb's template; its explosion
// values are not kept yet. Main thread only.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/objects/itemweapon.h"
#include "game/player/items/tk3itemtype.h"

#include <cstdint>

enum ETK3RecoilRandom : int32_t { eNoRandom = 0, eXRandom = 1, eYRandom = 2, eXYRandom = 3 };
enum ETK3WeaponScope : int32_t { eNoScope = 0, eNormal = 1, eHiTech = 2 };

class ZTK3ClipParticleControl;

class ZTK3ItemTemplateWeapon : public ZItemTemplateWeapon {
public:
    enum ESilencerType : int32_t {
        eNotSilent = 0,
        eSilentLowVelocityAmmo = 1,
        eSilentUpTo20 = 2,
        eSilentOver20 = 3,
        eSilentWithNoEvent = 4
    };

    ZTK3ItemTemplateWeapon(const char* name, ZBaseGeom* record);

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Saved kinds outside their enumerations are refused with one line; the defaults stay.
    bool PostLoad(ISerializerStream& stream) override;
    // The engine's, then the vertical strength changes sign (it is held opposite to the scene's).
    void ClassInit() override;
    // The engine's, then the first-person aim and recoil animations found by name among the
    // scene's animation names.
    void ClassInit2() override;
    void CopyData(const ZGEOM* source) override;
    unsigned GetItemClassId() const override;
    bool HasSniperMode() const override { return m_eScope != eNoScope; }

    virtual ETK3ItemType GetTK3ItemType() const { return m_eTK3ItemType; }
    virtual ETK3RecoilRandom GetRecoilRandom() const { return m_eRecoilRandom; }
    virtual float GetRecoilStrengthX() const { return m_fRecoilStrengthX; }
    virtual float GetRecoilStrengthY() const { return m_fRecoilStrengthY; }
    virtual bool GetLaserIndicator() const { return false; }
    virtual bool GetRedDot() const { return false; }
    // The sniper rifles: kinds 4 and 28-31.
    virtual bool CanPackIntoSuitcase() const;
    virtual ETK3WeaponScope GetScope() const { return m_eScope; }
    virtual ESilencerType GetSilencerType() const { return m_eSilencerType; }
    // Near damage times projectiles per shot over the time between shots, at most 10; 1 without
    // ammunition. No time between shots gives the cap (0 when the shot does no damage).
    virtual float GetWeaponStrength();
    virtual int16_t Get1stPersonAimId() const { return m_n1stPersonAimId; }
    virtual int16_t Get1stPersonRecoilId() const { return m_n1stPersonRecoilId; }
    virtual const char* GetAnimNameActorReload(int) const { return m_sActorReloadAnim.GetText(); }
    virtual const char* GetAnimNameActorChamber() const { return m_sActorChamberAnim.GetText(); }
    virtual ZTK3ClipParticleControl* GetClipParticleControl(bool clip) const;
    void SetPrecisionDegrees(float degrees) { m_fPrecisionDeg = degrees; }
    // The handle of a name among the scene's animation names; -1 for none, an empty name or no
    // names.
    static int16_t FindAnimId(const char* name);
    // Whether a saved kind lies in its enumeration.
    static bool IsKnownRecoilRandom(int32_t kind) { return kind >= eNoRandom && kind <= eXYRandom; }
    static bool IsKnownScope(int32_t kind) { return kind >= eNoScope && kind <= eHiTech; }
    static bool IsKnownSilencer(int32_t kind) { return kind >= eNotSilent && kind <= eSilentWithNoEvent; }

    static void GetClipParticle(ZTK3ItemTemplateWeapon& weapon, ZGEOMREF& ref) { ref = weapon.m_rClipParticle; }
    static void SetClipParticle(ZTK3ItemTemplateWeapon& weapon, const ZGEOMREF& ref) { weapon.m_rClipParticle = ref; }
    static void GetFireShellParticle(ZTK3ItemTemplateWeapon& weapon, ZGEOMREF& ref) { ref = weapon.m_rShellParticle; }
    static void SetFireShellParticle(ZTK3ItemTemplateWeapon& weapon, const ZGEOMREF& ref)
    {
        weapon.m_rShellParticle = ref;
    }

    int16_t m_n1stPersonAimId = -1;
    int16_t m_n1stPersonRecoilId = -1;
    ETK3ItemType m_eTK3ItemType = NoType;
    ZGEOMREF m_rClipParticle;
    ZGEOMREF m_rShellParticle;
    ETK3RecoilRandom m_eRecoilRandom = eNoRandom;
    float m_fRecoilStrengthX = 0.0f;
    float m_fRecoilStrengthY = 0.0f;
    ETK3WeaponScope m_eScope = eNoScope;
    ZRTString m_sActorReloadAnim;
    ZRTString m_sActorChamberAnim;
    ZRTString m_s1stPersonAimAnim;
    ZRTString m_s1stPersonRecoilAnim;
    float m_fValue0 = 0.0f;  // the four values nothing reads yet
    float m_fValue1 = 0.0f;
    float m_fValue2 = 0.0f;
    float m_fValue3 = 0.0f;
    ESilencerType m_eSilencerType = eNotSilent;

    static constexpr unsigned kClass = 1049641;
    static const RTP::ZPropertyInfo Info;
};

class ZTK3ItemTemplateBomb : public ZTK3ItemTemplateWeapon {
public:
    using ZTK3ItemTemplateWeapon::ZTK3ItemTemplateWeapon;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    unsigned GetItemClassId() const override;
    // The explosion effect copied into the scene when a bomb explodes, or null.
    ZGEOM* GetEffect() const;
    static void GetEffectRef(ZTK3ItemTemplateBomb& bomb, ZGEOMREF& ref) { ref = bomb.m_rEffect; }
    static void SetEffectRef(ZTK3ItemTemplateBomb& bomb, const ZGEOMREF& ref) { bomb.m_rEffect = ref; }

    // The damage at the centre, full within the inner radius, none from the outer radius on (also
    // the blast's search radius); the delay from arming to explosion, in seconds.
    float m_fDamage = 0.0f;
    float m_fInnerRadius = 0.0f;
    float m_fOuterRadius = 0.0f;
    float m_fDelay = 0.0f;
    ZGEOMREF m_rEffect;

    static constexpr unsigned kClass = 1049681;
    static const RTP::ZPropertyInfo Info;
};

extern const ZEnumInfo g_TK3RecoilRandomInfo;
extern const ZEnumInfo g_TK3WeaponScopeInfo;
extern const ZEnumInfo g_TK3SilencerTypeInfo;
