#include "prefs/OpenCommand.h"

#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "app/Strings.h"
#include "media/ImageSizeProbe.h"
#include "prefs/DocumentsFolder.h"
#include "prefs/OpenPanel.h"

OpenCommand::OpenCommand(AppDelegate& app)
    : m_app(app)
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
    return size.width() > 2.0 && size.height() > 2.0;
}

QSizeF OpenCommand::getImageSize(const QString& path)
{
    return ImageSizeProbe::getImageSize(path);
}

void OpenCommand::openFile1()
{
    m_app.saveMenuStatus();
    OpenPanel panel(m_app.window());
    panel.setObjectName(QStringLiteral("openFilePanel"));
    panel.setWindowTitle(Strings::text("openFileTitle"));
    panel.setMessage(Strings::text("openFileMessage"));
    panel.setChoosesDirectories(false);
    panel.setCanCreateDirectories(false);
    panel.setAllowedFileTypes(Strings::text("openFileTypes"), fileTypes());
    panel.setStartFolder(startFolder());
    if (!panel.runModal()) {
        m_app.loadMenuStatus();
        return;
    }
    const QString path = panel.chosenPath();
    if (accepts(getImageSize(path))) {
        openImage2(path, true);
    } else {
        m_app.loadMenuStatus();
    }
}

void OpenCommand::openImage2(const QString& path, bool restore)
{
    if (restore) {
        m_app.loadMenuStatus();
    }
    emit imageAccepted(path);
}

QString OpenCommand::startFolder() const
{
    return DocumentsFolder::orStored(m_app.preferenceValue(0));
}
