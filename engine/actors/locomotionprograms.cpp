// The engine's programs other than path following. Locomotion does not move a body yet: each
// program keeps the actor where it stands and answers its questions with their defaults.
#include "engine/actors/locomotionstate.h"

namespace Locomotion {

void ZFullBody::UpdatePosition(ZActor*, float) {}
bool ZFullBody::TakeControl(ZActor*, bool real) { return real; }
bool ZFullBody::ReleaseControl(ZActor*, bool real) { return real; }
void ZDead::UpdatePosition(ZActor*, float) {}
bool ZDead::TakeControl(ZActor*, bool real) { return real; }
void ZWounded::UpdatePosition(ZActor*, float) {}
void ZSpecialLink::UpdatePosition(ZActor*, float) {}
bool ZSpecialLink::TakeControl(ZActor*, bool) { return false; }
bool ZSpecialLink::ReleaseControl(ZActor*, bool real) { return real; }
void ZIdle::UpdatePosition(ZActor*, float) {}
bool ZIdle::TakeControl(ZActor*, bool real) { return real; }
bool ZIdle::ReleaseControl(ZActor*, bool real) { return real; }

}  // namespace Locomotion
