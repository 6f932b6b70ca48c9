#pragma once

#include "state/MenuStatus.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <vector>

class AppState;
class EditHistory;
class MainWindow;
class QAction;
class QMenu;
class QWidget;

// The main menu: titles every menu and item from its key, connects the application's
// commands and the standard items, and keeps the snapshot of the command group that modal
// windows disable while they are up. Items are found by their object names, the outlet names
// of the menu (a submenu item is its submenu's menu action). The commands of the other
// controllers are connected by whoever builds them.
class MenuController : public QObject, public MenuStatus {
    Q_OBJECT

public:
    static constexpr int kGroupSize = 15;
    // The command group in snapshot order (entries of menuArray): the seventeen commands of
    // the menu's design less Save and Save As, which have no meaning here and are gone.
    static const std::array<const char*, kGroupSize> kGroupItems;

    struct Title {
        const char* outlet;
        const char* key;
        bool isFormat; // the text takes appName as its argument
    };
    // The 37 titled menus and items: the six menus, then the items menu by menu.
    static const std::array<Title, 37>& titles();

    MenuController(AppState& state, MainWindow& window);

    // The application menu's title is the application's name; all others come from keys.
    void applyMenuTitles();
    // Ctrl+Shift+Q reopens the quick tour.
    void setQuicktourKeyEquivalent();

    // The item or menu with that outlet name; nullptr when there is none.
    QAction* item(const char* outlet) const;
    QMenu* menu(const char* outlet) const;
    QMenu* applicationMenu() const;

    // Records the group's enabled states and disables the group; a second call while held
    // records the disabled states.
    void saveMenuStatus() override;
    // An item outside the menu's tables that follows the command group around modal windows.
    void addToGroup(QAction* action) { m_extraGroup.push_back(action); }
    // Restores the group from the snapshot; without a snapshot it changes nothing.
    void loadMenuStatus() override;
    const QStringList& menuArray() const { return m_menuArray; }

    // Undo and Redo act on the history unless a text field has the focus.
    void setHistory(EditHistory* history);

    // Menu items are enabled only explicitly, so every item validates.
    static bool validateMenuItem(const QAction* item);

    // The standard edit commands on whichever text field has the focus.
    enum class EditCommand { Undo, Redo, Cut, Copy, Paste, Delete, SelectAll };
    static void editCommand(EditCommand command, QWidget* focus);

private:
    void connectStandardItems();
    void connectEdit(const char* outlet, EditCommand command);
    QWidget* activeWindow() const;
    void showAbout();

    AppState& m_state;
    MainWindow& m_window;
    QStringList m_menuArray;
    std::vector<QAction*> m_extraGroup; // not owned
    std::vector<bool> m_extraEnabled; // their snapshot
    EditHistory* m_history = nullptr;
};
