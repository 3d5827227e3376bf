// PC material tables: a scene's ".MAT" member parsed into 2,048 fixed-size records indexed by
// material instance number.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kPcMaterialRecords = 2048;

struct SPcMaterial {
    uint8_t present;
    uint8_t kind;
    uint8_t byte16;
    uint8_t byte20;
    uint32_t word12;
    uint32_t surfaceMaterial;
    char name[64];
    uint8_t blendMode;
    uint8_t cullMode;
    uint8_t alphaTest;
    uint8_t alphaRef;
    uint8_t fogEnable;
    uint8_t zBias;
    float opacity;
    float zOffset;
    uint16_t mapDiffuse;
    uint16_t mapNormal;
    uint16_t mapSpecularMask;
    uint16_t mapIllumination;
    uint16_t mapEnvironment;
    uint8_t diffuseUNotTiled;
    uint8_t diffuseVNotTiled;
    uint8_t diffuseAddress;
    uint8_t normalAddress;
    uint8_t specularMaskAddress;
    uint8_t illuminationAddress;
    uint8_t reflectionMaskAddress;
    uint8_t parallaxAddress;
    uint8_t normalDetailAddress;
    uint8_t translucencyAddress;
    uint8_t refraction2DMaskAddress;
    uint8_t mirrorMaskAddress;
    uint8_t mirrorColorAddress;
    uint8_t BumpEnabled;
    uint8_t SpecularEnabled;
    uint8_t IlluminationEnabled;
    uint8_t ReflectionEnabled;
    uint8_t WobbleEnabled;
    uint8_t ScrollEnabled;
    uint8_t AlphaFadeEnabled;
    uint8_t hasDiffuseColor;
    float v4DiffuseColor[4];
    float v4SpecularColor[4];
    float v4BumpScale[2];
    float v4SpecularPower;
    float vSpecularLevel;
    uint8_t scrollPresent;
    float scrollSpeed[2];
    uint16_t mapReflectionMask;
    uint16_t mapReflectionFallOff;
    uint16_t mapParallax;
    uint16_t mapNormalDetail;
    uint16_t mapTranslucency;
    uint8_t ParallaxEnabled;
    uint8_t BumpDetailEnabled;
    uint8_t RimLightingEnabled;
    uint8_t SubSurfaceEnabled;
    float v4ReflectionColor[4];
    float vReflectionLevel;
    float v4IlluminationColor[4];
    float vParallaxScale;
    float vParallaxBias;
    float v4BumpDetailScale[2];
    float vBumpDetailTileFactor[2];
    float v4RimLightColor[4];
    float fRimLightPower;
    float fRimLightStrength;
    float v4SubSurfaceColor[4];
    float fSubSurfaceTransparency;
    float fWobbleWaveLength;
    float fWobbleUSpeed;
    float fWobbleVSpeed;
    float fWobblePosAmplitude;
    float fWobbleNorAmplitude;
    uint32_t environmentReference;
    float gm_vAlphaFadeDistScaleOffset[4];
    float gm_vAlphaFadeAngleScaleOffset[4];
    uint16_t gm_mapRefraction2DMask;
    uint16_t gm_mapReflection2DMask;
    uint8_t MirrorEnabled;
    uint8_t MirrorMaskEnabled;
    uint16_t mapMirrorMask;
    uint16_t mapMirrorColor;
    float gm_vMirrorBumpScale[2];
    uint16_t anisoMap;
    float v4AnisoColor[4];
    uint8_t Reflection2DEnabled;
    uint8_t Refraction2DEnabled;
    float gm_vReflection2DScale;
    float gm_vReflection2DColor[4];
    float gm_vRefraction2DScale;
    float gm_vRefraction2DColor[4];
    float gm_vFresnelMin;
    float gm_vFresnelMax;
    float gm_vFresnelPow;
    float ScatterWidth;
    float ScatterHeight;
    float ScatterRandomHeight;
};

struct SPcMaterials {
    uint32_t slots;         // 2048 after a successful parse, 0 when empty or freed
    uint32_t count;         // instances whose binding list was read
    SPcMaterial* records;   // `slots` records, owned by the table
};

// Clears `materials`, parses the member and leaves a table of 2,048 slots that the caller owns
// (PcFreeMaterials). On failure false, the table cleared and the message in `errorText`.
bool PcParseMaterials(const uint8_t* data, size_t size, SPcMaterials* materials, char* errorText,
                      size_t errorCapacity);
// The record of instance `index`, or null when it is absent.
const SPcMaterial* PcFindMaterial(const SPcMaterials* materials, uint32_t index);
void PcFreeMaterials(SPcMaterials* materials);
