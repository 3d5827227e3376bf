// Console render settings of a converted object from its PC material: destination byte, mode
// word, base colour, alpha-test reference, the dot3 path and the PC material extension record.
// Colour words hold red in bits 0-7, green 8-15, blue 16-23 and alpha 24-31.
#pragma once

#include "host/gpu/pcmaterialfx.h"

#include <cstdint>

struct SPcMaterial;

struct SDrawSetup {
    uint8_t m_uDestination;
    uint16_t m_uTexture;
    uint32_t m_lMode;
    uint32_t m_lBaseColor;
    uint8_t m_uAlphaRef;
    uint8_t m_uDepthBias;
    uint8_t m_bUntextured;
    uint8_t m_bInsideBound;
    uint8_t m_bDot3;
    uint16_t m_uNormalMap;
    uint16_t m_uSpecularMap;
    uint32_t m_lSpecularColor;
    uint8_t m_bDot3Extension;
    SPcMaterialExtension m_Extension;
    uint8_t m_bExtension;
    uint8_t m_bMirror;
};

// The process-wide PC shading switch (off at start), read by every MakeDrawSetup.
void PcPrimsSetPcShading(bool on);
bool PcPrimsPcShading();
// `material` may be null.
void MakeDrawSetup(const SPcMaterial* material, uint8_t destination, uint32_t mode, SDrawSetup* setup);
void MakePcMaterialFx(const SPcMaterial& material, bool blended, SPcMaterialExtension* record);
