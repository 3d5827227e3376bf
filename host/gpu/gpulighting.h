// Static lighting of the desktop renderer: the light set of a geom (at most 12 lights of its
// light list and its environment), gathered from the light prims (kind 12) of the prim store
// and cached per geom draw entry for one mesh-cache generation; the set moved into a geom's
// object space; and the colour a vertex gets from it, whole or split into ambient, diffuse and
// a dominant direction. "PC lighting" (LightsPcEnvironment) switches the environment term and
// allows darkening lights.
#pragma once

#include "engine/render/dot3light.h"

#include <cstdint>

class ZOldDrawBase;
class ZBaseGeom;
struct ZGeomDrawEntry;
struct ZMatrix;

constexpr uint32_t kLightSetMax = 12;

enum : uint8_t { eLightSpot = 0, eLightOmni = 1, eLightSquare = 2, eLightDirectional = 16 };

struct SLightSetEntrySDL {
    uint8_t m_bType;
    float m_vPosition[3];
    float m_vAxis1[3];         // the light matrix's first row (spot and square axis)
    float m_vAxis3[3];         // its third row (the square's second axis)
    float m_vByteColour[3];    // the colour word's bytes, 0-255
    float m_vTypeColour[3];
    float m_fIntensity;
    float m_fBase;             // base attenuation
    float m_fFalloff;          // distance falloff, negative
    uint32_t m_lSpotWord;      // spot: colour bytes and the signed cone byte (byte 3)
    float m_fSharpness;        // spot
    float m_fSpotCone;         // spot: the record's cone cosine at 52
    float m_fSpotCone2;        // spot: the record's cone cosine at 56
    float m_afSquare[3];       // square: outer and inner half angle, aspect
};

struct SLightSetSDL {
    uint8_t m_bEnvironment;
    uint8_t m_bEnvironmentType;
    float m_vEnvironmentDirection[3];
    float m_vColourA[3];
    float m_vColourB[3];
    SLightSetEntrySDL m_aLights[kLightSetMax];
    uint32_t m_lCount;
    uint32_t m_lSerial;
    float m_vAmbient[3];
};

struct SStaticLightSDL {
    uint8_t m_bType;
    float m_vPosition[3];      // object space
    float m_vAxis[3];
    float m_vAxis2[3];
    float m_vAxis3[3];
    float m_fBase;
    float m_fFalloff;
    float m_vColour[3];
    float m_fThreshold;        // spot cone
    float m_fSharpness;
    float m_fTanX, m_fTanY, m_fSoftness;   // square
};

struct SStaticLightingSDL {
    uint8_t m_bEnvironmentType;
    float m_vEnvironmentDirection[3];
    float m_vColourA[3];
    float m_vColourB[3];
    float m_vAmbient[3];
    SStaticLightSDL m_aLights[kLightSetMax];
    uint32_t m_lCount;
};

// PC lighting in effect: KELVANE_PS2_ENVIRONMENT not set non-zero, PC data and PcLightingActive.
bool LightsPcEnvironment();

// Dot3 lighting of normal-mapped drawing: the environment and the lights in object space.
struct SDot3LightingSDL {
    uint8_t m_bEnvironment;
    uint8_t m_bEnvironmentType;
    float m_vEnvironmentDirection[3];   // object space, negated
    float m_vColourB[3];                // / 128
    float m_vColourA[3];
    SDot3Light m_aLights[kLightSetMax];
    uint32_t m_lCount;
};

// The geom light-set cache (one mesh-cache generation).
void LightsCacheClear();
const SLightSetSDL* LightsForGeom(const ZGeomDrawEntry* entry);
SLightSetSDL* LightsStoreForGeom(const ZGeomDrawEntry* entry);
void LightsForgetGeom(const ZGeomDrawEntry* entry);
uint32_t LightsCacheCount();

// One light of a set from its light record (kind 12, through the handle table, bounded by its
// block) and its light entry's matrix; false for a record that gives no usable light.
bool LightsReadRecord(uint32_t handle, const float mat[9], const float pos[3], bool pcLighting,
                      SLightSetEntrySDL* out);
// Fills a set for a geom from its light list and environment.
void LightsGather(ZOldDrawBase* draw, ZGeomDrawEntry* entry, SLightSetSDL* set);
void LightsEnvironment(ZGeomDrawEntry* entry, SLightSetSDL* set);
// The directional set of a boned geom on PC data (the owner's when the entry is a child of a
// boned owner): the two lights and the environment of its bone lighting as three directional
// lights, and its ambient. False, leaving the set as it was, without PC data, with
// KELVANE_PC_RIGID_STATIC_LIGHTS, without bones, with a zero light scale or while the bone
// lighting is not computed yet.
bool LightsBoneSet(ZGeomDrawEntry* entry, SLightSetSDL* set);

// High-quality ("pretty") lights of skinned drawing: the hemisphere of colours A (facing against
// `direction`) and B, and up to the first 8 lights of the list (omni, then spot, then square),
// all in the entry's object space, packed into a buffer of `words` 32-bit words; false (the
// buffer holds no lights) when it is too small. LightsPrettyBuffer writes the entry's own buffer.
constexpr uint32_t kPrettyLightsMax = 8;
bool LightsPrettyPack(ZOldDrawBase* draw, const ZMatrix* object, ZBaseGeom* const* lights, uint32_t count,
                      const float colourA[3], const float colourB[3], const float direction[3], uint32_t* buffer,
                      uint32_t words);
void LightsPrettyBuffer(ZOldDrawBase* draw, ZGeomDrawEntry* entry, ZBaseGeom** lights, uint32_t count,
                        const float colourA[3], const float colourB[3], const float direction[3]);
// The colour a vertex gets from a pretty-light buffer; the normal arrives packed (x and y in
// steps of 1/32.5 about 0, z in steps of 1/64).
void LightsPrettyVertex(const uint32_t* buffer, const float position[3], const float packedNormal[3], float out[3]);

// The set moved into the object space of `matrix`.
void LightsStaticSetup(const SLightSetSDL* set, const ZMatrix* matrix, SStaticLightingSDL* out);
// A vertex's colour bytes (object-space position and normal).
void LightsStaticVertex(const SStaticLightingSDL* lighting, const float position[3], const float normal[3],
                        uint8_t rgb[3]);
// The same with PC lighting given (LightsPcEnvironment as it was when the lighting was set up).
void LightsStaticVertexIn(const SStaticLightingSDL* lighting, bool pcEnvironment, const float position[3],
                          const float normal[3], uint8_t rgb[3]);
// One light's factor at a vertex; `dirOut` gets the unit vector towards the light.
float LightFactor(const SStaticLightSDL* light, const float position[3], const float normal[3], float dirOut[3]);
void LightsStaticVertexSplit(const SStaticLightingSDL* lighting, const float position[3], const float normal[3],
                             float ambient[3], float direction[3], float diffuse[3]);
void LightsDot3Setup(const SLightSetSDL* set, const ZMatrix* matrix, SDot3LightingSDL* out);
// A vertex's dot3 terms: the light direction (weighted by luminance) and the colour.
void LightsDot3Vertex(const SDot3LightingSDL* lighting, const float position[3], const float normal[3],
                      float direction[3], float colour[3]);
// An axis quantised as the console stored it, turned into object space and normalised.
void PackedAxis(float out[3], const float axis[3], const ZMatrix* matrix);
// The square spot's tangents, softness and third axis from its angles and aspect. Equal inner
// and outer angles give the hardest edge instead of a division by zero.
void SquareFrustum(SStaticLightSDL* light, const SLightSetEntrySDL* entry);
