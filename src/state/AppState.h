#pragma once

#include "state/Frame.h"
#include "state/ToolbarItem.h"
#include "store/SettingsSchema.h"
#include "store/SettingsStore.h"
#include "store/StoredText.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class GeneralOptions;

// What the application's windows share: the values read from the settings tables and the
// store that keeps them, the application's name and version, the toolbar state list, which
// windows are open and where the settings panel and the guide window were last. The
// controllers are handed this object; none of them owns it.
class AppState : public QObject {
    Q_OBJECT

public:
    explicit AppState(QObject* parent = nullptr);
    ~AppState() override;

    const QString& appName() const { return m_appName; }
    void setAppName(const QString& name) { m_appName = name; }
    const QString& appVersion() const { return m_appVersion; }
    void setAppVersion(const QString& version) { m_appVersion = version; }

    // Makes the store for appName's data folder; the folder and tables are not touched yet.
    void createStore();
    // Valid once createStore() has run.
    SettingsStore& store() { return *m_store; }

    // Reads a table into memory: each row by its field name, rows the file lacks (or all of a
    // file that cannot be read) as their defaults. The Preferences and General tables then
    // announce it, so that the preferences window's controls follow.
    void readTable(SettingsTable table);
    // Reads the Preferences table again without announcing it: the folder controls keep what
    // they show.
    void rereadPreferences();
    // The values of a table as last read, in row order.
    const QStringList& values(SettingsTable table) const;

    // A row's text as last read.
    template <typename Key> QString text(Key key) const
    {
        return value(SettingsSchema::tableOf(key), SettingsSchema::rowIndex(key));
    }
    // The leading number of a row's text, as sliders read it.
    template <typename Key> float number(Key key) const
    {
        return StoredText::leadingFloat(text(key));
    }
    // The leading whole number of a row's text, kept inside the row's range.
    template <typename Key> qint64 integer(Key key) const
    {
        return clamped(SettingsSchema::tableOf(key), SettingsSchema::rowIndex(key));
    }
    // The leading whole number of a row's text when it lies inside the row's range (a popup
    // index), else nothing.
    template <typename Key> std::optional<int> index(Key key) const
    {
        return inRange(SettingsSchema::tableOf(key), SettingsSchema::rowIndex(key));
    }
    // A Choice row's word; a word that is not one of its choices reads as the default.
    QString choice(Option key) const;
    // A flag row as last read: its leading whole number is not 0 ("1abc" is on, "0.9" off).
    template <typename Key> bool storedOn(Key key) const
    {
        return StoredText::leadingInteger(text(key)) != 0;
    }
    // A general option as the live source shows it once there is one (the preferences
    // window's checkboxes), else as the General table was read.
    bool isOn(GeneralOption option) const;
    // An Options flag as last read or stored.
    bool isOn(Option option) const { return storedOn(option); }
    // The stored frame of a window (zero until one was stored).
    Frame storedFrame(StoredWindow window) const;
    // The live source of the general options; null to read the table's values again. Not
    // owned.
    void setGeneralOptions(const GeneralOptions* live) { m_generalOptions = live; }

    // Stores one row. The Preferences and General values in memory are not changed (callers
    // read the table again); Options values are, since nothing reads that table again.
    void storeText(Preference key, const QString& text);
    void storeNumber(Preference key, float value);
    void storeInteger(Preference key, qint64 value);
    void storeFlag(Preference key, bool on);
    void storeFlag(GeneralOption key, bool on);
    void storeText(Option key, const QString& text);
    void storeInteger(Option key, qint64 value);
    void storeFlag(Option key, bool on);
    // Stores the four rows of a window's frame.
    void storeFrame(StoredWindow window, const Frame& frame);
    // Changes one Preferences value in memory only; the table is not touched.
    void replaceInMemory(Preference key, const QString& text);

    // The toolbar state list: one flag per toolbar item tag, "0" or "1". Empty until the
    // toolbar is made.
    const QStringList& toolbarItemState() const { return m_toolbarItemState; }
    void setToolbarItemState(const QStringList& state);
    // Replaces one flag; an index outside the list changes nothing.
    void editToolItem(int index, const QString& value);
    void editToolItem(ToolbarItem item, const QString& value)
    {
        editToolItem(static_cast<int>(item), value);
    }

    // Which windows are open.
    bool isSidebarOpen() const { return m_sidebarOpen; }
    void setSidebarOpen(bool open);
    bool isGuideOpen() const { return m_guideOpen; }
    void setGuideOpen(bool open);
    bool isPreferencesOpen() const { return m_preferencesOpen; }
    void setPreferencesOpen(bool open);
    bool isExportOpen() const { return m_exportOpen; }
    void setExportOpen(bool open);
    bool isMakeMovieOpen() const { return m_makeMovieOpen; }
    void setMakeMovieOpen(bool open);
    bool introductionWindowOpen() const { return m_introductionWindowOpen; }
    void setIntroductionWindowOpen(bool open);

    // Remembered frames of the settings panel (sLeft…) and the guide window (gLeft…); zero
    // until known.
    Frame settingsFrame() const { return m_settingsFrame; }
    void setSettingsFrame(const Frame& frame) { m_settingsFrame = frame; }
    Frame guideFrame() const { return m_guideFrame; }
    void setGuideFrame(const Frame& frame) { m_guideFrame = frame; }

signals:
    // readTable has read the Preferences or the General table.
    void preferencesTableRead();
    void generalTableRead();
    void toolbarItemStateChanged();

private:
    void setFlag(bool& flag, bool value);

    QString value(SettingsTable table, int row) const;
    qint64 clamped(SettingsTable table, int row) const;
    std::optional<int> inRange(SettingsTable table, int row) const;
    void storeRow(SettingsTable table, int row, const QString& text);

    std::array<QStringList, kSettingsTableCount> m_values;
    QString m_appName;
    QString m_appVersion;
    std::unique_ptr<SettingsStore> m_store;
    QStringList m_toolbarItemState;
    bool m_sidebarOpen = false;
    bool m_guideOpen = false;
    bool m_preferencesOpen = false;
    bool m_exportOpen = false;
    bool m_makeMovieOpen = false;
    bool m_introductionWindowOpen = false;
    Frame m_settingsFrame;
    Frame m_guideFrame;
    const GeneralOptions* m_generalOptions = nullptr;
};
