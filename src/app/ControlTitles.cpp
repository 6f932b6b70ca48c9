/*
 * Puts texts and colours on controls that are looked up by object name in the windows the caller
 * lists. applyTo walks the table from rows(), finds each control with findOutlet and hands it to
 * apply, which picks the setter from the control's class. styleButtons walks buttonStyles()
 * through the same lookup and ends in setButtonText. Apart from the constant table nothing is
 * remembered, so a window created later needs another call.
 */
#include "app/ControlTitles.h"

#include "ui/Strings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

namespace {

using Kind = ControlTitles::Kind;

// Searches in list order, a window's own name before its whole tree of children. The first match
// wins, so a name used in two windows reaches only the one listed earlier. Null entries are
// allowed.
QObject* findOutlet(const QList<QObject*>& windows, const char* outlet)
{
    const QString name = QString::fromLatin1(outlet);
    for (QObject* window : windows) {
        if (window == nullptr) {
            continue;
        }
        if (window->objectName() == name) {
            return window;
        }
        if (QObject* found = window->findChild<QObject*>(name); found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

// Only Kind::Tab steers the choice; Title, Text and Label rows all go through the same checks of
// the control's class.
void apply(QObject* control, const ControlTitles::Row& row, const QString& text)
{
    if (row.kind == Kind::Tab) {
        if (auto* tabs = qobject_cast<QTabWidget*>(control); tabs != nullptr) {
            tabs->setTabText(row.tab, text);
        }
        // Returning even when the cast failed keeps a tab's text from landing on a window title or
        // another property.
        return;
    }
    // QAction is a QObject but not a QWidget, so it must be tried before the widget cast below.
    if (auto* action = qobject_cast<QAction*>(control); action != nullptr) {
        action->setText(text);
        return;
    }
    auto* widget = qobject_cast<QWidget*>(control);
    if (widget == nullptr) {
        return;
    }
    // The specific classes come before isWindow(), because a widget without a parent counts as a
    // window: a lone QLabel gets its text, not a window title. A plain child widget matches
    // nothing and stays unchanged.
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr) {
        label->setText(text);
    } else if (auto* field = qobject_cast<QLineEdit*>(widget); field != nullptr) {
        field->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget); box != nullptr) {
        box->setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget); button != nullptr) {
        button->setText(text);
    } else if (widget->isWindow()) {
        widget->setWindowTitle(text);
    }
}

} // namespace

const QList<ControlTitles::Row>& ControlTitles::rows()
{
    // Built on the first call and shared afterwards. The rows hold bare pointers, which is enough
    // because they point at string literals. An outlet is no unique key: "tabs" has a row for
    // index 0 and another for index 1.
    static const QList<Row> table = {
        { "exportWindow", "controlExport3Window", Kind::Title, 0 },
        { "pictureChoicesBox", "controlExport3Box3", Kind::Title, 0 },
        { "formatLabel", "controlExport3Label3a", Kind::Text, 0 },
        { "compressionLabel", "controlExport3Label3b", Kind::Text, 0 },
        { "baseNameLabel", "controlExport3Label3c", Kind::Text, 0 },
        { "pictureSaveButton", "controlExport3SaveButton", Kind::Title, 0 },
        { "pictureCancelButton", "controlExport3CancelButton", Kind::Title, 0 },
        { "makemovieWindow", "controlMakemovie4Window", Kind::Title, 0 },
        { "movieChoicesBox", "controlMakemovie4Box4", Kind::Title, 0 },
        { "frameRateLabel", "controlMakemovie4Label4a", Kind::Text, 0 },
        { "lengthLabel", "controlMakemovie4Label4b", Kind::Text, 0 },
        { "fadeinCheckbox", "controlMakemovie4Fadein", Kind::Title, 0 },
        { "movieLoadButton", "controlMakemovie4Load", Kind::Title, 0 },
        { "movieSaveButton", "controlMakemovie4Save", Kind::Title, 0 },
        { "movieCreateButton", "controlMakemovie4Create", Kind::Title, 0 },
        { "movieCloseButton", "controlMakemovie4Cancel", Kind::Title, 0 },
        { "progressCaption", "controlMakemovie5Label5", Kind::Text, 0 },
        { "abortButton", "controlMakemovie5Abortbutton5", Kind::Title, 0 },
        { "introductionWindow", "controlIntroductionWindow", Kind::Title, 0 },
        { "dontShowAgainCheckbox", "controlIntroductionDont", Kind::Title, 0 },
        { "preferencesWindow", "controlPreferencesWindow", Kind::Title, 0 },
        { "preferencesCloseButton", "controlPreferencesClose1", Kind::Title, 0 },
        { "preferencesSaveButton", "controlPreferencesSave1", Kind::Title, 0 },
        { "restartNoteLabel", "controlPreferencesSomeLabel", Kind::Text, 0 },
        { "centreMainWindowCheckbox", "controlPreferencesGeneral1", Kind::Title, 0 },
        { "softHighlightsCheckbox", "controlPreferencesSoftHighlights", Kind::Title, 0 },
        { "soundVolumeLabel", "controlPreferencesSoundVolume", Kind::Text, 0 },
        { "hideTourCheckbox", "controlPreferencesGeneral2", Kind::Title, 0 },
        { "openSettingsPanelCheckbox", "controlPreferencesGeneral3", Kind::Title, 0 },
        { "numberPicturesCheckbox", "controlPreferencesGeneral4", Kind::Title, 0 },
        { "restoreSettingsPanelCheckbox", "controlPreferencesGeneral5", Kind::Title, 0 },
        { "spareCheckbox6", "controlPreferencesGeneral6", Kind::Title, 0 },
        { "spareCheckbox7", "controlPreferencesGeneral7", Kind::Title, 0 },
        { "spareCheckbox8", "controlPreferencesGeneral8", Kind::Title, 0 },
        { "spareCheckbox9", "controlPreferencesGeneral9", Kind::Title, 0 },
        { "spareCheckbox10", "controlPreferencesGeneral10", Kind::Title, 0 },
        { "spareCheckbox11", "controlPreferencesGeneral11", Kind::Title, 0 },
        { "spareCheckbox12", "controlPreferencesGeneral12", Kind::Title, 0 },
        { "tabs", "controlPreferencesTabName0", Kind::Tab, 0 },
        { "tabs", "controlPreferencesTabName1", Kind::Tab, 1 },
        { "openFolderBox", "controlPreferencesOpenfolderTitle", Kind::Title, 0 },
        { "openFolderLabel", "controlPreferencesOpenfolderLabel", Kind::Text, 0 },
        { "openFolderDefaultButton", "controlPreferencesOpenfolderDefault", Kind::Title, 0 },
        { "exportFolderBox", "controlPreferencesExportfolderTitle", Kind::Title, 0 },
        { "exportFolderLabel", "controlPreferencesExportfolderLabel", Kind::Text, 0 },
        { "exportFolderDefaultButton", "controlPreferencesExportfolderDefault", Kind::Title, 0 },
        { "preferencesToolbar", "controlToolbarPreferences", Kind::Label, 0 },
    };
    return table;
}

