// The two accumulation steps of an object's "dot3" light set: the environment's two colours
// and one light at a time, each adding a colour and a weighted light direction.
#pragma once

#include <cstdint>

struct SDot3Light {
    enum : uint32_t { ePoint = 0, eRoundSpot = 1, eSquareSpot = 2 };

    uint32_t m_lType;
    float m_Pos[3];
    float m_Color[3];
    float m_fDirectionWeight;
    float m_fAttenuationSlope;
    float m_fAttenuationOffset;
    float m_SpotDir[3];
    float m_fConeScale;
    float m_fConeOffset;
    float m_Orientation[9];   // the square spot's orientation (engine layout)
};

// The environment's part: colours are three floats.
void SetDot3Environment(bool twoColour, const float* direction, const float* colour1, const float* colour2,
                        const float* normal, float* outDirection, float* outColour);

// Adds one light's colour and direction as seen from a surface point with the given normal.
void AddDot3Light(const SDot3Light& light, const float* position, const float* normal, float* direction,
                  float* colour);
