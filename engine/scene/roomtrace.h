// The room trace: with KELVANE_TRACE_ROOMS set, a character's change of its owner room is logged
// with the frame, the character and the two rooms.
#pragma once

class ZGEOM;

// Logs one room change when the trace is on ("room: frame F NAME FROM -> TO"; "-" for no room or
// an unnamed one).
void RoomTrace(const ZGEOM* geom, const ZGEOM* from, const ZGEOM* to);
