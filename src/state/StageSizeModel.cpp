/*
 * Parses the two size texts and emits changed() only when the resulting size differs.
 */
#include "state/StageSizeModel.h"

#include "store/StoredText.h"

#include <cmath>

StageSizeModel::StageSizeModel(QObject* parent)
    : QObject(parent)
{
}

float StageSizeModel::lengthFromText(const QString& text)
{
    const float value = StoredText::leadingFloat(text);
    // Keeps m_points finite and at least 0.
    if (!std::isfinite(value) || value < 0.0F) {
        return 0.0F;
    }
    return value;
}

void StageSizeModel::setFromText(const QString& width, const QString& height)
{
    const QSizeF points(lengthFromText(width), lengthFromText(height));
    // QSizeF compares approximately, so a tiny rounding difference counts as no change.
    if (points == m_points) {
        return;
    }
    m_points = points;
    emit changed(m_points);
}
