#include "state/AppState.h"

#include "state/GeneralOptions.h"
#include "store/StoredText.h"

using Table = SettingsStore::Table;

AppState::AppState(QObject* parent)
    : QObject(parent)
{
}

AppState::~AppState() = default;

void AppState::createStore()
{
    m_store = std::make_unique<SettingsStore>(m_appName);
}

void AppState::clearLists()
{
    m_windowArray.clear();
    m_preferenceArray.clear();
    m_checkboxArray.clear();
}

void AppState::populateDB0()
{
    m_store->populate(Table::Windows, m_windowArray);
}

void AppState::populateDB1()
{
    m_store->populate(Table::Preferences, m_preferenceArray);
    emit preferencesTableRead();
}

void AppState::populateDB2()
{
    m_store->populate(Table::General, m_checkboxArray);
    emit generalTableRead();
}

void AppState::reloadOnlyDB1()
{
    m_preferenceArray.clear();
    m_store->populate(Table::Preferences, m_preferenceArray);
}

void AppState::saveData0(const QString& value, const QString& field)
{
    m_store->saveData0(value, field);
}

void AppState::saveData1(const QString& value, const QString& field)
{
    m_store->saveData1(value, field);
}

void AppState::saveData2(const QString& value, const QString& field)
{
    m_store->saveData2(value, field);
}

void AppState::editData1(qint64 index, const QString& value)
{
    // The table always has 99 rows; a short list (damaged file) grows with defaults first.
    if (index < 0 || index > 98) {
        return;
    }
    while (m_preferenceArray.size() <= index) {
        m_preferenceArray.append(SettingsStore::defaultValue(
            Table::Preferences, static_cast<int>(m_preferenceArray.size())));
    }
    m_preferenceArray[static_cast<int>(index)] = value;
}

QString AppState::windowValue(int index) const
{
    return SettingsStore::entry(m_windowArray, Table::Windows, index);
}

QString AppState::preferenceValue(int index) const
{
    return SettingsStore::entry(m_preferenceArray, Table::Preferences, index);
}

QString AppState::checkboxValue(int index) const
{
    return SettingsStore::entry(m_checkboxArray, Table::General, index);
}

bool AppState::generalOption(int number) const
{
    if (m_generalOptions != nullptr) {
        return m_generalOptions->generalOption(number);
    }
    return StoredText::leadingInteger(checkboxValue(number - 1)) != 0;
}

void AppState::setToolbarItemState(const QStringList& state)
{
    m_toolbarItemState = state;
    emit toolbarItemStateChanged();
}

void AppState::editToolItem(int index, const QString& value)
{
    if (index < 0 || index >= m_toolbarItemState.size()) {
        return;
    }
    m_toolbarItemState[index] = value;
    emit toolbarItemStateChanged();
}

void AppState::setFlag(bool& flag, bool value)
{
    if (flag == value) {
        return;
    }
    flag = value;
    emit windowFlagsChanged();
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
