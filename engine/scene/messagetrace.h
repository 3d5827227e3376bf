// The message trace: with KELVANE_TRACE_MESSAGES set, every message sent to a geom is logged
// with the frame, the sender, the receiver and the message's name.
#pragma once

class ZGEOM;

// Logs one message when the trace is on ("message: frame F SENDER -> RECEIVER NAME"; "-" for no
// sender, the number for a message without a name).
void MessageTrace(const ZGEOM* sender, const ZGEOM* receiver, unsigned short id);
