#pragma once

#include <QImage>
#include <QWidget>

// Shows one picture centred at its own size, unscaled: a picture larger than the view
// overhangs equally on both sides. Empty until setImage().
class DisplayView : public QWidget {
    Q_OBJECT

public:
    explicit DisplayView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& picture() const { return m_picture; }

    // Where the picture's top-left corner goes for a view of `view` size.
    static QPointF imageOrigin(QSizeF view, QSizeF image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
