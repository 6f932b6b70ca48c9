#pragma once

// The menu snapshot around modal windows, as the windows that hold the menu see it.
class MenuStatus {
public:
    virtual ~MenuStatus() = default;

    // Records the command group's enabled states and disables the group.
    virtual void saveMenuStatus() = 0;
    // Restores the group from the snapshot; without a snapshot it changes nothing.
    virtual void loadMenuStatus() = 0;
};
