// The digits of the scope's and the binoculars' number displays: a row of digit sprites cut from
// one texture holding 0-9 side by side in ten equal bands. The first sprite shows the tenths of
// the number, each following one the next integer digit from the least significant. The digit
// geoms are the group's children named "Counter_" and a tail of a "1" and zeros: "Counter_1" is
// place 0, "Counter_10" place 1, "Counter_100" place 2 (ten places at most).
#pragma once

class ZTK3ScopeNumberDisplay {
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
