/*
 * Keeps one list of row texts per settings table in memory and parses single rows into numbers,
 * flags, choices and frames when asked. Stores of every kind end in storeRow(), which writes to
 * the SettingsStore, so createStore() has to run before a table is read or a row stored. Getters
 * answer from memory alone. After a store only Options rows change there; rows of the other tables
 * read as before until the table is read again.
 */
#include "state/AppState.h"

#include "state/GeneralOptions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// Rows of one window in the Windows table, in their order.
constexpr int kWidth = 0;
constexpr int kHeight = 1;
constexpr int kLeft = 2;
constexpr int kTop = 3;

} // namespace

AppState::AppState(QObject* parent)
    : QObject(parent)
{
    // Each table starts with its defaults, so the getters work before createStore() and
    // readTable() have run.
    for (int t = 0; t < kSettingsTableCount; ++t) {
        m_values[static_cast<std::size_t>(t)]
            = SettingsSchema::defaults(static_cast<SettingsTable>(t));
    }
}

AppState::~AppState() = default;

void AppState::createStore()
{
    // setAppName() has to come first, as the store is built from the name held at this moment. A
    // second call replaces the store, and references taken from store() then dangle.
    m_store = std::make_unique<SettingsStore>(m_appName);
}

void AppState::readTable(SettingsTable table)
{
    // The list is replaced before the signal goes out, so that a directly connected slot already
    // reads the new values.
    m_values[static_cast<std::size_t>(table)] = m_store->read(table);
    if (table == SettingsTable::Preferences) {
        emit preferencesTableRead();
    } else if (table == SettingsTable::General) {
        emit generalTableRead();
    }
}

void AppState::rereadPreferences()
{
    m_values[static_cast<std::size_t>(SettingsTable::Preferences)]
        = m_store->read(SettingsTable::Preferences);
}

const QStringList& AppState::values(SettingsTable table) const
{
    return m_values[static_cast<std::size_t>(table)];
}

QString AppState::value(SettingsTable table, int row) const
{
    // A row outside the list gives a null string, which the parsers then take like any other text.
    const QStringList& values = m_values[static_cast<std::size_t>(table)];
    return row >= 0 && row < values.size() ? values.at(row) : QString();
}

qint64 AppState::clamped(SettingsTable table, int row) const
{
    const RowDefinition& definition = SettingsSchema::row(table, row);
    const qint64 whole = StoredText::leadingInteger(value(table, row));
    // Only Integer rows are clamped; for a row of another type the number comes back as it was
    // parsed.
    if (definition.type != RowType::Integer) {
        return whole;
    }
    // With a range of 1 to 10, a stored "25" gives 10 and "-3" gives 1.
    return std::clamp(
        whole, static_cast<qint64>(definition.minimum), static_cast<qint64>(definition.maximum));
}

