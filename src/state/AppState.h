#pragma once

#include "state/Frame.h"
#include "store/SettingsStore.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class GeneralOptions;

// What the application's windows share: the three value lists read from the tables and the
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

    // Empties the three lists, or one of them.
    void clearLists();
    void clearPreferenceArray() { m_preferenceArray.clear(); }
    void clearCheckboxArray() { m_checkboxArray.clear(); }
    // Reads a table into its list (Windows, Preferences, General); the Preferences and General
    // tables then announce it, so that the preferences window's controls follow.
    void populateDB0();
    void populateDB1();
    void populateDB2();
    // Reads the Preferences table into an emptied list.
    void reloadOnlyDB1();
    // Stores one row of a table; the lists are not reread.
    void saveData0(const QString& value, const QString& field);
    void saveData1(const QString& value, const QString& field);
    void saveData2(const QString& value, const QString& field);
    // Changes one entry of preferenceArray in memory only.
    void editData1(qint64 index, const QString& value);

    // Entries of the lists; a missing entry (damaged table) reads as the row's default.
    QString windowValue(int index) const;
    QString preferenceValue(int index) const;
    QString checkboxValue(int index) const;
    // General option N (1-based, as the checkboxes are numbered) is on: as the live source
    // shows it once there is one (the preferences window's checkboxes), else as the General
    // table was read (the leading number of its stored text is not 0, "1abc" is on).
    bool generalOption(int number) const;
    // The live source of the general options; null to read the list again. Not owned.
    void setGeneralOptions(const GeneralOptions* live) { m_generalOptions = live; }

    const QStringList& windowArray() const { return m_windowArray; }
    const QStringList& preferenceArray() const { return m_preferenceArray; }
    const QStringList& checkboxArray() const { return m_checkboxArray; }

    // The toolbar state list: one flag per toolbar item tag, "0" or "1". Empty until the
    // toolbar is made.
    const QStringList& toolbarItemState() const { return m_toolbarItemState; }
    void setToolbarItemState(const QStringList& state);
    // Replaces one flag; an index outside the list changes nothing.
    void editToolItem(int index, const QString& value);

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
    // populateDB1 / populateDB2 has read its table into its list.
    void preferencesTableRead();
    void generalTableRead();
    void toolbarItemStateChanged();
    // One of the window flags changed.
    void windowFlagsChanged();

private:
    void setFlag(bool& flag, bool value);

    QStringList m_windowArray;
    QStringList m_preferenceArray;
    QStringList m_checkboxArray;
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
