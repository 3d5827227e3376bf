// The light kinds: ZOMNILIGHT (point light with near and far range), ZSPOTLIGHT (round cone),
// ZSPOTLIGHTSQUARE (square cone) and ZUSERLIGHT (a light made by code). Colour and multiplier
// setters read the kind's light record, change it and write it back when the value differs.
#pragma once

#include "engine/objects/zlight.h"

class ZOMNILIGHT : public ZLIGHT {
public:
    using ZLIGHT::ZLIGHT;
    KVN_GEOM_CLASS_IDENTITY()

    void SetMultiplier(float multiplier) override;
    // A changed colour is written without marking the light changed.
    void SetDiffuseColor(unsigned colour) override;
    // Ranges: written when changed, without marking the light changed.
    virtual void SetNearRange(float range);
    virtual void SetFarRange(float range);
    virtual float GetNearRange();
    virtual float GetFarRange();
};

class ZSPOTLIGHT : public ZLIGHT {
public:
    using ZLIGHT::ZLIGHT;
    KVN_GEOM_CLASS_IDENTITY()

    void CalcCenSize() override;
    void SetMultiplier(float multiplier) override;
    void SetDiffuseColor(unsigned colour) override;
    virtual float GetHotSpotAngle();
    virtual float GetFallOffAngle();
    virtual float GetNearRange();
    virtual float GetFarRange();
};

class ZSPOTLIGHTSQUARE : public ZLIGHT {
public:
    using ZLIGHT::ZLIGHT;
    KVN_GEOM_CLASS_IDENTITY()

    void CalcCenSize() override;
    void SetMultiplier(float multiplier) override;
    void SetDiffuseColor(unsigned colour) override;
};

class ZUSERLIGHT : public ZLIGHT {
public:
    using ZLIGHT::ZLIGHT;
    KVN_GEOM_CLASS_IDENTITY()

    // Bound of a cube of the light's range about its origin.
    void CalcCenSize() override;

    float m_fRange = 0.0f;
};

#include "engine/objects/zenvlight.h"
