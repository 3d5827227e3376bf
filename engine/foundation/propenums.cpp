/*
 * Describes enumerations as linked tables of values and names for properties to look up. Each
 * entry points to the one before it and the first holds null, so a chain is walked from its last
 * entry back to the first. The exported descriptors at the end hold that last entry together with
 * the enumeration's name. Some tables number separate bits that can be combined and others number
 * exclusive choices, so a value must be read by the rule of its own table.
 */
#include "engine/foundation/propenums.h"

namespace {

// Values from 1 to 128 are separate bits: 12 is IS_SHOW (4) with IS_ACTIVATE (8). IS_FORCE32 has
// the low 31 bits set and so overlaps every flag here; it can't serve as one more flag. There is
// no entry for 0.
const ZEnumItem kITEMSTATE[] = {
    {nullptr, 1, "IS_NORMAL"},
    {&kITEMSTATE[0], 2, "IS_HIDE"},
    {&kITEMSTATE[1], 4, "IS_SHOW"},
    {&kITEMSTATE[2], 8, "IS_ACTIVATE"},
    {&kITEMSTATE[3], 16, "IS_ACTIVATE2"},
    {&kITEMSTATE[4], 32, "IS_EXTRA1"},
    {&kITEMSTATE[5], 64, "IS_EXTRA2"},
    {&kITEMSTATE[6], 128, "IS_LASTITEM"},
    {&kITEMSTATE[7], 0x7fffffff, "IS_FORCE32"},
};

const ZEnumItem kWEAPONOPERATION[] = {
    {nullptr, 1, "WO_MANUAL"},
    {&kWEAPONOPERATION[0], 2, "WO_SEMIAUTO"},
    {&kWEAPONOPERATION[1], 4, "WO_FULLAUTO"},
    {&kWEAPONOPERATION[2], 8, "WO_FULLAUTO3"},
    {&kWEAPONOPERATION[3], 0x7fffffff, "WO_FORCE32"},
};

// Zero names no zone and every other entry is one bit, so a value can stand for several zones: 12
// is eZone2A (4) with eZone2B (8).
const ZEnumItem kESecurityZone[] = {
    {nullptr, 0, "eZoneUNDEFINED"},
    {&kESecurityZone[0], 1, "eZone1"},
    {&kESecurityZone[1], 2, "eZone2"},
    {&kESecurityZone[2], 4, "eZone2A"},
    {&kESecurityZone[3], 8, "eZone2B"},
    {&kESecurityZone[4], 16, "eZone3"},
    {&kESecurityZone[5], 32, "eZone3A"},
    {&kESecurityZone[6], 64, "eZone3B"},
    {&kESecurityZone[7], 128, "eZoneMegaForbidden"},
};

// The same zones numbered in sequence instead of by bit, so values of the two tables must not be
// mixed: 4 is eZone2A above but eZone2B_PATCH here. For n from 1 to 8, value n here matches 1 <<
// (n - 1) above, as 5 matches 16 for eZone3.
const ZEnumItem kESecurityZone_PATCH[] = {
    {nullptr, 0, "eZoneUNDEFINED_PATCH"},
    {&kESecurityZone_PATCH[0], 1, "eZone1_PATCH"},
    {&kESecurityZone_PATCH[1], 2, "eZone2_PATCH"},
    {&kESecurityZone_PATCH[2], 3, "eZone2A_PATCH"},
    {&kESecurityZone_PATCH[3], 4, "eZone2B_PATCH"},
    {&kESecurityZone_PATCH[4], 5, "eZone3_PATCH"},
    {&kESecurityZone_PATCH[5], 6, "eZone3A_PATCH"},
    {&kESecurityZone_PATCH[6], 7, "eZone3B_PATCH"},
    {&kESecurityZone_PATCH[7], 8, "eZoneMegaForbidden_PATCH"},
};

// Separate bits, with 0 for none: 5 is scale (1) with alpha (4).
const ZEnumItem kEAnimMode[] = {
    {nullptr, 0, "none"},
    {&kEAnimMode[0], 1, "scale"},
    {&kEAnimMode[1], 2, "jump"},
    {&kEAnimMode[2], 4, "alpha"},
    {&kEAnimMode[3], 8, "saturation"},
    {&kEAnimMode[4], 16, "big"},
    {&kEAnimMode[5], 32, "small"},
};

const ZEnumItem kEBoundingBox[] = {
    {nullptr, 0, "BOUNDING_Static"},
    {&kEBoundingBox[0], 1, "BOUNDING_Dynamic"},
    {&kEBoundingBox[1], 2, "BOUNDING_DynamicAutoAssign"},
};

// Sequential numbers, not bits: 3 is ALIGNMENT_Bottom_Left and not a mix of 1 and 2. A zeroed
// value means ALIGNMENT_Top_Left, as ALIGNMENT_None is 15.
const ZEnumItem kZWINOBJ_EAlignment[] = {
    {nullptr, 0, "ALIGNMENT_Top_Left"},
    {&kZWINOBJ_EAlignment[0], 1, "ALIGNMENT_Top_Right"},
    {&kZWINOBJ_EAlignment[1], 2, "ALIGNMENT_Top_Center"},
    {&kZWINOBJ_EAlignment[2], 3, "ALIGNMENT_Bottom_Left"},
    {&kZWINOBJ_EAlignment[3], 4, "ALIGNMENT_Bottom_Right"},
    {&kZWINOBJ_EAlignment[4], 5, "ALIGNMENT_Bottom_Center"},
    {&kZWINOBJ_EAlignment[5], 6, "ALIGNMENT_Middle_Left"},
    {&kZWINOBJ_EAlignment[6], 7, "ALIGNMENT_Middle_Right"},
    {&kZWINOBJ_EAlignment[7], 8, "ALIGNMENT_Middle_Center"},
    {&kZWINOBJ_EAlignment[8], 9, "ALIGNMENT_Left"},
    {&kZWINOBJ_EAlignment[9], 10, "ALIGNMENT_Right"},
    {&kZWINOBJ_EAlignment[10], 11, "ALIGNMENT_Center"},
    {&kZWINOBJ_EAlignment[11], 12, "ALIGNMENT_Top"},
    {&kZWINOBJ_EAlignment[12], 13, "ALIGNMENT_Bottom"},
    {&kZWINOBJ_EAlignment[13], 14, "ALIGNMENT_Middle"},
    {&kZWINOBJ_EAlignment[14], 15, "ALIGNMENT_None"},
};

const ZEnumItem kZWINOBJ_EType[] = {
    {nullptr, 0, "TYPE_Normal"},
    {&kZWINOBJ_EType[0], 1, "TYPE_Pushed"},
    {&kZWINOBJ_EType[1], 2, "TYPE_Hover"},
    {&kZWINOBJ_EType[2], 3, "TYPE_Focused"},
    {&kZWINOBJ_EType[3], 4, "TYPE_Checked"},
    {&kZWINOBJ_EType[4], 5, "TYPE_Disabled"},
    {&kZWINOBJ_EType[5], 6, "TYPE_Invisible"},
    {&kZWINOBJ_EType[6], 7, "TYPE_Background"},
};

const ZEnumItem kZWINOBJ_EDrawMode[] = {
    {nullptr, 0, "DRAWMODE_NORMAL"},
    {&kZWINOBJ_EDrawMode[0], 1, "DRAWMODE_ADD"},
    {&kZWINOBJ_EDrawMode[1], 2, "DRAWMODE_SUB"},
    {&kZWINOBJ_EDrawMode[2], 3, "DRAWMODE_TRANS"},
    {&kZWINOBJ_EDrawMode[3], 4, "DRAWMODE_MUL"},
    {&kZWINOBJ_EDrawMode[4], 5, "DRAWMODE_OPACITY"},
    {&kZWINOBJ_EDrawMode[5], 6, "DRAWMODE_HARDOPACITY"},
};

// The number of a dead variant can't be computed from the living one by a fixed step: Enemy to
// EnemyDead is 5 on, Animal to AnimalDead 4 and Police to PoliceDead 1. None sits at 14, so a
// zeroed value names SewerHole rather than no icon.
const ZEnumItem kCMapObject_EIconType[] = {
    {nullptr, 0, "SewerHole"},
    {&kCMapObject_EIconType[0], 1, "Ladder"},
    {&kCMapObject_EIconType[1], 2, "InterestPoint"},
    {&kCMapObject_EIconType[2], 3, "PowerSwitch"},
    {&kCMapObject_EIconType[3], 4, "Elevator"},
    {&kCMapObject_EIconType[4], 5, "Vehicle"},
    {&kCMapObject_EIconType[5], 6, "StairsDown"},
    {&kCMapObject_EIconType[6], 7, "StairsUp"},
    {&kCMapObject_EIconType[7], 8, "ExitPoint"},
    {&kCMapObject_EIconType[8], 9, "Pickup"},
    {&kCMapObject_EIconType[9], 10, "Tesker"},
    {&kCMapObject_EIconType[10], 11, "Enemy"},
    {&kCMapObject_EIconType[11], 12, "Neutral"},
    {&kCMapObject_EIconType[12], 13, "Target"},
    {&kCMapObject_EIconType[13], 14, "None"},
    {&kCMapObject_EIconType[14], 15, "Animal"},
    {&kCMapObject_EIconType[15], 16, "EnemyDead"},
    {&kCMapObject_EIconType[16], 17, "NeutralDead"},
    {&kCMapObject_EIconType[17], 18, "TargetDead"},
    {&kCMapObject_EIconType[18], 19, "AnimalDead"},
    {&kCMapObject_EIconType[19], 20, "Police"},
    {&kCMapObject_EIconType[20], 21, "PoliceDead"},
    {&kCMapObject_EIconType[21], 22, "Helicopter"},
    {&kCMapObject_EIconType[22], 23, "VIP"},
    {&kCMapObject_EIconType[23], 24, "VIPDead"},
    {&kCMapObject_EIconType[24], 25, "Stairs"},
    {&kCMapObject_EIconType[25], 26, "ORESK"},
    {&kCMapObject_EIconType[26], 27, "Guardquarters"},
    {&kCMapObject_EIconType[27], 28, "OptionalTarget"},
    {&kCMapObject_EIconType[28], 29, "DeadOptionalTarget"},
};

const ZEnumItem kZPostFilterPriority[] = {
    {nullptr, 0, "SCENE"},
    {&kZPostFilterPriority[0], 1, "SCENEEFFECT"},
    {&kZPostFilterPriority[1], 2, "CAMERA"},
    {&kZPostFilterPriority[2], 3, "CAMERAEFFECT"},
};

const ZEnumItem kZCamAspectParms[] = {
    {nullptr, 0, "CAMERA_ASPECT_NORMAL"},
    {&kZCamAspectParms[0], 1, "CAMERA_ASPECT_WIDESCREEN"},
    {&kZCamAspectParms[1], 2, "CAMERA_ASPECT_PANAVISION"},
    {&kZCamAspectParms[2], 3, "CAMERA_ASPECT_FORCE_4_3"},
};

// Exclusive states: IDS_LOCKED is 2 by itself, with no separate bit for closed or open.
const ZEnumItem kEInitialDoorState[] = {
    {nullptr, 0, "IDS_CLOSED"},
    {&kEInitialDoorState[0], 1, "IDS_OPEN"},
    {&kEInitialDoorState[1], 2, "IDS_LOCKED"},
};

const ZEnumItem kEInitialState[] = {
    {nullptr, 0, "INST_NORMAL"},
    {&kEInitialState[0], 1, "INST_PUSHED"},
};

// Numbered apart from ZWINOBJ_EAlignment: center is 0 here, where ALIGNMENT_Center is 11.
const ZEnumItem kEIconAlignment[] = {
    {nullptr, 0, "center"},
    {&kEIconAlignment[0], 1, "left"},
    {&kEIconAlignment[1], 2, "right"},
    {&kEIconAlignment[2], 3, "top"},
    {&kEIconAlignment[3], 4, "bottom"},
    {&kEIconAlignment[4], 5, "left_legend"},
};

}  // namespace

