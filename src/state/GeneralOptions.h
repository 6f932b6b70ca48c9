#pragma once

#include "store/SettingsSchema.h"

// The live source of the general options: the preferences window's checkboxes, which launch
// and every opening of that window fill from the General table.
class GeneralOptions {
public:
    virtual ~GeneralOptions() = default;

    // The option as its checkbox shows it now.
    virtual bool isOn(GeneralOption option) const = 0;
};
