#pragma once

#include <QString>

// Numbers in stored and typed texts, read the way the stored values were always read:
// leading white space skipped, then the longest leading decimal number; text that does not
// start with a number reads as 0 ("7abc" is 7, "abc" is 0).
namespace StoredText {

float leadingFloat(const QString& text);

} // namespace StoredText