void ControlTitles::applyTo(const QList<QObject*>& windows)
{
    for (const Row& row : rows()) {
        if (QObject* control = findOutlet(windows, row.outlet); control != nullptr) {
            apply(control, row, Strings::text(row.key));
        }
    }
}

QColor ControlTitles::saveTitleColor()
{
    // Eight-bit levels divided by 255, as fromRgbF wants channels from 0 to 1: 160 / 255 = 0.62745
    // for green, 230 / 255 = 0.90196 for blue.
    return QColor::fromRgbF(0.0F, 0.6274510025978088F, 0.9019607901573181F, 1.0F);
}

QColor ControlTitles::loadTitleColor()
{
    return QColor::fromRgbF(1.0F, 0.5F, 0.0F, 1.0F);
}

void ControlTitles::setButtonText(
    const QColor& color, const QString& fontName, double size, QAbstractButton* button)
{
    // styleButtons relies on this check: a name that is not found, or is no button, arrives here
    // as null.
    if (button == nullptr) {
        return;
    }
    QPalette p = button->palette();
    p.setColor(QPalette::Active, QPalette::ButtonText, color);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, color);
    // Check boxes draw their label with WindowText where push buttons use ButtonText, so both
    // roles are set to cover either kind.
    p.setColor(QPalette::Active, QPalette::WindowText, color);
    p.setColor(QPalette::Inactive, QPalette::WindowText, color);
    button->setPalette(p);
    // A new font, not the button's own, so bold or italic set earlier is dropped.
    QFont font(fontName);
    font.setPointSizeF(size);
    button->setFont(font);
}

QObject* ControlTitles::find(const QList<QObject*>& windows, const char* outlet)
{
    return findOutlet(windows, outlet);
}

QList<ControlTitles::ButtonStyle> ControlTitles::buttonStyles()
{
    // The two positions buttons have no row in rows(), so applyTo leaves their texts alone and
    // only their look is set.
    return {
        { "dontShowAgainCheckbox", QColor(Qt::black) },
        { "pictureSaveButton", saveTitleColor() },
        { "movieLoadButton", loadTitleColor() },
        { "movieSaveButton", saveTitleColor() },
        { "loadPositionsButton", loadTitleColor() },
        { "savePositionsButton", saveTitleColor() },
    };
}

void ControlTitles::styleButtons(const QList<QObject*>& windows)
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // pointSizeF() is -1 for a font sized in pixels, and setPointSizeF needs a value above zero,
    // hence the 10 point fallback.
    const double size = system.pointSizeF() > 0 ? system.pointSizeF() : 10.0;
    for (const ButtonStyle& b : buttonStyles()) {
        setButtonText(b.color, system.family(), size,
            qobject_cast<QAbstractButton*>(findOutlet(windows, b.outlet)));
    }
}
