#include "engine/actors/actor.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZActor, 0x2007D0, "ZLNKWHANDS")

namespace {

const bool s_bActorRegistered = ZRegisterGeomClass<ZActor>();

}  // namespace

void ZActor::OnSound(REFTAB* heard)
{
    if (!heard)
        return;
    const int n = heard->Count();
    for (int i = 0; i < n; ++i) {
        REF* entry = heard->GetRefPtrNr(i);
        if (!entry)
            continue;
        // The record is the entry's words: the ref word and its extra words.
        REF copy[8] = {};
        const int words = heard->GetEleSize() < 8 ? heard->GetEleSize() : 8;
        for (int w = 0; w < words; ++w)
            copy[w] = entry[w];
        SendCommand(kMsgHeard, copy, nullptr);
    }
}
