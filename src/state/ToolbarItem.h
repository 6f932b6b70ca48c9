#pragma once

// The main window's toolbar items that have a slot in the toolbar state list, by their tag.
enum class ToolbarItem : int {
    Preferences = 0,
    SavePicture = 1,
    ShowSettings = 2,
    SaveMovie = 3,
};

// Slots of the toolbar state list, one per item above.
inline constexpr int kToolbarItemSlots = 4;
