// The trace of script messages that objects send (KELVANE_TRACE_SCRIPT_MESSAGES=1): one log line
// per message of a fixed script id sent through ZGEOM::SendCommand or ScriptSendCommand, whether
// anything listens or not, with the frame, the receiver, the message name and the payload bytes
// (the message's body size from the script message table).
#pragma once

class ZGEOM;

void ScriptTraceMessage(const ZGEOM* receiver, unsigned short id, const void* payload);
// For tests: 1 traces, 0 does not, -1 reads the switch again on the next message.
void ScriptTracingMessagesForTests(int state);
