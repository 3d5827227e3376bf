// Enumeration descriptions of value types that run-time properties exchange by value or by
// name. Each enumeration's own header returns its description from GetEnumInfo.
#pragma once

#include "engine/foundation/rtpenum.h"

extern const ZEnumInfo g_EnumInfoITEMSTATE;
extern const ZEnumInfo g_EnumInfoWEAPONOPERATION;
extern const ZEnumInfo g_EnumInfoESecurityZone;
extern const ZEnumInfo g_EnumInfoESecurityZone_PATCH;
extern const ZEnumInfo g_EnumInfoEAnimMode;
extern const ZEnumInfo g_EnumInfoEBoundingBox;
extern const ZEnumInfo g_EnumInfoZWINOBJ_EAlignment;
extern const ZEnumInfo g_EnumInfoZWINOBJ_EType;
extern const ZEnumInfo g_EnumInfoZWINOBJ_EDrawMode;
extern const ZEnumInfo g_EnumInfoCMapObject_EIconType;
extern const ZEnumInfo g_EnumInfoZPostFilterPriority;
extern const ZEnumInfo g_EnumInfoZCamAspectParms;
extern const ZEnumInfo g_EnumInfoEInitialDoorState;
extern const ZEnumInfo g_EnumInfoEInitialState;
extern const ZEnumInfo g_EnumInfoEIconAlignment;
