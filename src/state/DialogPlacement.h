#pragma once

#include "state/Frame.h"

class QWidget;

// A dialog over the main window, like a sheet: centred horizontally, its top edge a given
// distance below the main window's top, at its own size, and kept above the main window.
namespace DialogPlacement {

// The frame of a width × height dialog over the main window's frame.
Frame frameOver(const Frame& main, double width, double height, double topOffset);

// Sizes the dialog to its content, moves it over the main window and makes the main window
// its transient parent, which keeps it above the main window and out of the taskbar.
void placeOver(QWidget& dialog, const QWidget& mainWindow, double topOffset);

} // namespace DialogPlacement
