#pragma once

#include "state/GeneralOptions.h"

#include <QObject>
#include <QString>

#include <memory>

class AppState;
class MenuStatus;
class PreferencesWindow;
class QComboBox;
class QLineEdit;

// The preferences window's behaviour: loads the twelve general checkboxes from the General
// table and the two folders from the Preferences table (whenever the state reads them), places
// and runs the window modally, and stores everything on Save (Preferences Value00/Value01,
// General Value01…Value12, Options SoftHighlights). The checkboxes are the live source of the
// general options: the state's isOn() answers from them while this controller exists.
class PreferencesController : public QObject, public GeneralOptions {
    Q_OBJECT

public:
    // The window's top edge lies this far below the main window's top edge.
    static constexpr double kWindowTopOffset = 30;
    // Side of the folder icon in the folder popups, in points.
    static constexpr int kFolderIconSize = 16;

    // `mainWindow` places the window; `menus` is held while it is up.
    PreferencesController(AppState& state, QWidget& mainWindow, MenuStatus& menus);
    ~PreferencesController() override;

    PreferencesWindow* preferencesWindow() const { return m_window.get(); }
    bool isPreferencesOpen() const;

    // Reloads the values from the tables, places the window over the main window and runs it
    // modally; returns when Close or Save ends it. Does nothing while the window is open.
    void openPreferences();

    // The open and export folders as last read into the fields and popups, with the Pictures
    // folder (Documents, home when there is none) for "0", an empty value or a folder that is
    // gone; the values in memory then hold the folders shown. The table rows keep their values
    // until the next Save.
    void loadFolders();
    // Each checkbox is on when the leading whole number of its General row as last read is not
    // 0 ("1abc" is on; text that is no number leaves it off).
    void loadCheckboxes();
    // The option as its checkbox shows it now.
    bool isOn(GeneralOption option) const override;

    void systempop1pSelected(int index);
    void systempop2pSelected(int index);
    // The Default buttons: the Pictures folder (Documents, home when there is none).
    void default1pClicked();
    void default2pClicked();
    void save1pClicked();
    void close1pClicked();

signals:
    // Save stored the soft highlights option; the display follows it at once.
    void softHighlightsStored(bool on);
    // Save stored the sound volume (percent); the live sound follows it at once.
    void soundVolumeStored(int percent);

public:
    // "75%" for 75.
    // The title of a folder's popup item: its last path component ("/" for the root).
    static QString folderTitle(const QString& folder);
    // Gives the popup its two items: the folder with its icon, then `otherKey`'s text; the
    // folder item is selected.
    static void buildFolderPopup(QComboBox& popup, const QString& folder, const char* otherKey);

private:
    void chooseFolder(QLineEdit& field, QComboBox& popup, int index);
    void setDefaultFolder(QLineEdit& field, QComboBox& popup);
    void endModal();

    AppState& m_state;
    QWidget& m_mainWindow;
    MenuStatus& m_menus;
    std::unique_ptr<PreferencesWindow> m_window;
};
