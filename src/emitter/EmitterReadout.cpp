#include "emitter/EmitterReadout.h"

#include <QLocale>

#include <cmath>

namespace {

struct Readout {
    const char* labelKey;
    // Shown value = (position + offset) * factor, with at least `decimals` decimals.
    double offset;
    double factor;
    int decimals;
    // Text id of a format with the value as %1.
    const char* unitKey;
};

constexpr Readout kReadouts[kSliderCount] = {
    // Launch height as a share of the stage height above its bottom edge.
    { "settingsLabelHeight", -5, 10, 0, "settingsUnitPercent" },
    { "settingsLabelRate", 0, 0.1, 1, "settingsUnitPerSecond" },
    // Quarters of pi shown in degrees.
    { "settingsLabelAngle", 0, 45, 0, "settingsUnitDegrees" },
    { "settingsLabelSpeed", 0, 1, 0, "settingsUnitPointsPerSecond" },
    { "settingsLabelSpread", 0, 1, 0, "settingsUnitPointsPerSecond" },
    { "settingsLabelGravity", 0, 1, 0, "settingsUnitAcceleration" },
    { "settingsLabelLife", 0, 0.1, 1, "settingsUnitSeconds" },
    { "settingsLabelSpeed", 0, 1, 0, "settingsUnitPointsPerSecond" },
    { "settingsLabelSpread", 0, 1, 0, "settingsUnitPointsPerSecond" },
    { "settingsLabelGravity", 0, 1, 0, "settingsUnitAcceleration" },
    { "settingsLabelRate", 0, 10, 0, "settingsUnitPerSecond" },
    { "settingsLabelLife", 0, 0.1, 1, "settingsUnitSeconds" },
    { "settingsLabelSize", 0, 10, 0, "settingsUnitPercent" },
    { "settingsLabelSpeed", 0, 1, 0, "settingsUnitPercent" },
};

// Up to two more decimals than usual when a set position needs them (1.25 s, 4.5°).
QString formatNumber(double value, int decimals)
{
    int d = decimals;
    while (d < decimals + 2) {
        const double scale = std::pow(10.0, d);
        // A thousandth of the last digit absorbs single-precision noise (5.3 is 5.30000019).
        if (std::abs(std::round(value * scale) - value * scale) < 1e-3) {
            break;
        }
        ++d;
    }
    return QLocale().toString(value, 'f', d);
}

} // namespace

const char* EmitterReadout::labelKey(SliderId id)
{
    return kReadouts[sliderIndex(id)].labelKey;
}

QString EmitterReadout::text(SliderId id, float position)
{
    const Readout& r = kReadouts[sliderIndex(id)];
    const double value = (static_cast<double>(position) + r.offset) * r.factor;
    // Never "-0 %".
    const double shown = value == 0.0 ? 0.0 : value;
    const QString number = formatNumber(shown, r.decimals);
    const QString unit = qtTrId(r.unitKey);
    // A strings file without this text shows the key; keep the number visible then.
    return unit.contains(QLatin1String("%1")) ? unit.arg(number) : number + QLatin1Char(' ') + unit;
}
