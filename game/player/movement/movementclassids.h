// Class keys of the geom classes in the player's movement folder. The movement guide's key is
// provisional: no level data read so far has named it; it is to be replaced by the scenes' own
// once they can be read.
#pragma once

namespace MovementClassIds {

constexpr unsigned kTeskerMovementGuide = 0x20044A;  // provisional; a standard object (0x200002)

}  // namespace MovementClassIds
