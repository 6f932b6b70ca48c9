/*
 * Drives the main menu by looking up actions and submenus by object name in the window's form.
 * Construction styles the bar, widens the shortcuts and connects the standard items; titles are
 * set separately by applyMenuTitles(). saveMenuStatus() and loadMenuStatus() bracket a modal
 * window and share a snapshot matched by position with the group's tables. Edit commands go to the
 * widget that has the focus when they are triggered, except that Undo and Redo go to the history,
 * once one is set, when no text field has the focus.
 */
#include "app/MenuController.h"

#include "app/AboutBox.h"
#include "app/EditHistory.h"
#include "app/HelpAddresses.h"
#include "app/MainWindow.h"
#include "state/AppState.h"
#include "ui/Strings.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

using Command = MenuController::EditCommand;

namespace {

// Flat dark menus: disabled items greyed rather than etched, separators that show.
const char* const kMenuStyle
    = "QMenuBar { background: #222326; color: #d9dadf; border-bottom: 1px solid #18191c; }"
      "QMenuBar::item { padding: 2px 8px; background: transparent; border-radius: 4px; }"
      "QMenuBar::item:selected { background: #3d4046; }"
      "QMenuBar::item:pressed { background: #e08a2c; color: #16171a; }"
      "QMenu { background: #2b2d31; color: #e0e1e5; border: 1px solid #17181a; padding: 4px; }"
      "QMenu::item { padding: 4px 28px 4px 22px; border-radius: 4px; }"
      "QMenu::item:selected { background: #e08a2c; color: #16171a; }"
      "QMenu::item:disabled { color: #6c6e74; background: transparent; }"
      "QMenu::separator { height: 1px; background: #404248; margin: 4px 8px; }"
      "QMenu::right-arrow { width: 8px; height: 8px; }";

} // namespace

// The position of a name here is its position in the snapshot, so saving and restoring must walk
// the same order. Keep kGroupSize in step with the list: too many names do not compile, but too
// few do and leave null names at the end.
const std::array<const char*, MenuController::kGroupSize> MenuController::kGroupItems = {
    "appPreferences",
    "appQuicktour",
    "appSavesettings",
    "appLoadsettings",
    "appDefaultsettings",
    "fileOpen",
    "fileClose",
    "fileExportsettings",
    "fileExport",
    "fileExport2",
    "filePrint",
    "filePrintsetup",
    "windowOpensettings",
    "helpSupport",
    "helpUserguide",
};

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The size needs the same care as the command group's: a missing row compiles and leaves
// null pointers in the last entry. Only the About, Hide and Quit rows are formats that take the
// application's name.
const std::array<MenuController::Title, 37>& MenuController::titles()
{
    static const std::array<Title, 37> table = { {
        { "fileMenu", "makeMenuFile", false },
        { "editMenu", "makeMenuEdit", false },
        { "toolbarMenu", "makeMenuToolbar", false },
        { "emitterMenu", "makeMenuEmitter", false },
        { "windowMenu", "makeMenuWindow", false },
        { "helpMenu", "makeMenuHelp", false },
        // Items with a command of the application.
        { "appPreferences", "makeMenuAppPreferences", false },
        { "appQuicktour", "makeMenuAppQuicktour", false },
        { "appSavesettings", "makeMenuAppSavesettings", false },
        { "appLoadsettings", "makeMenuAppLoadsettings", false },
        { "appDefaultsettings", "makeMenuAppDefaultsettings", false },
        { "fileOpen", "makeMenuFileOpen", false },
        { "fileExportsettings", "makeMenuFileExportsettings", false },
        { "fileExport", "makeMenuFileExport", false },
        { "fileExport2", "makeMenuFileExport2", false },
        { "filePrint", "makeMenuFilePrint", false },
        { "emitterShow", "makeMenuEmitterShow", false },
        { "windowOpensettings", "makeMenuWindowOpensettings", false },
        { "helpUserguide", "makeMenuHelpUserguide", false },
        { "helpSupport", "makeMenuHelpSupport", false },
        // Standard items.
        { "appAbout", "makeMenuAppAbout", true },
        { "appHideapp", "makeMenuAppHide", true },
        { "appQuit", "makeMenuAppQuit", true },
        { "fileClose", "makeMenuFileClose", false },
        { "filePrintsetup", "makeMenuFilePrintsetup", false },
        { "editUndo", "makeMenuEditUndo", false },
        { "editRedo", "makeMenuEditRedo", false },
        { "editCut", "makeMenuEditCut", false },
        { "editCopy", "makeMenuEditCopy", false },
        { "editPaste", "makeMenuEditPaste", false },
        { "editDelete", "makeMenuEditDelete", false },
        { "editSelectall", "makeMenuEditSelectall", false },
        { "toolbarShow", "makeMenuToolbarShow", false },
        { "toolbarCustomize", "makeMenuToolbarCustomize", false },
        { "windowMinimize", "makeMenuWindowMinimize", false },
        { "windowZoom", "makeMenuWindowZoom", false },
        { "windowBringfront", "makeMenuWindowBringfront", false },
    } };
    return table;
}

