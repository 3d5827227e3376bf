// Class keys of this folder's scene-object classes that level data has no number for. They lie
// outside the numbers level data uses, so no level builds one of them by accident; the program
// and its tests create them by these keys.
#pragma once

namespace ObjectClassIds {

constexpr unsigned kFriskBox = 0x7E200001;         // ZFriskBox
constexpr unsigned kModifiableCloth = 0x7E200002;  // ZModifiableCloth
constexpr unsigned kClothBundle = 0x7E200003;      // ZTK3ClothBundle
constexpr unsigned kElevatorBound = 0x7E200004;    // ZELEVATORBOUND

}  // namespace ObjectClassIds
