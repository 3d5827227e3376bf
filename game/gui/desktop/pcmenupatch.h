// The desktop layout patch of the menu files, as the menu reader asks it: a rewrite of a file's
// text before it is parsed, blocks forced on or off, and elements read inside skipped blocks.
#pragma once

#include <cstdint>

// The text to parse (the reader's own buffer or a new one) and its length in bytes.
char* PortPcMenuPrepare(char* text, int* length);
// Releases the text PortPcMenuPrepare returned when it is not the reader's, and resets.
void PortPcMenuFinish(char* parsed, char* readerText);
// At each Platform start: positive forces the block on, negative off, 0 keeps the file's choice.
int8_t PortPcMenuBlock();
// Inside a skipped block: true when the element (and what it holds) is read anyway.
bool PortPcMenuElementStart(const char* element, const char* name);
// Inside a skipped block: true when this end belongs to an element read anyway.
bool PortPcMenuElementEnd();
