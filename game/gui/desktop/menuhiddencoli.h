// The menu mouse's hidden-object hit list: the elements whose controls take mouse hits on their
// hidden pieces as well (at most 64); the menu hit test (menuhit.h) consults it.
#pragma once

class IGUIElement;

// Adds the element unless it is listed already or the list is full.
void PortAddMouseColiOnHidden(IGUIElement* element);
// Takes the element out; the last entry moves into its place.
void PortRemoveMouseColiOnHidden(IGUIElement* element);
bool PortElementMouseColiOnHidden(const IGUIElement* element);
bool PortAnyMouseColiOnHidden();
int PortMouseColiOnHiddenCount();
