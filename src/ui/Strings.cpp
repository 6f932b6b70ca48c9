#include "ui/Strings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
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

bool Strings::installQtTranslations(QCoreApplication& application)
{
    // The program's texts are English only: Qt's dialogs follow them, not the locale, so that
    // one window never mixes two languages.
    auto* qt = new QTranslator(&application);
    if (qt->load(QStringLiteral("qtbase_en"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    // Installed last, so it is asked first.
    auto* spelling = new QTranslator(&application);
    if (!spelling->load(QString::fromLatin1(kQtSpellingPath))) {
        delete spelling;
        return false;
    }
    return QCoreApplication::installTranslator(spelling);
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
