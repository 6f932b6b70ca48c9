/*
 * Builds the row definitions of the four settings tables in memory and answers lookups by table,
 * position or field name. The compile-time list kKnownRows describes the rows in use, and
 * buildTables lays it over generated placeholder rows. The result is created once, on the first
 * call that needs it, and shared by all later lookups through tableRows. Nothing here opens a
 * database: callers get names, defaults and ranges and apply them themselves.
 */
#include "store/SettingsSchema.h"

#include <QHash>

#include <array>
#include <cstddef>
#include <limits>

namespace {

// The largest finite double, so a range from -kNoLimit to kNoLimit admits every finite value but
// not infinity.
constexpr double kNoLimit = std::numeric_limits<double>::max();

// A row in compile-time form: plain C strings, which buildTables converts to the QString members
// of RowDefinition. The position is the zero-based index within the row's table, and choices holds
// the allowed words separated by '|', empty for rows that are not a choice.
struct KnownRow {
    SettingsTable table;
    int position;
    const char* field;
    RowType type;
    const char* defaultValue;
    double minimum;
    double maximum;
    const char* choices;
};

// Every row that something reads or writes. Rows of the first three tables not listed here
// exist with the text type and "0" and are used by nothing.
constexpr KnownRow kKnownRows[] = {
    // Windows: frames as lower left corner and size in points.
    { SettingsTable::Windows, 0, "Width0", RowType::Number, "0", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Windows, 1, "Height0", RowType::Number, "0", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Windows, 2, "Left0", RowType::Number, "0", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Windows, 3, "Top0", RowType::Number, "0", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Windows, 4, "Width1", RowType::Number, "0", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Windows, 5, "Height1", RowType::Number, "0", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Windows, 6, "Left1", RowType::Number, "0", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Windows, 7, "Top1", RowType::Number, "0", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Windows, 8, "Width2", RowType::Number, "0", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Windows, 9, "Height2", RowType::Number, "0", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Windows, 10, "Left2", RowType::Number, "0", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Windows, 11, "Top2", RowType::Number, "0", -kNoLimit, kNoLimit, "" },

    // Preferences.
    { SettingsTable::Preferences, 0, "Value00", RowType::Text, "0", 0, 0, "" },
    { SettingsTable::Preferences, 1, "Value01", RowType::Text, "0", 0, 0, "" },
    // Popup indices: 24, 25 or 30 frames per second; 3.0 + 0.5 i seconds; 1.0 + 0.5 i seconds.
    { SettingsTable::Preferences, 4, "Value04", RowType::Integer, "0", 0, 2, "" },
    { SettingsTable::Preferences, 5, "Value05", RowType::Integer, "14", 0, 54, "" },
    { SettingsTable::Preferences, 6, "Value06", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::Preferences, 7, "Value07", RowType::Integer, "2", 0, 38, "" },
    // Slider positions; the sliders keep them in their own ranges.
    { SettingsTable::Preferences, 10, "Value10", RowType::Number, "5", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 11, "Value11", RowType::Number, "5", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 12, "Value12", RowType::Number, "1", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 13, "Value13", RowType::Number, "400", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 14, "Value14", RowType::Number, "100", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 15, "Value15", RowType::Number, "250", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 16, "Value16", RowType::Number, "20", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 17, "Value17", RowType::Number, "130", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 18, "Value18", RowType::Number, "0", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 19, "Value19", RowType::Number, "80", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 20, "Value20", RowType::Number, "10", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 21, "Value21", RowType::Number, "18", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 22, "Value22", RowType::Number, "6", -kNoLimit, kNoLimit, "" },
    { SettingsTable::Preferences, 23, "Value23", RowType::Number, "100", -kNoLimit, kNoLimit, "" },

    // General: the twelve checkboxes.
    { SettingsTable::General, 0, "Value01", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::General, 1, "Value02", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::General, 2, "Value03", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::General, 3, "Value04", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::General, 4, "Value05", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::General, 5, "Value06", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::General, 6, "Value07", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::General, 7, "Value08", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::General, 8, "Value09", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::General, 9, "Value10", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::General, 10, "Value11", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::General, 11, "Value12", RowType::Flag, "0", 0, 1, "" },

    // Options.
    { SettingsTable::Options, 0, "SoftHighlights", RowType::Flag, "1", 0, 1, "" },
    { SettingsTable::Options, 1, "BackdropFit", RowType::Choice, "fill", 0, 0, "fill|fit|centre" },
    { SettingsTable::Options, 2, "BackdropDimmer", RowType::Integer, "0", 0, 100, "" },
    { SettingsTable::Options, 3, "MovieWithSound", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::Options, 4, "LiveSound", RowType::Flag, "0", 0, 1, "" },
    { SettingsTable::Options, 5, "SoundVolume", RowType::Integer, "80", 0, 100, "" },
    { SettingsTable::Options, 6, "SoundDistance", RowType::Integer, "300", 0, 100000, "" },
};

// Indexed by the numeric value of SettingsTable, so the order must follow that enumeration. Each
// position in kKnownRows must be below its table's count, because buildTables uses it as an
// unchecked vector index.
constexpr std::array<int, kSettingsTableCount> kRowCounts { 20, 99, 24, 7 };

// Name of a row that nothing uses, by the table's naming rule.
QString spareField(SettingsTable table, int index)
{
    switch (table) {
    case SettingsTable::Windows: {
        // Four rows per window: index 17 gives kind 17 % 4 = 1 and window 17 / 4 = 4, so
        // "Height4".
        static const std::array<const char*, 4> kinds { "Width", "Height", "Left", "Top" };
        return QLatin1String(kinds[static_cast<std::size_t>(index % 4)])
            + QString::number(index / 4);
    }
    case SettingsTable::Preferences:
        // Padded to two digits and counted from zero: index 7 becomes "Value07".
        return QStringLiteral("Value%1").arg(index, 2, 10, QLatin1Char('0'));
    case SettingsTable::General:
        // Counted from one here, so index 12 becomes "Value13" and the last index, 23, "Value24".
        return QStringLiteral("Value%1").arg(index + 1, 2, 10, QLatin1Char('0'));
    case SettingsTable::Options:
        // All seven Options rows are listed in kKnownRows, so the empty name returned here is a
        // placeholder that buildTables overwrites.
        break;
    }
    return {};
}

// One table's rows with a lookup from field name to position. The hash is derived from the rows,
// so it matches them only if it is filled after the names are final.
struct TableRows {
    std::vector<RowDefinition> rows;
    QHash<QString, int> indexByField;
};

// Works in three passes whose order matters: fill every row with a placeholder, overwrite the
// known rows, then index the names. Indexing earlier would record the empty placeholder names of
// the Options rows and miss their real ones.
std::array<TableRows, kSettingsTableCount> buildTables()
{
    std::array<TableRows, kSettingsTableCount> tables;
    for (int t = 0; t < kSettingsTableCount; ++t) {
        const auto table = static_cast<SettingsTable>(t);
        auto& rows = tables[static_cast<std::size_t>(t)].rows;
        rows.resize(static_cast<std::size_t>(kRowCounts[static_cast<std::size_t>(t)]));
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            rows[static_cast<std::size_t>(i)] = RowDefinition { spareField(table, i), RowType::Text,
                QStringLiteral("0"), 0, 0, {} };
        }
    }
    // Replaces all members of the placeholder, so a known row's name comes from the list and not
    // from spareField; rowIndex() in the header relies on these positions.
    for (const KnownRow& known : kKnownRows) {
        auto& rows = tables[static_cast<std::size_t>(known.table)].rows;
        RowDefinition& definition = rows[static_cast<std::size_t>(known.position)];
        definition.field = QString::fromLatin1(known.field);
        definition.type = known.type;
        definition.defaultValue = QString::fromLatin1(known.defaultValue);
        definition.minimum = known.minimum;
        definition.maximum = known.maximum;
        // Skipping empty parts turns "" into an empty list instead of a list with one empty word;
        // "fill|fit|centre" gives three words.
        definition.choices
            = QString::fromLatin1(known.choices).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    }
    for (TableRows& table : tables) {
        for (int i = 0; i < static_cast<int>(table.rows.size()); ++i) {
            // Inserting a name twice would keep only the later position, so field names must be
            // unique within a table. The same name may appear in different tables, as each has its
            // own hash.
            table.indexByField.insert(table.rows[static_cast<std::size_t>(i)].field, i);
        }
    }
    return tables;
}

