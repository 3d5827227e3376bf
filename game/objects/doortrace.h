// The door trace: with KELVANE_TRACE_DOORS set, a door's change of state is logged with the frame,
// the door's geom and the state it enters, so that a run's log shows a door opening, standing
// open and closing again.
#pragma once

#include "game/objects/doorrecords.h"

class ZGEOM;

// Logs one state change when the trace is on ("door: frame F NAME STATE"; "-" for an unnamed geom).
void DoorTrace(const ZGEOM* door, EDoorState state);
