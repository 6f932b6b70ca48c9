#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QMimeData;
class QUrl;

// A drop target for picture files, showing the "dropboxImage" picture stretched over the
// whole view. Every drag is offered a copy; a drop hands each dropped file that is no folder
// and measures more than 2 × 2 pixels to imageDropped(), in the drop's order, and skips the
// others silently. The drop itself always counts as accepted.
class DropView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kImageResource = ":/images/dropboxImage.png";

    explicit DropView(QWidget* parent = nullptr);

    bool canDrop() const { return m_canDrop; }
    const QImage& picture() const { return m_picture; }

    // The drop's files, as described above; true whatever the drop carried.
    bool performDragOperation(const QMimeData& drag);

    static QString convertPath(const QUrl& url);
    // True for an existing folder. There are no file packages here, so
    // `packagesAsFolders` changes nothing.
    static bool isPathDirectory(const QString& path, bool packagesAsFolders);
    // The image size probe: 0 × 0 when the file cannot be read.
    static QSizeF getImageSize(const QString& path);

signals:
    // An accepted picture file, for the image-open command (restore flag false).
    void imageDropped(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QImage m_picture;
    bool m_canDrop = false;
};
