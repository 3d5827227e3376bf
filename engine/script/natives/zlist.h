// Natives of the script class Zlist: lists of object REFs (ZLIST geoms). A first REF that is no
// list gives each row's stated result (0, or 1 for Zlist__Contains) and changes nothing.
#pragma once

#include "engine/foundation/reftypes.h"

// The REF at index Rand() mod count; 0 for an empty list.
REF Zlist__Getrndref(REF list);
int Zlist__Getcount(REF list);
// 0 for an index outside the list.
REF Zlist__Getref(REF list, int index);
// First index of the REF, −1 when absent.
int Zlist__Getindex(REF list, REF ref);
// 1 when the REF is in the list; 1 also when the first REF is no list.
int Zlist__Contains(REF list, REF ref);
void Zlist__Add(REF list, REF ref);     // no second copy of a REF already there
void Zlist__Remove(REF list, REF ref);  // the last entry moves into its place
void Zlist__Clear(REF list);
// Sends the event's id to every member that resolves, in list order, without its payload.
void Zlist__Sendeventtolist(REF list, unsigned short id, void* payload);
