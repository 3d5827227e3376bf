#include "engine/actors/lnkobj.h"

#include "engine/animphys/animcallbackids.h"
#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZLNKOBJ, 0x200006, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZLNKOBJ>();

// Link-object callbacks keep ids 100-199 (none yet); subclasses take ranges of their own.
const SAnimCallBackId s_aCallBackIds[] = {
    {0, nullptr},
};

}  // namespace

int ZLNKOBJ::AnimCallBackToId(ZAnimCallBack callback)
{
    return callback ? AnimCallBackIdOf(s_aCallBackIds, callback, ZSTDOBJ::AnimCallBackToId(callback)) : -1;
}

ZAnimCallBack ZLNKOBJ::AnimCallBackFromId(int id)
{
    return id > 0 ? AnimCallBackOfId(s_aCallBackIds, id, ZSTDOBJ::AnimCallBackFromId(id)) : nullptr;
}
