/*
 * Keeps the chosen folder's path in a line edit, with no second copy in a member, and mirrors it
 * to a file. A choice goes from the panel to saveSharedFolder, which writes the file, and on to
 * loadSharedFolder, which reads it back, so the field ends up showing what was stored rather than
 * what was picked. Each load ends with a fresh check of image export. The drawing half takes over
 * the line edit's painting through an event filter, so a long path is elided on screen while
 * text() stays complete.
 */
#include "prefs/ExportFolder.h"

#include "prefs/OpenPanel.h"
#include "prefs/UserFolders.h"
#include "state/AppState.h"
#include "state/ImageExportStatus.h"
#include "state/MenuStatus.h"
#include "store/ExportFolderFile.h"
#include "store/FolderBookmark.h"
#include "store/SettingsStore.h"
#include "ui/Strings.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

ExportFolder::ExportFolder(AppState& state, QWidget& mainWindow, QLineEdit& pathControl,
    MenuStatus& menus, ImageExportStatus& imageExport)
    : m_state(state)
    , m_mainWindow(mainWindow)
    , m_pathControl(pathControl)
    , m_menus(menus)
    , m_imageExport(imageExport)
{
    // The control paints through this filter, to elide the path in the middle.
    m_pathControl.installEventFilter(this);
}

QString ExportFolder::stringValue() const
{
    return m_pathControl.text();
}

void ExportFolder::setStringValue(const QString& path)
{
    m_pathControl.setText(path);
    m_pathControl.setToolTip(path.isEmpty() ? m_pathControl.placeholderText() : path);
    m_pathControl.update();
}

void ExportFolder::showPlaceholder()
{
    // The placeholder must be set before the value is emptied: for an empty path setStringValue
    // copies the placeholder into the tooltip, and the other order would copy the earlier one.
    m_pathControl.setPlaceholderText(Strings::text(kPlaceholderKey));
    setStringValue(QString());
}

void ExportFolder::selectedSharedFolder()
{
    m_menus.saveMenuStatus();
    OpenPanel panel(&m_mainWindow);
    panel.setObjectName(QStringLiteral("exportFolderPanel"));
    panel.setWindowTitle(Strings::text("exportSelectExportfolderTitle"));
    panel.setMessage(Strings::text("exportSelectExportfolderMessage"));
    panel.setChoosesDirectories(true);
    panel.setCanCreateDirectories(true);
    panel.setStartFolder(chooserStartFolder());
    if (!panel.runModal()) {
        m_menus.loadMenuStatus();
        return;
    }
    const QString path = panel.chosenPath();
    // Shown at once, but not final: saveSharedFolder below sets the field again from what the file
    // says, or shows the placeholder if there is no file.
    setStringValue(path);
    startAccess(convertURLtoBookmark(QUrl::fromLocalFile(path)));
    // The menu is restored before the save, so the export check at the end of loadSharedFolder
    // runs after it.
    m_menus.loadMenuStatus();
    saveSharedFolder(path);
}

void ExportFolder::saveSharedFolder(const QString& path)
{
    const QString file = m_state.store().exportFolderPath();
    // The path is written even when no bookmark could be made, since the bookmark is passed on as
    // an optional. The false keeps convertpathURL from adding a slash.
    ExportFolderFile::write(file, { path, convertURLtoBookmark(convertpathURL(path, false)) });
    if (SettingsStore::fileExists(file)) {
        loadSharedFolder();
    } else {
        showPlaceholder();
    }
}

void ExportFolder::loadSharedFolder()
{
    const QString file = m_state.store().exportFolderPath();
    // A file that is not an array holding a dictionary with a path counts as missing.
    const auto entry
        = SettingsStore::fileExists(file) ? ExportFolderFile::read(file) : std::nullopt;
    // The path alone decides what is shown. The bookmark goes only to startAccess and is not
    // compared with the path, and a folder that is gone leaves the file as it was.
    if (entry && SettingsStore::fileExists(entry->path)) {
        startAccess(entry->bookmark);
        setStringValue(entry->path);
    } else {
        showPlaceholder();
    }
    // Runs for both branches and after the field is set, so the check finds the new folder or the
    // empty value.
    m_imageExport.validateImageExport();
}

QString ExportFolder::chooserStartFolder() const
{
    if (const QString shown = stringValue(); SettingsStore::fileExists(shown)) {
        return shown;
    }
    return UserFolders::orStored(
        m_state.text(Preference::ExportFolder), UserFolders::Kind::Pictures);
}

QUrl ExportFolder::convertpathURL(const QString& path, bool isDirectory)
{
    QUrl url = QUrl::fromLocalFile(path);
    // With isDirectory, "/home/u/Pics" becomes "/home/u/Pics/", while a path that already ends in
    // a slash, such as "/", is left alone.
    if (isDirectory && !url.path().endsWith(QLatin1Char('/'))) {
        url.setPath(url.path() + QLatin1Char('/'));
    }
    return url;
}

std::optional<QByteArray> ExportFolder::convertURLtoBookmark(const QUrl& url)
{
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    return FolderBookmark::create(url.toLocalFile());
}

std::optional<QUrl> ExportFolder::convertBookmarktoURL(const QByteArray& bookmark)
{
    const auto path = FolderBookmark::resolve(bookmark);
    if (!path) {
        return std::nullopt;
    }
    return QUrl::fromLocalFile(*path);
}

bool ExportFolder::startAccessingSecurityScopedResource(const QUrl& /*url*/)
{
    // Every folder the user can reach is open to the program already.
    return true;
}

void ExportFolder::startAccess(const std::optional<QByteArray>& bookmark)
{
    // A missing bookmark and one that does not resolve both end quietly here; neither changes the
    // field.
    if (!bookmark) {
        return;
    }
    if (const auto url = convertBookmarktoURL(*bookmark)) {
        startAccessingSecurityScopedResource(*url);
    }
}

