// Natives of the script class Coverlist: the scene's cover list (the "CoverList" routine, by its
// event REF) and its covers by index. A REF that is no cover list, or a record whose index names
// no cover, changes nothing. Not written yet: the rows that answer a whole cover record (best
// cover from a position, best cover against a threat, the private cover) and the two that
// answer a position given to them when the list is missing (the cover's position, a point on
// the way past a cover), whose failure is an argument of three floats.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

struct _sCover;

// Frees the record's cover and sets its index to -1; nothing for index -1.
void Coverlist__Releasecover(REF list, _sCover* cover);
// Up to `capacity` indexes of free covers that suit the position within the radius.
int Coverlist__Getcoverindexesaroundpos(REF list, ZVector3<float> position, float radius, int capacity,
                                        int* indexes);
void Coverlist__Getpissposdir(REF list, REF actor, _sCover* cover);
void Coverlist__Getcoverposdir(REF list, _sCover* cover);
void Coverlist__Getcoverposdir_Pos(REF list, _sCover* cover, ZVector3<float> threat);
// The flag is an 8-bit value.
void Coverlist__Getshootposdir(REF list, _sCover* cover, int flag);
void Coverlist__Getshootposdir_Pos(REF list, _sCover* cover, ZVector3<float> threat, int flag);
