// Light lists of scene object records: the counted mark that a light's reach may be about to
// change. The rebuild of a light's list from the shadow pass lives with the light-list store.
#include "engine/scene/basegeom.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/memberlist.h"

namespace {

uint32_t Counter(uint32_t word)
{
    return (word & ZBaseGeom::kLightCounter) >> 24;
}

uint32_t WithCounter(uint32_t word, uint32_t counter)
{
    return (word & ~ZBaseGeom::kLightCounter) | ((counter & 0x7F) << 24);
}

}  // namespace

void ZBaseGeom::LightNotifyPotentialDetachment(bool potential)
{
    CListUser* lights = SceneLightTable();
    unsigned count = 0;
    ZBaseGeom** members = nullptr;
    if (potential) {
        if (Counter(m_lLightWord))
            return;
        if (lights && ListId())
            members = lights->UnfoldList(&count, ListId());
        for (unsigned i = 0; i < count; ++i) {
            ZBaseGeom* m = members[i];
            m->m_lLightWord = WithCounter(m->m_lLightWord, Counter(m->m_lLightWord) + 1);
            m->m_lControl |= kControlLightChanged;
        }
        m_lLightWord = WithCounter(m_lLightWord, 1);
        return;
    }
    if (!Counter(m_lLightWord))
        return;
    if (lights && ListId())
        members = lights->UnfoldList(&count, ListId());
    for (unsigned i = 0; i < count; ++i) {
        ZBaseGeom* m = members[i];
        if (uint32_t c = Counter(m->m_lLightWord))
            m->m_lLightWord = WithCounter(m->m_lLightWord, c - 1);
    }
    m_lLightWord = WithCounter(m_lLightWord, 0);
}
