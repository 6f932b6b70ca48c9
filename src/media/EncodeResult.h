#pragma once

#include <QString>

#include <utility>

// Outcome of encoding or writing a picture. Nothing throws; callers look at `ok`.
struct EncodeResult {
    bool ok = false;
    // Empty on success; otherwise a short English sentence fit for a log line.
    QString reason;

    static EncodeResult success() { return { true, {} }; }
    static EncodeResult failure(QString why) { return { false, std::move(why) }; }
};