// Each descriptor must point at the last entry of its table, since entries after it are not
// reached through the links back. Nine entries give index 8 here; an entry appended to a table
// needs its index raised as well. The header's extern declarations give these const objects
// external linkage, which const alone would not.
const ZEnumInfo g_EnumInfoITEMSTATE = {&kITEMSTATE[8], "ITEMSTATE", 4};
const ZEnumInfo g_EnumInfoWEAPONOPERATION = {&kWEAPONOPERATION[4], "WEAPONOPERATION", 4};
const ZEnumInfo g_EnumInfoESecurityZone = {&kESecurityZone[8], "ESecurityZone", 4};
const ZEnumInfo g_EnumInfoESecurityZone_PATCH = {&kESecurityZone_PATCH[8], "ESecurityZone_PATCH", 4};
const ZEnumInfo g_EnumInfoEAnimMode = {&kEAnimMode[6], "EAnimMode", 4};
const ZEnumInfo g_EnumInfoEBoundingBox = {&kEBoundingBox[2], "EBoundingBox", 4};
const ZEnumInfo g_EnumInfoZWINOBJ_EAlignment = {&kZWINOBJ_EAlignment[15], "ZWINOBJ::EAlignment", 4};
const ZEnumInfo g_EnumInfoZWINOBJ_EType = {&kZWINOBJ_EType[7], "ZWINOBJ::EType", 4};
const ZEnumInfo g_EnumInfoZWINOBJ_EDrawMode = {&kZWINOBJ_EDrawMode[6], "ZWINOBJ::EDrawMode", 4};
const ZEnumInfo g_EnumInfoCMapObject_EIconType = {&kCMapObject_EIconType[29], "CMapObject::EIconType", 4};
const ZEnumInfo g_EnumInfoZPostFilterPriority = {&kZPostFilterPriority[3], "ZPostFilterPriority", 4};
const ZEnumInfo g_EnumInfoZCamAspectParms = {&kZCamAspectParms[3], "ZCamAspectParms", 4};
const ZEnumInfo g_EnumInfoEInitialDoorState = {&kEInitialDoorState[2], "EInitialDoorState", 4};
const ZEnumInfo g_EnumInfoEInitialState = {&kEInitialState[1], "EInitialState", 4};
const ZEnumInfo g_EnumInfoEIconAlignment = {&kEIconAlignment[5], "EIconAlignment", 4};