// The window becomes the QObject parent and deletes the controller. The window's menus must exist
// by now, since they are searched here.
MenuController::MenuController(AppState& state, MainWindow& window)
    : QObject(&window)
    , m_state(state)
    , m_window(window)
{
    m_window.menuBar()->setStyleSheet(QString::fromLatin1(kMenuStyle));
    // The menu bar stands for the whole application, as it would at the top of the screen.
    for (const QMenu* m : m_window.menuBar()->findChildren<QMenu*>()) {
        // findChildren() also descends into submenus, so their items are covered too. With the
        // default context a shortcut would not work while another window of the program, such as
        // the help window, is active. Actions added to a menu later keep the context they come
        // with.
        for (QAction* action : m->actions()) {
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
    }
    connectStandardItems();
}

QMenu* MenuController::menu(const char* outlet) const
{
    return m_window.menuBar()->findChild<QMenu*>(QString::fromLatin1(outlet));
}

QMenu* MenuController::applicationMenu() const
{
    return menu("appMenu");
}

QAction* MenuController::item(const char* outlet) const
{
    const QString name = QString::fromLatin1(outlet);
    // Actions are searched in the whole window, not just the menu bar. A submenu's own action does
    // not carry the outlet name, the QMenu does, hence the second lookup.
    if (auto* action = m_window.findChild<QAction*>(name); action != nullptr) {
        return action;
    }
    QMenu* submenu = menu(outlet);
    return submenu != nullptr ? submenu->menuAction() : nullptr;
}

void MenuController::applyMenuTitles()
{
    const QString& appName = m_state.appName();
    if (QMenu* app = applicationMenu(); app != nullptr) {
        app->setTitle(appName);
    }
    for (const Title& t : titles()) {
        const QString text = t.isFormat ? Strings::format(t.key, appName) : Strings::text(t.key);
        // Menus are tried first because item() would also find them, through their menu action. So
        // fileMenu gets a title, fileOpen falls through to setText(), and an outlet found as
        // neither is skipped.
        if (QMenu* m = menu(t.outlet); m != nullptr) {
            m->setTitle(text);
        } else if (QAction* a = item(t.outlet); a != nullptr) {
            a->setText(text);
        }
    }
}

void MenuController::setQuicktourKeyEquivalent()
{
    if (QAction* tour = item("appQuicktour"); tour != nullptr) {
        tour->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));
    }
}

