#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QAbstractButton;
class QObject;

// Titles of the windows, boxes, labels, buttons, checkboxes, tabs and the preferences toolbar
// item, each from its key in the strings file. Controls are found by object name among the
// given windows (and their children), so a window that does not exist yet is simply skipped.
class ControlTitles {
public:
    enum class Kind { Title, Text, Label, Tab };

    struct Row {
        const char* outlet;
        const char* key;
        Kind kind;
        int tab; // the tab index for Kind::Tab
    };

    static const QList<Row>& rows();

    // Sets the texts of every row whose control is found.
    static void applyTo(const QList<QObject*>& windows);

    // The control of that object name among the windows (a window itself or a child of one);
    // nullptr when none has it. Tests hold every table entry against the real windows.
    static QObject* find(const QList<QObject*>& windows, const char* outlet);

    struct ButtonStyle {
        const char* outlet;
        QColor color;
    };
    // The buttons styleButtons colours, with their colours.
    static QList<ButtonStyle> buttonStyles();

    // Gives the button's title the colour (while enabled; a disabled button keeps the theme's
    // grey) and the named font at the given size.
    static void setButtonText(
        const QColor& color, const QString& fontName, double size, QAbstractButton* button);

    // The load buttons orange, the save buttons blue and the tour checkbox black, in the
    // system font; buttons of windows that do not exist are skipped.
    static void styleButtons(const QList<QObject*>& windows);

    static QColor saveTitleColor();
    static QColor loadTitleColor();
};
