// Writing the engine save image, and its content as the scene database exchanges it.
#include "engine/scene/enginesave.h"

#include "engine/scene/enginedatabase.h"

void ZEngineDataBase::ExchangeObject(ISerializerStream&) {}

bool ZEngineDataBase::SaveGame(IOutputStream&, IOutputStream&)
{
    return true;
}