void MenuController::saveMenuStatus()
{
    QStringList snapshot;
    snapshot.reserve(kGroupSize);
    // All states are read before the next loop disables anything, so no recorded state can be a
    // result of this call. A missing item is recorded as "0" rather than left out, which keeps
    // later entries in place: if only the second item were missing and the rest enabled, the
    // snapshot would start 1, 0, 1.
    for (const char* outlet : kGroupItems) {
        QAction* a = item(outlet);
        snapshot.append(a != nullptr && a->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    m_menuArray = snapshot;
    for (const char* outlet : kGroupItems) {
        if (QAction* a = item(outlet); a != nullptr) {
            a->setEnabled(false);
        }
    }
    // The extra items have their own list, matched by index with m_extraGroup. The actions are not
    // owned, so each must outlive its use here.
    m_extraEnabled.clear();
    for (QAction* a : m_extraGroup) {
        m_extraEnabled.push_back(a->isEnabled());
        a->setEnabled(false);
    }
}

void MenuController::loadMenuStatus()
{
    // The list is empty until the first save. It is not cleared after a restore, so another call
    // without a new save applies the same states again and overrides changes made in between.
    if (m_menuArray.size() != kGroupSize) {
        return;
    }
    // Both sizes bound the loop because an action may join the group while it is held. With two
    // actions at the save and a third added since, indexes 0 and 1 are restored and the third
    // keeps its state.
    for (std::size_t i = 0; i < m_extraGroup.size() && i < m_extraEnabled.size(); ++i) {
        m_extraGroup[i]->setEnabled(m_extraEnabled[i]);
    }
    for (int i = 0; i < kGroupSize; ++i) {
        if (QAction* a = item(kGroupItems.at(static_cast<std::size_t>(i))); a != nullptr) {
            a->setEnabled(m_menuArray.at(i) == QLatin1String("1"));
        }
    }
}

void MenuController::setHistory(EditHistory* history)
{
    // The history is borrowed: it must outlive its use here or be replaced by null first. With
    // null, Undo and Redo go to the focused text widget only.
    m_history = history;
    if (QMenu* edit = menu("editMenu"); edit != nullptr && history != nullptr) {
        // Refreshing as the menu is about to open means the items are brought up to date just
        // before the user sees them.
        connect(edit, &QMenu::aboutToShow, history, &EditHistory::updateItems);
    }
}

bool MenuController::validateMenuItem(const QAction* /*item*/)
{
    return true;
}

// Each outlet named here has to exist in the window's form, because the result of item() goes to
// connect() as it is. Passing this as the context ends the connections along with the controller.
void MenuController::connectStandardItems()
{
    connect(item("appAbout"), &QAction::triggered, this, &MenuController::showAbout);
    connect(item("appHideapp"), &QAction::triggered, this, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Open popup menus are top-level widgets too and must not be minimized; windows
            // already minimized are left as they are.
            if (w->isVisible() && w->isWindow() && !w->isMinimized()
                && qobject_cast<QMenu*>(w) == nullptr) {
                w->showMinimized();
            }
        }
    });
    connect(item("appQuit"), &QAction::triggered, this, [] {
        // Closing the windows first lets the main window close its dependents.
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    connect(item("fileClose"), &QAction::triggered, this, [this] {
        if (QWidget* w = activeWindow(); w != nullptr) {
            w->close();
        }
    });

    connect(item("editUndo"), &QAction::triggered, this, [this] {
        // Focus is read when the command runs, not when it is connected. A text field keeps its
        // own undo, so typing in it can be undone without touching the history.
        QWidget* focus = QApplication::focusWidget();
        if (m_history != nullptr && !EditHistory::isTextField(focus)) {
            m_history->undo();
        } else {
            editCommand(Command::Undo, focus);
        }
    });
    connect(item("editRedo"), &QAction::triggered, this, [this] {
        QWidget* focus = QApplication::focusWidget();
        if (m_history != nullptr && !EditHistory::isTextField(focus)) {
            m_history->redo();
        } else {
            editCommand(Command::Redo, focus);
        }
    });
    connectEdit("editCut", Command::Cut);
    connectEdit("editCopy", Command::Copy);
    connectEdit("editPaste", Command::Paste);
    connectEdit("editDelete", Command::Delete);
    connectEdit("editSelectall", Command::SelectAll);

    connect(item("windowMinimize"), &QAction::triggered, this, [this] {
        if (QWidget* w = activeWindow(); w != nullptr) {
            w->showMinimized();
        }
    });
    connect(item("windowZoom"), &QAction::triggered, this, [this] {
        if (QWidget* w = activeWindow(); w != nullptr) {
            // The command is a toggle: a maximized window goes back to its normal size.
            if (w->isMaximized()) {
                w->showNormal();
            } else {
                w->showMaximized();
            }
        }
    });
    connect(item("windowBringfront"), &QAction::triggered, this, [this] {
        QWidget* active = activeWindow();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w != active && qobject_cast<QMenu*>(w) == nullptr) {
                w->raise();
            }
        }
        // Raised last, otherwise the windows raised in the loop would cover the one in use.
        if (active != nullptr) {
            active->raise();
            active->activateWindow();
        }
    });
}

