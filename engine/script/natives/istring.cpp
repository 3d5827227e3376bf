/*
 * Tests names by resolving the REF through NameOf; an object that does not resolve gives a null
 * name, which makes both name tests answer 0.
 */
#include "engine/script/natives/istring.h"

#include "engine/foundation/strutil.h"
#include "engine/scene/basegeom.h"
#include "engine/script/scriptrefs.h"

namespace {

const char* NameOf(REF object)
{
    ZGEOM* geom = GetGeom(object);
    return geom ? geom->m_pBaseGeom->DisplayName() : nullptr;
}

}  // namespace

int Istring__Isnameequal(REF object, const char* text)
{
    const char* name = NameOf(object);
    return name && text && AsciiStrICmp(text, name) == 0 ? 1 : 0;
}

int Istring__Isnamecontains(REF object, const char* text)
{
    const char* name = NameOf(object);
    // An object named Door matches the text FrontDoor01, but the text Do does not match it.
    return name && text && stristr(text, name) ? 1 : 0;
}

int Istring__Isempty(const char* text) { return !text || !*text ? 1 : 0; }
