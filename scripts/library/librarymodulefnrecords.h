// The records of the functions only some level modules carry, in each module's library block.
#pragma once

#include "engine/script/scriptrecords.h"

struct SLibraryModuleFnRecords {
    _FUNCTIONCONTROLLER m_PlayInterpolatedAnimation;
    _FUNCTIONCONTROLLER m_PlayAnimationSegment;
    _FUNCTIONCONTROLLER m_WaitSeconds;
    _FUNCTIONCONTROLLER m_NoOpStub1;
};

// Fills the records of the module in use (null: none).
void LibraryModuleFnsUse(SLibraryModuleFnRecords* records);
