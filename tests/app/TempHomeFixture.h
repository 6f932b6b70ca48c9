#pragma once

#include "AppFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// The home folder (and so the Documents folder) and every folder a test makes live in a
// temporary folder of their own, beside the temporary data location of AppFixture.
class TempHomeFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(m_root.isValid());
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", folder("home").toUtf8());
        // No user-dirs.dirs there: Documents is ~/Documents.
        qputenv("XDG_CONFIG_HOME", folder("home/.config").toUtf8());
        m_documents = folder("home/Documents");
    }

    void TearDown() override
    {
        AppFixture::TearDown();
        qputenv("HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    // Creates the folder under the temporary root; its canonical path.
    QString folder(const QString& name) const
    {
        const QString path = m_root.path() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return QFileInfo(path).canonicalFilePath();
    }

    QTemporaryDir m_root;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
    QString m_documents;
};
