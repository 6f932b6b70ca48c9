#pragma once

// The live source of the general options: the preferences window's checkboxes, which launch
// and every opening of that window fill from the General table.
class GeneralOptions {
public:
    virtual ~GeneralOptions() = default;

    // General option N (1 to 12) as its checkbox shows it now.
    virtual bool generalOption(int number) const = 0;
};
