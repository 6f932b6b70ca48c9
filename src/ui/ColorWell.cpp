/*
 * Shows a colour as a button and edits it through one dialog, which is built on the first click
 * and then reused. Live choices and cancelling both end in pick(), which stores the colour,
 * repaints and emits colorChanged. setColor() stores and repaints without that signal.
 */
#include "ui/ColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>

ColorWell::ColorWell(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &ColorWell::openPanel);
}

void ColorWell::setColor(const QColor& color)
{
    if (color.isValid() && color != m_color) {
        m_color = color;
        update();
    }
}

QColorDialog* ColorWell::openPanel()
{
    if (m_panel == nullptr) {
        m_panel = new QColorDialog(window());
        m_panel->setOption(QColorDialog::DontUseNativeDialog);
        // The dialog must survive closing, because later clicks reuse it with its connections in
        // place.
        m_panel->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(m_panel, &QColorDialog::currentColorChanged, this, &ColorWell::pick);
        // Going back runs through pick(), so listeners hear of the restored colour, but only if it
        // differs from the present one.
        connect(m_panel, &QDialog::rejected, this, [this] { pick(m_colorAtOpen); });
        // The frame is lit while the panel is visible, so closing it needs a repaint even when the
        // colour stayed the same.
        connect(m_panel, &QDialog::finished, this, [this] { update(); });
    }
    m_panel->setWindowTitle(m_panelTitle);
    // Must be taken before the user can pick anything, since picks overwrite m_color at once.
    m_colorAtOpen = m_color;
    {
        // Showing the current colour is no choice of the user's.
        const QSignalBlocker quiet(m_panel);
        m_panel->setCurrentColor(m_color);
    }
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    return m_panel;
}

void ColorWell::pick(const QColor& color)
{
    if (!color.isValid() || color == m_color) {
        return;
    }
    m_color = color;
    update();
    emit colorChanged(m_color);
}

void ColorWell::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps its straight
    // edges sharp under antialiasing.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool lit = isDown() || hasFocus() || (m_panel != nullptr && m_panel->isVisible());
    p.setPen(QPen(lit ? QColor(0xe0, 0x8a, 0x2c) : QColor(0x1b, 0x1c, 0x1f), 1));
    p.setBrush(underMouse() ? QColor(0x4a, 0x4d, 0x53) : QColor(0x3a, 0x3c, 0x41));
    p.drawRoundedRect(outer, 5, 5);

    const QRectF swatch = outer.adjusted(4, 4, -4, -4);
    QPainterPath path;
    path.addRoundedRect(swatch, 3, 3);
    // Rebuilding the colour from its three channels drops alpha, so the swatch is painted opaque.
    p.fillPath(path, QColor(m_color.red(), m_color.green(), m_color.blue()));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    if (!isEnabled()) {
        p.fillPath(path, QColor(0x2b, 0x2d, 0x31, 160));
    }
}