const TableRows& tableRows(SettingsTable table)
{
    // A function-local static is initialised once, on first use, even with several threads
    // calling. It is never changed afterwards, so the references handed out by rows() and row()
    // stay valid until program exit.
    static const std::array<TableRows, kSettingsTableCount> tables = buildTables();
    return tables[static_cast<std::size_t>(table)];
}

} // namespace

namespace SettingsSchema {

// The number in the name is not the enumeration value: Options is 3 but lives in Data7.data, since
// Data3, Data4 and Data6 belong to the export folder, picture and colour files.
const char* fileName(SettingsTable table)
{
    switch (table) {
    case SettingsTable::Windows:
        return "Data0.data";
    case SettingsTable::Preferences:
        return "Data1.data";
    case SettingsTable::General:
        return "Data2.data";
    case SettingsTable::Options:
        return "Data7.data";
    }
    // Reached only for a value outside the enumeration. With no default case, compilers can warn
    // when a new table lacks a name.
    return "";
}

const char* tableName(SettingsTable table)
{
    switch (table) {
    case SettingsTable::Windows:
        return "Windows";
    case SettingsTable::Preferences:
        return "Preferences";
    case SettingsTable::General:
        return "General";
    case SettingsTable::Options:
        return "Options";
    }
    return "";
}

int rowCount(SettingsTable table)
{
    // Answers from the constant array, without triggering the table build.
    return kRowCounts[static_cast<std::size_t>(table)];
}

const std::vector<RowDefinition>& rows(SettingsTable table)
{
    return tableRows(table).rows;
}

const RowDefinition& row(SettingsTable table, int index)
{
    // at() checks the range and throws std::out_of_range; a negative index becomes a huge unsigned
    // value and throws too.
    return tableRows(table).rows.at(static_cast<std::size_t>(index));
}

int indexOf(SettingsTable table, QStringView field)
{
    const auto& byField = tableRows(table).indexByField;
    // The match is exact and case-sensitive. The table matters: "Value01" is row 1 in Preferences
    // but row 0 in General.
    const auto it = byField.constFind(field.toString());
    return it == byField.constEnd() ? -1 : it.value();
}

QStringList defaults(SettingsTable table)
{
    QStringList values;
    for (const RowDefinition& definition : rows(table)) {
        // Placeholder rows are included, so list positions equal row positions: Preferences gives
        // 99 values, with "14" at 5.
        values.append(definition.defaultValue);
    }
    return values;
}

} // namespace SettingsSchema
