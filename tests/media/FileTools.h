#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The whole file, or nothing when it cannot be read.
QByteArray readAll(const QString& path);

// Writes the file anew; true when every byte was written.
bool writeFile(const QString& path, const QByteArray& data);

// Every name in the folder, hidden ones included, sorted: what a failed write left behind.
QStringList entries(const QString& folder);
