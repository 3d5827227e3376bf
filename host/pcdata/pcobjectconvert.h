// Object conversion: one accepted PC object (mesh, water surface or static shadow mesh) becomes
// one or more staging records plus the data blocks they name, added to the builder. The driver
// places the staging records at handles afterwards.
#pragma once

#include "host/pcdata/pcarray.h"

#include <cstdint>

struct SBuilder;
struct SObject;
struct SPcMaterials;
struct SPcPrimsReport;

constexpr uint32_t kSubPrimRoom = 464;

// One console record before it has a handle, with the box over its vertices in all frames.
struct SSubPrim {
    uint8_t m_aRecord[kSubPrimRoom];
    uint32_t m_lLength;                 // 80, 96, 144, 392, 416, 464; 108 or 80 for shadows and water
    float m_vMin[3];
    float m_vMax[3];
    uint8_t m_bBoxValid;
    uint32_t m_lObject;                 // index in the driver's object list
};

// Appends the object's staging records and adds their blocks; false fails the object (the
// caller drops what was appended).
bool ConvertObject(SBuilder* builder, const SPcMaterials* materials, const SObject& object, uint32_t objectIndex,
                   TArray<SSubPrim>* staging, uint32_t dot3MinimumTriangles, SPcPrimsReport* report);

// Water surfaces and static shadow meshes (16-byte vertices).
bool ConvertWaterObject(SBuilder* builder, const SPcMaterials* materials, const SObject& object, uint32_t objectIndex,
                        TArray<SSubPrim>* staging);
bool ConvertShadowObject(SBuilder* builder, const SPcMaterials* materials, const SObject& object,
                         uint32_t objectIndex, TArray<SSubPrim>* staging, SPcPrimsReport* report);
// The acceptance test of a kind-11 water block (exactly 176 bytes).
bool PcWaterBlockValid(const uint8_t* block, uint32_t length);

// Numeric rules shared by the converters.
// v rounded to the nearest integer, halves away from zero, limited to the s32 range.
int32_t PcRoundAway(double v);
// The integer part of a colour product, 0 when not above 0, 255 when at least 255.
uint8_t PcColorByte(float product);
