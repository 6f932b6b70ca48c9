#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>

// The stage's size in points as the toolbar's width and height fields give it: what pictures,
// movies, prints and the movie dialog's memory estimate take as the stage. The fields write it
// on every change of their text; everyone else only asks.
class StageSizeModel : public QObject {
    Q_OBJECT

public:
    explicit StageSizeModel(QObject* parent = nullptr);

    // Width and height in points; 0 for a field that holds no number.
    QSizeF points() const { return m_points; }

    // The fields' texts: the leading number of each, 0 when there is none or it is negative.
    void setFromText(const QString& width, const QString& height);

    // A stage size field's text as a number: leading white space skipped, the longest leading
    // decimal number read; anything else, a negative or a non-finite value reads as 0.
    static float lengthFromText(const QString& text);

signals:
    void changed(QSizeF points);

private:
    QSizeF m_points;
};