bool ExportFolder::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the paint event from QLineEdit, so whatever the field is to show has to
    // be drawn by paintPathControl. Other events pass through untouched.
    if (watched == &m_pathControl && event->type() == QEvent::Paint) {
        paintPathControl();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QRect ExportFolder::textRect() const
{
    QStyleOptionFrame option;
    option.initFrom(&m_pathControl);
    option.lineWidth = m_pathControl.hasFrame()
        ? m_pathControl.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &m_pathControl)
        : 0;
    // QLineEdit keeps two pixels of room on either side of its text.
    constexpr int kHorizontalMargin = 2;
    // The widget's text margins come off first, then the two pixels per side: a contents rectangle
    // 196 pixels wide without text margins leaves 192 for the text.
    return m_pathControl.style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, &m_pathControl)
        .marginsRemoved(m_pathControl.textMargins())
        .adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

QFont ExportFolder::placeholderFont() const
{
    constexpr double kSmallestPoints = 6.5;
    QFont font = m_pathControl.font();
    // A font sized in pixels reports -1 points, which the half-point steps below could not work
    // with.
    if (font.pointSizeF() <= 0) {
        // A size in pixels (from a style sheet): the same in points at this resolution.
        font.setPointSizeF(QFontInfo(font).pointSizeF());
    }
    const QRect room = placeholderRect();
    const QString text = placeholderLines();
    // Measures with the same rectangle, line break and word wrap that paintPathControl draws with,
    // so a size that passes here also fits on screen.
    const auto fits = [&](const QFont& f) {
        const QRect needed
            = QFontMetrics(f).boundingRect(room, Qt::TextWordWrap | Qt::AlignVCenter, text);
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    // The next step is tested against the limit before it is taken: from 8 points the sizes tried
    // are 7.5, 7 and 6.5, and a font below 7 points is not shrunk at all. The last size is
    // returned even if the text still does not fit.
    while (!fits(font) && font.pointSizeF() - 0.5 >= kSmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    return font;
}

QString ExportFolder::placeholderLines() const
{
    // On one line if it fits at the control's own size, else broken after its colon.
    const QString text = m_pathControl.placeholderText();
    if (m_pathControl.fontMetrics().horizontalAdvance(text) <= textRect().width()) {
        return text;
    }
    const qsizetype colon = text.indexOf(QLatin1String(": "));
    // Keeps the colon and drops the space after it: in "No folder: choose one" the colon is at 9,
    // so the lines are the first 10 characters and everything from 11 on. Without ": ", or with it
    // at the very start, the text stays whole and only word wrap can break it.
    return colon > 0 ? text.left(colon + 1) + QLatin1Char('\n') + text.mid(colon + 2) : text;
}

// Takes its left edge and width from textRect but reaches from 2 pixels below the top to 2 above
// the bottom: a field 24 pixels high gives at least 20 for the message.
QRect ExportFolder::placeholderRect() const
{
    // All of the field inside its frame: the message may take two lines.
    return textRect()
        .adjusted(0, 0, 0, 0)
        .united(QRect(textRect().left(), 2, textRect().width(), m_pathControl.height() - 4));
}

QString ExportFolder::shownText() const
{
    // A field narrower than its margins would give a negative width, so the room stops at zero.
    const int room = std::max(0, textRect().width());
    if (m_pathControl.text().isEmpty()) {
        return m_pathControl.placeholderText();
    }
    return m_pathControl.fontMetrics().elidedText(m_pathControl.text(), Qt::ElideMiddle, room);
}

void ExportFolder::paintPathControl()
{
    // The frame as QLineEdit draws it (style sheets included), then the elided text.
    QPainter painter(&m_pathControl);
    QStyleOptionFrame option;
    option.initFrom(&m_pathControl);
    option.rect = m_pathControl.rect();
    option.lineWidth = m_pathControl.hasFrame()
        ? m_pathControl.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &m_pathControl)
        : 0;
    option.midLineWidth = 0;
    // initFrom copies only the general widget state, so the sunken and read-only flags a style
    // expects for a line edit are added by hand.
    option.state |= QStyle::State_Sunken;
    if (m_pathControl.isReadOnly()) {
        option.state |= QStyle::State_ReadOnly;
    }
    if (m_pathControl.hasFrame()) {
        // The panel may fill the background as well as draw the frame, so it has to come before
        // the text.
        m_pathControl.style()->drawPrimitive(
            QStyle::PE_PanelLineEdit, &option, &painter, &m_pathControl);
    }
    // Only enabled and disabled are told apart; a window in the background keeps the active
    // colours.
    const QPalette::ColorGroup group
        = m_pathControl.isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(m_pathControl.palette().color(group, QPalette::Text));
    // Resolves the alignment for the layout direction, so left-aligned text moves to the right
    // edge in a right-to-left layout.
    const Qt::Alignment horizontal = QStyle::visualAlignment(
        m_pathControl.layoutDirection(), m_pathControl.alignment() & Qt::AlignHorizontal_Mask);
    if (m_pathControl.text().isEmpty()) {
        // The whole message, in a smaller face if need be: half of it would say nothing.
        painter.setPen(m_pathControl.palette().color(group, QPalette::PlaceholderText));
        painter.setFont(placeholderFont());
        painter.drawText(placeholderRect(),
            static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextWordWrap), placeholderLines());
        return;
    }
    // The painter starts with the control's own font, the one shownText measured for eliding.
    // Without word wrap the path stays on one line.
    painter.drawText(textRect(), static_cast<int>(horizontal | Qt::AlignVCenter), shownText());
}
