// What the render core reads of a link object: its bone modifier, variant, hidden bones, the
// high-quality-light byte and its active bones. Stand-in: the link object does not carry these
// itself yet, so they are kept beside it in a small table (at most 256 objects) that its owner
// fills and clears with LnkObjRenderForget.
#pragma once

#include <cstdint>

class ZLNKOBJ;
class ZBoneModifyBase;
struct ZBone;

struct SLnkObjRender {
    ZBoneModifyBase* m_pBoneModifier = nullptr;
    uint32_t m_lVariant = 0;
    uint32_t m_lHiddenBones = 0;       // bit n: bone number n is hidden
    uint8_t m_bHighQualityLights = 0;  // 1 selects high-quality lights; bit 0 also stops smoothing
    int m_iActiveBones = 0;
    float m_fLightReceived = 0.0f;     // the light level a controlled character receives
};

// The object's record, made on first use; null for a null object or when the table is full.
SLnkObjRender* LnkObjRender(const ZLNKOBJ* object);
// The object's record when it has one, else null.
SLnkObjRender* LnkObjRenderFind(const ZLNKOBJ* object);
// The object's bone modifier: the one its record names, else its own; null for none.
ZBoneModifyBase* LnkObjBoneModifier(const ZLNKOBJ* object);
void LnkObjRenderForget(const ZLNKOBJ* object);

int LnkObjNumActiveBones(const ZLNKOBJ* object);
// Writes the object's default pose (its GetDefaultBones: the model-space bones its packed pose
// and its prim's local bones make) from firstBone up to the active bone count, at most `capacity`
// bones; bones the object cannot make (its prim has no skeleton) are identities.
void LnkObjGetDefaultBones(ZLNKOBJ* object, ZBone* bones, unsigned capacity, unsigned firstBone);
// Stores the light level (0 to about 1) the object receives.
void LnkObjSetLightReceived(const ZLNKOBJ* object, float level);
