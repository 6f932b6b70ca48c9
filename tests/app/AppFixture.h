#pragma once

#include "app/AppDelegate.h"
#include "state/AppState.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Each test gets its own data location, so nothing touches the real home and every test
// starts from a first launch unless it writes files first.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }

    void TearDown() override
    {
        m_app.reset();
        qputenv("XDG_DATA_HOME", m_oldDataHome);
    }

    QString dataFolder() const { return m_home.path() + QStringLiteral("/Starbloom"); }

    AppDelegate& launch()
    {
        m_app = std::make_unique<AppDelegate>();
        m_app->launch();
        return *m_app;
    }

    QTemporaryDir m_home;
    QByteArray m_oldDataHome;
    std::unique_ptr<AppDelegate> m_app;
};
