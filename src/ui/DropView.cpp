/*
 * Accepts drags over the view and turns a drop into imageDropped signals. Each URL passes through
 * a local path, a folder test and a size probe before its signal is sent. The handlers for
 * entering and moving drags do not look at the content; filtering waits for the drop.
 */
#include "ui/DropView.h"

#include "media/ImageSizeProbe.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

DropView::DropView(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    m_canDrop = true;
    m_picture = QImage(QString::fromLatin1(kImageResource));
}

bool DropView::performDragOperation(const QMimeData& drag)
{
    if (drag.hasUrls()) {
        for (const QUrl& url : drag.urls()) {
            // A URL that is no local file gives an empty path, which is not a folder but measures
            // 0 × 0, so the size test drops it.
            const QString path = convertPath(url);
            if (isPathDirectory(path, false)) {
                continue;
            }
            const QSizeF size = getImageSize(path);
            // Both sides must exceed 2: 2 × 50 is skipped, 3 × 3 passes.
            if (size.width() > 2.0 && size.height() > 2.0) {
                emit imageDropped(path);
            }
        }
    }
    return true;
}

QString DropView::convertPath(const QUrl& url)
{
    return url.toLocalFile();
}

bool DropView::isPathDirectory(const QString& path, bool /*packagesAsFolders*/)
{
    if (path.isEmpty()) {
        return false;
    }
    return QFileInfo(path).isDir();
}

QSizeF DropView::getImageSize(const QString& path)
{
    if (path.isEmpty()) {
        return { 0, 0 };
    }
    return ImageSizeProbe::getImageSize(path);
}

void DropView::paintEvent(QPaintEvent* /*event*/)
{
    if (m_picture.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), m_picture);
}

void DropView::dragEnterEvent(QDragEnterEvent* event)
{
    // Paired with accept(), because acceptProposedAction() would put the source's proposed action
    // back in place of the copy.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropView::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropView::dropEvent(QDropEvent* event)
{
    if (!m_canDrop) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    // Directly connected imageDropped handlers run inside this call, before the drop is marked as
    // accepted.
    event->setAccepted(performDragOperation(*event->mimeData()));
}
