// The post filter's sort lists drawn through their view: the bloom list into the bloom source,
// the first-person list over the pushed-back picture, the z-blur list into alpha. The filter
// reaches its view only as a render view; these functions find the desktop view behind it.
#pragma once

class ZOldDrawSortListBase;
class ZRenderViewBase;

// Draws `list` through the desktop view `view` (ZOldViewSDL::DrawSortList); false, drawing
// nothing, when the view is none or not a desktop view, or the list is empty.
bool ViewDrawSortList(ZRenderViewBase* view, ZOldDrawSortListBase* list);
// One line per bloom list entry: "  bloom entry: %s, material %u, prim type %u, destination
// %02x, texture %u, draw mode %08x, colour %08x, at %.0f %.0f %.0f".
void ViewTraceBloomEntries(ZOldDrawSortListBase* list);
