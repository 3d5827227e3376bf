// The scene's navigation runtime and entity tracker, made from the objects data's block.
#include "engine/actors/entitytracker.h"
#include "engine/actors/pathfinder.h"
#include "engine/foundation/lebytes.h"
#include "engine/scene/enginedatabase.h"

void ZEngineDataBase::InitPathfinder4Data(const uint8_t* data)
{
    delete m_pEntityTracker;
    delete m_pPathFinder;
    m_pPathFinder = PF4::CreatePathFinder(data + 4, ReadLE32(data));
    m_pEntityTracker = new ZEntityTracker(m_pPathFinder);
}
