// The digits of the scope's and the binoculars' number displays: a row of digit sprites cut from
// one texture holding 0-9 side by side in ten equal bands. The first sprite shows the tenths of
// the number, each following one the next integer digit from the least significant. The digit
// geoms are the group's children named "Counter_" and a tail of a "1" and zeros: "Counter_1" is
// place 0, "Counter_10" place 1, "Counter_100" place 2 (ten places at most).
#pragma once

#include "engine/render/primcontrol.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zgroup.h"
#include "game/player/cameras/cameraclassids.h"

#include <cstdint>

// The digits themselves: places, the digit each shows and its band of the texture.
class ScopeNumberDigits {
public:
    static constexpr int kMaxPlaces = 10;
    // What the distance display shows when nothing is under the crosshair.
    static constexpr float kNothingSelected = 999.9f;

    // The place of a digit geom by its name; -1 for a name that is no digit's, or whose place
    // lies past the ten the display has.
    static int PlaceOfName(const char* name);
    // Adds a digit at its place (one per place); false when the place is taken or out of range.
    bool AddDigit(int place);
    int Places() const { return m_nPlaces; }
    bool HasPlace(int place) const { return place >= 0 && place < kMaxPlaces && m_abUsed[place]; }
    // Shows the number: each sprite's band of the texture.
    void SetNumber(float x);
    // The digit a sprite shows, and its horizontal texture range.
    int Digit(int place) const { return place >= 0 && place < kMaxPlaces ? m_aiDigit[place] : -1; }
    float U0(int place) const { return place >= 0 && place < kMaxPlaces ? m_afU[place][0] : 0.0f; }
    float U1(int place) const { return place >= 0 && place < kMaxPlaces ? m_afU[place][1] : 0.0f; }

private:
    bool m_abUsed[kMaxPlaces] = {};
    int m_nPlaces = 0;
    int m_aiDigit[kMaxPlaces] = {};
    float m_afU[kMaxPlaces][2] = {};
};

// The display geom: a group whose "Counter_" children are its digits. They are made inactive
// (the display draws them as sprites instead); each digit's sprite sits where its geom does.
class ZTK3ScopeNumberDisplay : public ZGROUP {
public:
    static constexpr unsigned kClass = CameraClassIds::kScopeNumberDisplay;
    static constexpr float kNothingSelected = ScopeNumberDigits::kNothingSelected;

    // A digit's screen sprite: the lower left corner in world space, its size, the texture
    // range and the colour.
    struct SSprite {
        float m_vCorner[3] = {};
        float m_fWidth = 0.0f;
        float m_fHeight = 0.0f;
        float m_fU0 = 0.0f, m_fU1 = 0.1f;
        float m_fV0 = 0.02f, m_fV1 = 0.98f;
        uint32_t m_lColour = 0xFFFFFFFF;
    };

    using ZGROUP::ZGROUP;
    KVN_GEOM_CLASS_IDENTITY()
    // Finds the digits among the children (last to first) and makes their sprites, and the
    // sprite primitive from the texture of the place-0 digit.
    void ClassInit() override;
    // The digits are drawn as one sprite array, in world space (the identity transform).
    bool WantDrawBufferControl() override { return true; }
    using ZGROUP::DrawBufferViewUpdate;
    bool DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace) override;
    // The sprite primitive (0 before ClassInit or without a prim control).
    uint32_t SpritePrim() const { return m_lSpritePrim; }
    void SetNumber(float x);
    const ScopeNumberDigits& Digits() const { return m_Digits; }
    const SSprite& Sprite(int place) const { return m_aSprites[place < 0 || place >= 10 ? 0 : place]; }
    // The digit geom of a place (0 for none).
    unsigned long DigitGeom(int place) const
    {
        return place >= 0 && place < ScopeNumberDigits::kMaxPlaces ? m_arDigits[place].m_rRef : 0;
    }
    float LastNumber() const { return m_fNumber; }

private:
    ScopeNumberDigits m_Digits;
    ZGEOMREF m_arDigits[ScopeNumberDigits::kMaxPlaces];
    SSprite m_aSprites[ScopeNumberDigits::kMaxPlaces];
    float m_fNumber = 0.0f;
    uint32_t m_lSpritePrim = 0;
    // What the draw buffer reads: one element per digit, in place order.
    SSpriteArray m_Header{};
    SSpriteArrayElementUV m_aElements[ScopeNumberDigits::kMaxPlaces] = {};
};