void MenuController::connectEdit(const char* outlet, EditCommand command)
{
    // The lambda needs no controller state, as editCommand() is static; the focus is looked up at
    // each trigger.
    connect(item(outlet), &QAction::triggered, this,
        [command] { editCommand(command, QApplication::focusWidget()); });
}

// Falls back to the main window when no window of the program is active, so Close, Minimize and
// Zoom then act on the main window.
QWidget* MenuController::activeWindow() const
{
    QWidget* active = QApplication::activeWindow();
    return active != nullptr ? active : &m_window;
}

void MenuController::showAbout()
{
    auto* box = new AboutBox(
        m_window, m_state.appName(), m_state.appVersion(), HelpAddresses::supportUrl().toString());
    // Each call makes a new box that frees itself on closing; show() returns at once, so nothing
    // waits for it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

namespace {

// A read-only field still allows Copy and Select All; the commands that would change its text do
// nothing.
void editLine(Command command, QLineEdit& line)
{
    const bool editable = !line.isReadOnly();
    switch (command) {
    case Command::Undo:
        if (editable) {
            line.undo();
        }
        break;
    case Command::Redo:
        if (editable) {
            line.redo();
        }
        break;
    case Command::Cut:
        if (editable) {
            line.cut();
        }
        break;
    case Command::Copy:
        line.copy();
        break;
    case Command::Paste:
        if (editable) {
            line.paste();
        }
        break;
    case Command::Delete:
        // Without a selection, QLineEdit::del() removes the character to the right of the cursor.
        // The check limits Delete to selected text, as in the multi-line editors.
        if (editable && line.hasSelectedText()) {
            line.del();
        }
        break;
    case Command::SelectAll:
        line.selectAll();
        break;
    }
}

// QTextEdit and QPlainTextEdit share these operations without sharing a base class.
template <typename Edit> void editText(Command command, Edit& edit)
{
    const bool editable = !edit.isReadOnly();
    switch (command) {
    case Command::Undo:
        if (editable) {
            edit.undo();
        }
        break;
    case Command::Redo:
        if (editable) {
            edit.redo();
        }
        break;
    case Command::Cut:
        if (editable) {
            edit.cut();
        }
        break;
    case Command::Copy:
        edit.copy();
        break;
    case Command::Paste:
        if (editable) {
            edit.paste();
        }
        break;
    case Command::Delete:
        if (editable) {
            // textCursor() returns a copy. Removing the selection through it changes the document,
            // and setting it back moves the visible cursor to match. With nothing selected no text
            // is removed.
            QTextCursor cursor = edit.textCursor();
            cursor.removeSelectedText();
            edit.setTextCursor(cursor);
        }
        break;
    case Command::SelectAll:
        edit.selectAll();
        break;
    }
}

} // namespace

// Dispatches on the type of the focused widget. A null focus fails every cast, so it does nothing,
// like a widget of another kind.
void MenuController::editCommand(EditCommand command, QWidget* focus)
{
    if (auto* line = qobject_cast<QLineEdit*>(focus); line != nullptr) {
        editLine(command, *line);
    } else if (auto* text = qobject_cast<QTextEdit*>(focus); text != nullptr) {
        // QTextBrowser derives from QTextEdit and is read-only by default, so Copy and Select All
        // also work on the guide in the help window.
        editText(command, *text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus); plain != nullptr) {
        editText(command, *plain);
    }
}
