// ZLoader_Sequence_Setup: a scene's loading-screen setup, the name of its loading-sequence
// script file and a list of geoms. The scene carries it; nothing in the running game reads it.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/objects/zfilename.h"
#include "engine/scene/zstdobj.h"

class ZLoader_Sequence_Setup : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    ZFILENAME m_ScriptFile;
    REFTAB32 m_Geoms;

    static const RTP::ZPropertyInfo Info;
};
