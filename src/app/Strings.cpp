#include "app/Strings.h"

#include <QCoreApplication>
#include <QTranslator>

bool Strings::install(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(QString::fromLatin1(kResourcePath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QString Strings::text(const char* key)
{
    return qtTrId(key);
}

QString Strings::format(const char* key, const QString& appName)
{
    QString result = text(key);
    // A missing key comes back as itself: no placeholder, so nothing to fill in.
    if (result.contains(QLatin1String("%1"))) {
        result = result.arg(appName);
    }
    result.replace(QLatin1String("%@"), appName);
    return result;
}
