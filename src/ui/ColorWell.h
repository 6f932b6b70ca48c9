#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QColorDialog>
#include <QPointer>

// A colour swatch button. A click opens a colour panel whose choices apply at once, as the
// user picks them; cancelling the panel goes back to the colour it opened with.
class ColorWell : public QAbstractButton {
    Q_OBJECT

public:
    explicit ColorWell(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    // Shows the colour without sending colorChanged.
    void setColor(const QColor& color);

    // Title of the colour panel.
    void setPanelTitle(const QString& title) { m_panelTitle = title; }

    // Opens the colour panel (or raises it when already open) and returns it.
    QColorDialog* openPanel();
    QColorDialog* panel() const { return m_panel; }

    QSize sizeHint() const override { return { 44, 24 }; }

signals:
    // The user picked a colour.
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pick(const QColor& color);

    QColor m_color = Qt::black;
    QColor m_colorAtOpen;
    QString m_panelTitle;
    QPointer<QColorDialog> m_panel;
};
