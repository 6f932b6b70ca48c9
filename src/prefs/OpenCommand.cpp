/*
 * Asks for a picture file, measures it off the GUI thread and announces it through imageAccepted
 * if it is large enough. Control passes from runOpenPanel to measured when the worker ends, and
 * from there to acceptPicture, which callers may also enter directly. The menu record is given
 * back by the cancel branch, by the rejection in measured, or by acceptPicture with restore set.
 */
#include "prefs/OpenCommand.h"

#include "media/ImageSizeProbe.h"
#include "prefs/OpenPanel.h"
#include "prefs/UserFolders.h"
#include "state/AppState.h"
#include "state/MenuStatus.h"
#include "ui/Strings.h"

#include <QThread>

#include <memory>

OpenCommand::OpenCommand(AppState& state, QWidget& mainWindow, MenuStatus& menus)
    : m_state(state)
    , m_mainWindow(mainWindow)
    , m_menus(menus)
{
}

const QStringList& OpenCommand::fileTypes()
{
    static const QStringList types { QStringLiteral("bmp"), QStringLiteral("gif"),
        QStringLiteral("jpeg"), QStringLiteral("jpg"), QStringLiteral("jp2"), QStringLiteral("pdf"),
        QStringLiteral("png"), QStringLiteral("psd"), QStringLiteral("tif"),
        QStringLiteral("tiff") };
    return types;
}

bool OpenCommand::accepts(QSizeF size)
{
    // Both limits are strict: 2 x 500 is rejected, 3 x 3 passes, and the 0 x 0 of an unreadable
    // file fails too.
    return size.width() > 2.0 && size.height() > 2.0;
}

QSizeF OpenCommand::getImageSize(const QString& path)
{
    return ImageSizeProbe::getImageSize(path);
}

void OpenCommand::runOpenPanel()
{
    m_menus.saveMenuStatus();
    OpenPanel panel(&m_mainWindow);
    panel.setObjectName(QStringLiteral("openFilePanel"));
    panel.setWindowTitle(Strings::text("openFileTitle"));
    panel.setMessage(Strings::text("openFileMessage"));
    panel.setChoosesDirectories(false);
    panel.setCanCreateDirectories(false);
    panel.setAllowedFileTypes(Strings::text("openFileTypes"), fileTypes());
    panel.setStartFolder(startFolder());
    if (!panel.runModal()) {
        m_menus.loadMenuStatus();
        return;
    }
    const QString path = panel.chosenPath();
    m_measuring = true;
    // Shared by the worker, which fills it, and the finished handler, which reads it only after
    // the worker has ended, so no lock is needed.
    auto size = std::make_shared<QSizeF>();
    QThread* worker = QThread::create([path, size] { *size = getImageSize(path); });
    // The answer comes back on this thread; the worker deletes itself once it has ended.
    connect(worker, &QThread::finished, this, [this, path, size] { measured(path, *size); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void OpenCommand::measured(const QString& path, QSizeF size)
{
    m_measuring = false;
    if (accepts(size)) {
        acceptPicture(path, true);
    } else {
        m_menus.loadMenuStatus();
    }
}

void OpenCommand::acceptPicture(const QString& path, bool restore)
{
    if (restore) {
        // Comes before the signal, so listeners run with the menu already restored.
        m_menus.loadMenuStatus();
    }
    emit imageAccepted(path);
}

QString OpenCommand::startFolder() const
{
    return UserFolders::orStored(m_state.text(Preference::OpenFolder), UserFolders::Kind::Pictures);
}
