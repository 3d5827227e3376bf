// The draw-time data of a bone array: many instances of one skinned mesh (a crowd), each with
// its own model matrix, bone matrices and lights. The array's first word is its count.
#pragma once

#include "engine/foundation/zmathmatrix.h"

#include <cstdint>

struct SLightInfo;

struct SBoneArrayInstanceSDL {
    ZMatrix m_Model;
    const ZMatrix* m_pBones;        // null: the instance is not drawn
    const SLightInfo* m_pLight;     // null: the instance is not drawn
};

struct SBoneArraySDL {
    uint32_t m_lCount;
    uint32_t m_lPad;
    SBoneArrayInstanceSDL m_aInstances[1];   // m_lCount of them
};
