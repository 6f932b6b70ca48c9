#include "stage/StageSize.h"

#include "stage/CenterClipView.h"
#include "state/Frame.h"
#include "state/StageMargins.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// X11 windows are at most 32767 pixels on a side.
constexpr double kMaxWindowSide = 32000;

} // namespace

StageSize::StageSize(QWidget& window, QWidget& stage, QLineEdit& widthField, QLineEdit& heightField,
    CenterClipView* clip)
    : QObject(&window)
    , m_window(window)
    , m_stage(stage)
    , m_width(widthField)
    , m_height(heightField)
    , m_clip(clip)
{
    connect(&m_width, &QLineEdit::textEdited, this, [this] { controlTextDidChange(&m_width); });
    connect(&m_height, &QLineEdit::textEdited, this, [this] { controlTextDidChange(&m_height); });
}

bool StageSize::isInteger(const QString& text, bool zeroAllowed)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[1-9][0-9]*$"));
    if (zeroAllowed && text == QStringLiteral("0")) {
        return true;
    }
    return wholeNumber.match(text).hasMatch();
}

bool StageSize::validSize(const QString& text, int minimum)
{
    if (!isInteger(text, false)) {
        return false;
    }
    // Digits only, so the number is exact while it fits; longer texts are larger anyway.
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    return !ok || value >= static_cast<qulonglong>(minimum);
}

bool StageSize::validateWidth() const
{
    return validSize(m_width.text(), kMinimumWidth);
}

bool StageSize::validateHeight() const
{
    return validSize(m_height.text(), kMinimumHeight);
}

void StageSize::colour(QLineEdit& field, bool valid)
{
    if (field.property("invalid").toBool() == !valid) {
        return;
    }
    field.setProperty("invalid", !valid);
    QPalette p = field.palette();
    p.setColor(QPalette::Text,
        valid ? QApplication::palette(&field).color(QPalette::Text) : QColor(Qt::red));
    field.setPalette(p);
    field.style()->unpolish(&field);
    field.style()->polish(&field);
}

void StageSize::controlTextDidChange(QLineEdit* field)
{
    if (field == &m_width) {
        colour(m_width, validateWidth());
        setFireworksViewSize();
    } else if (field == &m_height) {
        colour(m_height, validateHeight());
        setFireworksViewSize();
    }
}

void StageSize::setFireworksViewSize()
{
    if (!validateWidth() || !validateHeight()) {
        return;
    }
    const float w = m_width.text().toFloat();
    const float h = m_height.text().toFloat();
    // Widget sizes are bounded by Qt and top-level windows by the window system; a larger
    // stage is shown through its clip view, centred.
    const double W = std::min(static_cast<double>(w), static_cast<double>(QWIDGETSIZE_MAX));
    const double H = std::min(static_cast<double>(h), static_cast<double>(QWIDGETSIZE_MAX));
    const double windowW = std::min(W + StageMargins::kWidth, kMaxWindowSide);
    const double windowH = std::min(H + StageMargins::kHeight, kMaxWindowSide);
    const Frame f = Frame::of(m_window);
    Frame::apply(m_window, Frame { f.left, f.top + (f.height - windowH), windowW, windowH });
    const QSize stage(static_cast<int>(W), static_cast<int>(H));
    if (m_clip != nullptr) {
        m_clip->requestDocumentSize(stage);
    } else {
        m_stage.resize(stage);
    }
    emit stageResized();
}

void StageSize::showStageSize()
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0.0f", static_cast<double>(m_stage.width()));
    m_width.setText(QString::fromLatin1(buffer));
    std::snprintf(buffer, sizeof buffer, "%0.0f", static_cast<double>(m_stage.height()));
    m_height.setText(QString::fromLatin1(buffer));
}
