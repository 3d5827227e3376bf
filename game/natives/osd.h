// Natives of the script class Osd: an info line from the scene's text resources and the
// objectives' tick-off mark. Without a display they do nothing.
#pragma once

// The text of the resource path/name ("/" only when both are given), or the name itself when
// there is no such resource (or the joined key would be longer than 199 characters), as an info
// line with its sound.
void Osd__Addinfo(const char* path, const char* name);
void Osd__Addtickoffmark();
