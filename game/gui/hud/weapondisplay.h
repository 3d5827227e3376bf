// ZWeaponDisplay ("WeaponDisplay"): the short name of the item in hand with its ammunition
// (rounds and clips, "%d/%d") and a frame, on a HUD window group.
#pragma once

#include "game/gui/hud/simpledisplay.h"

// Where the weapon display draws its frame, name and ammunition for a position (HUD pixels).
struct SWeaponDisplayPlaces {
    float m_afFrame[2] = {};
    float m_afName[2] = {};
    float m_afBullets[2] = {};
};

class ZWeaponDisplay : public ZSimpleDisplay {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    void Init2() override;
    void FrameUpdate() override;
    void SetModified(bool modified) override;

    // Shows the item kind's short name; syringes also show their count, a custom weapon with
    // upgrade 17 moves its name left by 10.
    void SetCurrentItem(int kind, bool large = false);
    // Shows rounds/clips (formatted only when they change).
    void UpdateWeaponBullets(int rounds, int clips);
    void ClearWeapon();
    // While the weapon is shown: the frame, the name and, with the bullet info, the ammunition.
    void Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* pos);
    SWeaponDisplayPlaces Places(const float* pos, bool pc) const;
    void LoadSave(ISerializerStream& stream, bool save) override;

    ZGEOMREF m_rBulletText;
    ZGEOMREF m_rBulletOutline;
    ZGEOMREF m_rFrame;
    ZLINEOBJ* m_pBulletInfoFront = nullptr;
    ZLINEOBJ* m_pBulletInfoOutline = nullptr;
    ZGEOM* m_pFrame = nullptr;
    int32_t m_iRounds = -1;
    int32_t m_iClips = -1;
    float m_fBulletVisibility = 0.0f;  // saved as "m_fCurrentVisibility" (its own)
    bool m_bShowWeapon = false;
    bool m_bShowBulletInfo = false;
    float m_fNameOffset = 0.0f;
    int m_nBulletFormats = 0;          // how often the bullet text was formatted
};
