#include "stage/StageSize.h"

#include "stage/CenterClipView.h"
#include "state/Frame.h"
#include "state/ScreenBounds.h"
#include "state/StageMargins.h"
#include "state/StageSizeModel.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdio>

StageSize::StageSize(QWidget& window, QWidget& stage, QLineEdit& widthField, QLineEdit& heightField,
    StageSizeModel& model, CenterClipView* clip)
    : QObject(&window)
    , m_window(window)
    , m_stage(stage)
    , m_width(widthField)
    , m_height(heightField)
    , m_model(model)
    , m_clip(clip)
{
    connect(&m_width, &QLineEdit::textEdited, this, [this] { controlTextDidChange(&m_width); });
    connect(&m_height, &QLineEdit::textEdited, this, [this] { controlTextDidChange(&m_height); });
    // Any change counts, also one from code: the fields are what the stage is taken to be.
    const auto tell = [this] { m_model.setFromText(m_width.text(), m_height.text()); };
    connect(&m_width, &QLineEdit::textChanged, this, tell);
    connect(&m_height, &QLineEdit::textChanged, this, tell);
    tell();
    m_stage.installEventFilter(this);
}

bool StageSize::eventFilter(QObject* watched, QEvent* event)
{
    // Whatever changed the stage (the fields, the window, a size Qt cannot give a widget),
    // the fields show the stage it is.
    if (watched == &m_stage && event->type() == QEvent::Resize) {
        showStageSize();
    }
    return QObject::eventFilter(watched, event);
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
    // Widget sizes are bounded by Qt.
    const double W = std::min(static_cast<double>(w), static_cast<double>(QWIDGETSIZE_MAX));
    const double H = std::min(static_cast<double>(h), static_cast<double>(QWIDGETSIZE_MAX));
    // The window stays within the screen's available area: a larger stage is shown through
    // its clip view, centred, and costs no more memory than the part on screen.
    const Frame f = Frame::of(m_window);
    const double windowW = W + StageMargins::kWidth;
    const double windowH = H + StageMargins::kHeight;
    const Frame wanted { f.left, f.top + (f.height - windowH), windowW, windowH };
    Frame::apply(m_window, ScreenBounds::forWindow(m_window, wanted));
    const QSize stage(static_cast<int>(W), static_cast<int>(H));
    if (m_clip != nullptr) {
        m_clip->requestDocumentSize(stage);
    } else {
        m_stage.resize(stage);
    }
    // A size beyond Qt's limit leaves the stage as it was; the fields show what it is.
    showStageSize();
    emit stageResized();
}

void StageSize::showStageSize()
{
    // Unchanged texts are left alone, so a field being typed in keeps its cursor.
    const auto show = [](QLineEdit& field, int length) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%0.0f", static_cast<double>(length));
        const QString text = QString::fromLatin1(buffer);
        if (field.text() != text) {
            field.setText(text);
        }
        colour(field, true);
    };
    show(m_width, m_stage.width());
    show(m_height, m_stage.height());
}
