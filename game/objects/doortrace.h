// The door trace: with KELVANE_TRACE_DOORS set, a door's change of state is logged with the frame,
// the door's geom and the state it enters, so that a run's log shows a door opening, standing
// open and closing again.
#pragma once

#include "game/objects/doorrecords.h"

class ZGEOM;

// Logs one state change when the trace is on ("door: frame F NAME STATE"; "-" for an unnamed geom).
void DoorTrace(const ZGEOM* door, EDoorState state);

// Logs a user's message to a door when the trace is on, with how far the user still has to go
// and its move and boid speeds ("door: frame F USER WHAT remaining R movespeed M speed S").
void DoorUserTrace(const ZGEOM* user, const char* what, float remaining, float moveSpeed, float speed);