std::optional<int> AppState::inRange(SettingsTable table, int row) const
{
    const RowDefinition& definition = SettingsSchema::row(table, row);
    // The fraction is cut before the range check: with a range of 0 to 3, "3.9" gives 3 and "-0.5"
    // gives 0, while "4" gives nothing.
    const double number = std::trunc(StoredText::leadingNumber(value(table, row)));
    // The row's range is narrowed to what an int can hold, because converting a double beyond that
    // is undefined.
    const double lowest = std::max(definition.minimum, double { std::numeric_limits<int>::min() });
    const double highest = std::min(definition.maximum, double { std::numeric_limits<int>::max() });
    // Written as a negated "inside" test so that NaN, for which every comparison is false, is
    // rejected too.
    if (!(number >= lowest && number <= highest)) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

QString AppState::choice(Option key) const
{
    const RowDefinition& definition
        = SettingsSchema::row(SettingsTable::Options, SettingsSchema::rowIndex(key));
    const QString word = text(key);
    // Only the answer falls back to the default; the text in memory and in the table stays as it
    // is.
    return definition.choices.contains(word) ? word : definition.defaultValue;
}

bool AppState::isOn(GeneralOption option) const
{
    // The live source wins even where the table says otherwise. It has to be reset to null before
    // that object is destroyed, since only a bare pointer is held.
    if (m_generalOptions != nullptr) {
        return m_generalOptions->isOn(option);
    }
    return storedOn(option);
}

Frame AppState::storedFrame(StoredWindow window) const
{
    auto edge = [this, window](int k) {
        return static_cast<double>(StoredText::leadingFloat(
            value(SettingsTable::Windows, SettingsSchema::rowIndex(window, k))));
    };
    // The rows run width, height, left, top, but Frame's members run left, top, width, height, so
    // the order changes here.
    return Frame { edge(kLeft), edge(kTop), edge(kWidth), edge(kHeight) };
}

void AppState::storeRow(SettingsTable table, int row, const QString& text)
{
    m_store->store(table, row, text);
    if (table == SettingsTable::Options) {
        // The row must exist in the list; unlike value(), this access is not checked.
        m_values[static_cast<std::size_t>(table)][row] = text;
    }
}

void AppState::storeText(Preference key, const QString& text)
{
    storeRow(SettingsTable::Preferences, SettingsSchema::rowIndex(key), text);
}

void AppState::storeNumber(Preference key, float value)
{
    storeText(key, StoredText::floatText(value));
}

void AppState::storeInteger(Preference key, qint64 value)
{
    storeText(key, QString::number(value));
}

void AppState::storeFlag(Preference key, bool on)
{
    // storedOn() takes a leading whole number other than 0 as on, so these two texts read back as
    // the flag.
    storeText(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void AppState::storeFlag(GeneralOption key, bool on)
{
    storeRow(SettingsTable::General, SettingsSchema::rowIndex(key),
        on ? QStringLiteral("1") : QStringLiteral("0"));
}

void AppState::storeText(Option key, const QString& text)
{
    storeRow(SettingsTable::Options, SettingsSchema::rowIndex(key), text);
}

void AppState::storeInteger(Option key, qint64 value)
{
    storeText(key, QString::number(value));
}

void AppState::storeFlag(Option key, bool on)
{
    storeText(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void AppState::storeFrame(StoredWindow window, const Frame& frame)
{
    // Row order of the Windows table, the reverse of the reordering in storedFrame().
    const double edges[] = { frame.width, frame.height, frame.left, frame.top };
    for (int k = 0; k < 4; ++k) {
        storeRow(SettingsTable::Windows, SettingsSchema::rowIndex(window, k),
            StoredText::floatText(static_cast<float>(edges[k])));
    }
}

void AppState::replaceInMemory(Preference key, const QString& text)
{
    // Lasts until the Preferences table is next read, which replaces the whole list.
    m_values[static_cast<std::size_t>(SettingsTable::Preferences)][SettingsSchema::rowIndex(key)]
        = text;
}

void AppState::setToolbarItemState(const QStringList& state)
{
    m_toolbarItemState = state;
    // Emitted even when the new list equals the old one.
    emit toolbarItemStateChanged();
}

void AppState::editToolItem(int index, const QString& value)
{
    // Before the toolbar is made the list is empty, so every index ends here, without a signal.
    if (index < 0 || index >= m_toolbarItemState.size()) {
        return;
    }
    m_toolbarItemState[index] = value;
    emit toolbarItemStateChanged();
}

void AppState::setFlag(bool& flag, bool value)
{
    // No signal follows a change of these flags; whoever depends on one has to ask again.
    flag = value;
}

void AppState::setSidebarOpen(bool open)
{
    setFlag(m_sidebarOpen, open);
}

void AppState::setGuideOpen(bool open)
{
    setFlag(m_guideOpen, open);
}

void AppState::setPreferencesOpen(bool open)
{
    setFlag(m_preferencesOpen, open);
}

void AppState::setExportOpen(bool open)
{
    setFlag(m_exportOpen, open);
}

void AppState::setMakeMovieOpen(bool open)
{
    setFlag(m_makeMovieOpen, open);
}

void AppState::setIntroductionWindowOpen(bool open)
{
    setFlag(m_introductionWindowOpen, open);
}
