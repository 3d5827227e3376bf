// Class keys of this folder's camera geom classes that level data has no number for. They lie
// outside the numbers level data uses, so no level builds one of them by accident; the program,
// the kit scenes and the tests create them by these keys. A group class's key carries the
// loader's group bit (0x100000), without which a loaded one gets no children.
#pragma once

namespace CameraClassIds {

constexpr unsigned kCameraClassBase = 0x7E400001;  // ZTK3CameraClassBase
constexpr unsigned kCameraClass = 0x7E400002;      // ZTK3CameraClass
constexpr unsigned kEventCamera = 0x7E400003;      // ZTK3CameraEventCameraClass
constexpr unsigned kOverlayCamera = 0x7E400004;    // ZTK3OverlayCameraClass
constexpr unsigned kScopeNumberDisplay = 0x7E500005;  // ZTK3ScopeNumberDisplay (a group)

}  // namespace CameraClassIds
