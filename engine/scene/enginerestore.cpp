// Restoring the engine save image: the blocks read at the start of a scene load and applied
// once the scene's objects and events stand at stage 2.
#include "engine/scene/enginesave.h"

#include "engine/scene/enginedatabase.h"

#include <new>

bool ZEngineDataBase::ReadSavedGameBlocks()
{
    return false;
}

bool ZEngineDataBase::ApplySavedGame()
{
    return false;
}

void ZEngineDataBase::FreeSavedGameBlocks() {}

void* ZSaveMemoryManagerFake::AllocMemory(int size)
{
    if (size < 0)
        return nullptr;
    return ::operator new(static_cast<size_t>(size), std::nothrow);
}

void ZSaveMemoryManagerFake::FreeMemory(void* block)
{
    if (block)
        ::operator delete(block);
}
