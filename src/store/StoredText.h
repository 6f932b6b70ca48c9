#pragma once

#include <QString>

#include <QtGlobal>

// Numbers in stored and typed texts, all read by one rule: leading white space skipped, then
// the longest leading decimal number ("7abc" is 7, "abc" is 0, "1e3x" is 1000). A number
// beyond the range of the result reads as the largest value of its sign; "inf" and "nan" are
// no decimal numbers and read as 0.
namespace StoredText {

// The leading number as a double.
double leadingNumber(const QString& text);
// The leading number as a float, as the sliders and the window frames read it.
float leadingFloat(const QString& text);
// The leading number without its fraction (toward zero), as checkboxes and popup indices read
// it: "1abc" is 1, "0.9" is 0, "-2.5" is -2.
qint64 leadingInteger(const QString& text);

// The shortest decimal text that reads back as the same single-precision number ("640",
// "123.5", "0.1"), as slider positions and window coordinates are stored.
QString floatText(float value);

} // namespace StoredText
