// The follow-path program. Path runs are not followed yet: the actor stays where it stands.
#include "engine/actors/locomotionstate.h"

namespace Locomotion {

void ZFollowPath::UpdatePosition(ZActor*, float) {}
bool ZFollowPath::TakeControl(ZActor*, bool real) { return real; }
bool ZFollowPath::ReleaseControl(ZActor*, bool real) { return real; }
void ZFollowPath::Initialize() {}
void ZFollowPath::SetBoidTargets(ZActor*, int) {}

}  // namespace Locomotion
