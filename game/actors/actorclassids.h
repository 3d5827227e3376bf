// Class keys of this folder's scene-object classes that level data has no number for. They lie
// outside the numbers level data uses, so no level builds one of them by accident; the program
// and its tests create them by these keys.
#pragma once

namespace ActorClassIds {

constexpr unsigned kTK3TkAs = 0x7E100001;  // ZTK3TkAs (a group class)

}  // namespace ActorClassIds
