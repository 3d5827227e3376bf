/*
 * Resolves script text through the engine's resources and hands it to the display, which is looked
 * up on each call.
 */
#include "game/natives/osd.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "game/gui/hud/osd.h"

void Osd__Addinfo(const char* path, const char* name)
{
    ZOSD* osd = ZOSD::Instance();
    if (!osd)
        return;
    // Without engine data or a resource collection, the name itself is shown.
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    osd->AddInfo(texts ? texts->GetResourceText(path, name) : name, 1);
}

void Osd__Addtickoffmark()
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->AddTickoffMark();
}
