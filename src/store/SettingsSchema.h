#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The four key/value tables of the data folder and every row they hold: name, type, default and
// range are said once, here (SettingsSchema.cpp), and every reader and writer goes through the
// keys below.
//
// Each table is an SQLite database of its own with the columns ID (integer), field (text) and
// value (text):
//   Windows     Data0.data  20 rows  Width0, Height0, Left0, Top0, ... Top4; all "0".
//   Preferences Data1.data  99 rows  Value00 ... Value98.
//   General     Data2.data  24 rows  Value01 ... Value24; "1" on, "0" off.
//   Options     Data7.data   7 rows  SoftHighlights ... SoundDistance; created on its first
//                                    store, not at launch.
// Rows are found by their field names; their order in a file does not matter for reading.
enum class SettingsTable { Windows, Preferences, General, Options };
inline constexpr int kSettingsTableCount = 4;

// The windows whose frames the Windows table keeps (rows WidthN, HeightN, LeftN, TopN for window
// N). Rows of windows 3 and 4 exist and are used by nothing.
enum class StoredWindow { Main, SettingsPanel, Guide };

// Rows of the Preferences table that something reads or writes; the value is the row's position
// (Value05 is 5). The other rows exist with "0" and are used by nothing.
enum class Preference {
    // Full folder paths; "0" or empty mean the Documents folder.
    OpenFolder = 0,
    ExportFolder = 1,
    // Selected indices of the movie dialog's popups and its fade-in checkbox ("1" on).
    MovieFrameRate = 4,
    MovieLength = 5,
    MovieFadeIn = 6,
    MovieFadeInLength = 7,
    // Emitter slider positions, in the sliders' order.
    RocketHeight = 10,
    RocketBirth = 11,
    RocketAngle = 12,
    RocketVelocity = 13,
    RocketRange = 14,
    RocketGravity = 15,
    ExplodeLife = 16,
    ExplodeVelocity = 17,
    ExplodeRange = 18,
    ExplodeGravity = 19,
    SparkleBirth = 20,
    SparkleLife = 21,
    SparkleSize = 22,
    AnimateSpeed = 23,
};
inline constexpr int kStoredSliderCount = 14;
// The preference row of slider i (0 to 13) in the sliders' order.
constexpr Preference sliderPreference(int slider)
{
    return static_cast<Preference>(static_cast<int>(Preference::RocketHeight) + slider);
}

// The twelve general checkboxes of the preferences window; the value is the checkbox's number,
// stored in General row ValueNN. Checkboxes 6 to 12 are shown and stored and steer nothing.
enum class GeneralOption {
    // The main window is centred at launch instead of taking its stored frame.
    CentreMainWindow = 1,
    // The quick tour is not shown at launch.
    HideTour = 2,
    // The settings panel opens at launch.
    OpenSettingsPanel = 3,
    // Opening the settings panel applies the stored sliders; picture names are numbered.
    NumberPictures = 4,
    // The settings panel takes its stored frame at launch.
    RestoreSettingsPanel = 5,
    Unassigned6 = 6,
    Unassigned7 = 7,
    Unassigned8 = 8,
    Unassigned9 = 9,
    Unassigned10 = 10,
    Unassigned11 = 11,
    Unassigned12 = 12,
};
inline constexpr int kGeneralOptionCount = 12;

// Rows of the Options table, in row order.
enum class Option {
    SoftHighlights, // flag, "1"
    BackdropFit, // "fill", "fit" or "centre"
    BackdropDimmer, // percent, 0 to 100
    MovieWithSound, // flag
    LiveSound, // flag
    SoundVolume, // percent, 0 to 100
    SoundDistance, // metres, 0 means no delay
};

// What the text of a row means.
enum class RowType {
    Text, // free text, also folder paths
    Flag, // "1" on, "0" off; the leading number not 0 is on
    Integer, // decimal whole number, read by its leading number
    Number, // decimal text of a single-precision number
    Choice, // one of a fixed list of words
};

struct RowDefinition {
    QString field;
    RowType type = RowType::Text;
    QString defaultValue;
    // Inclusive range of Integer and Number rows.
    double minimum = 0;
    double maximum = 0;
    // The words of a Choice row.
    QStringList choices;
};

namespace SettingsSchema {

// "Data0.data" ... "Data2.data", "Data7.data".
const char* fileName(SettingsTable table);
// "Windows", "Preferences", "General", "Options".
const char* tableName(SettingsTable table);
// 20, 99, 24, 7.
int rowCount(SettingsTable table);
// The rows in the order a new table holds them.
const std::vector<RowDefinition>& rows(SettingsTable table);
// The row at index, which must lie in the table.
const RowDefinition& row(SettingsTable table, int index);
// Position of the row named field; -1 when the table has no such row.
int indexOf(SettingsTable table, QStringView field);
// The rows' defaults in row order.
QStringList defaults(SettingsTable table);

constexpr int rowIndex(StoredWindow window, int edge)
{
    return 4 * static_cast<int>(window) + edge;
}
constexpr int rowIndex(Preference key)
{
    return static_cast<int>(key);
}
constexpr int rowIndex(GeneralOption key)
{
    return static_cast<int>(key) - 1;
}
constexpr int rowIndex(Option key)
{
    return static_cast<int>(key);
}
constexpr SettingsTable tableOf(Preference)
{
    return SettingsTable::Preferences;
}
constexpr SettingsTable tableOf(GeneralOption)
{
    return SettingsTable::General;
}
constexpr SettingsTable tableOf(Option)
{
    return SettingsTable::Options;
}

} // namespace SettingsSchema
