// Scene objects from the packed objects data and the property stream.
#include "engine/scene/geomcreate.h"

#include "engine/scene/enginedatabase.h"

int g_iLoadPropertiesProgress = 0;
int g_iLoadPropertiesTotal = 0;

bool ZEngineDataBase::CreateGeoms(REFTAB*, ZStackArray<1000, SMakeGeomDynamic>*, const char*, uint32_t, const char*,
                                  uint32_t, IInputStream&)
{
    return false;
}

void ZEngineDataBase::CountNrGeoms(unsigned&, unsigned&, const SGeomTypeCount*, unsigned) {}

ZROOM* ZEngineDataBase::AllocRootGroup()
{
    return nullptr;
}

bool ZEngineDataBase::LoadZDefines(IInputSerializerStream&)
{
    return false;
}

bool ZEngineDataBase::LoadPropertiesRecursive(IInputSerializerStream&, ZBaseGeom**&, ZBaseGeom**, ZBaseGeom&)
{
    return false;
}

ZCAMERA* ZEngineDataBase::CreateDefaultCam(ZCAMERA* camera)
{
    return camera;
}
