// Which character shadows a frame draws: the draw database reads the frame's shadow list back and
// keeps the strongest few caster-light pairs, the player's first, for the character shadow maps.
#pragma once

#include <cstdint>

class ZBaseGeom;

constexpr uint32_t kShadowCastersMax = 16;

// One caster-light pair the shadow pass may queue.
struct SShadowCasterSDL {
    const ZBaseGeom* m_pCaster;
    const ZBaseGeom* m_pLight;
    uint32_t m_lReceivers;
    float m_fStrength;
    uint8_t m_bPlayer;
};

// How many pairs a frame keeps: 16 with PC lighting, else 15 during a cut sequence, else 8.
uint32_t ShadowCasterLimit(bool pcLighting, bool cutSequence);
// The distance term of a caster `distance` units from the nearest camera, at most 64; false
// when the caster is too far for a shadow (1,000 units under console lighting, 2,000 under PC
// lighting).
bool ShadowDistanceStrength(float distance, bool pcLighting, float* strength);
// How dark a light's shadows are (0-1) under PC lighting: the mean of one minus each of the three
// low bytes of its shadow colour word over 255; 1 without a light record.
float ShadowLightDarkness(const ZBaseGeom* light);
// Whether the light's record asks for no shadows (bit 2 of its flag word).
bool ShadowLightCastsNone(const ZBaseGeom* light);
// The light's record type byte; 255 without a record.
uint8_t ShadowLightType(const ZBaseGeom* light);
// Puts the pair in the list (players first, then strongest first, after equals). A full list of
// `limit` drops the pair when it would come last, else loses its last entry. False when dropped.
bool ShadowCasterInsert(SShadowCasterSDL* list, uint32_t* count, uint32_t limit, const SShadowCasterSDL& pair);
// The strength the pair at `index` is queued with: 1 without PC lighting and for a player in
// first place, else its strength x 0.01662745, at most 1.
float ShadowQueuedStrength(const SShadowCasterSDL* list, uint32_t index, bool pcLighting);
