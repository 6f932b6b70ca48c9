#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// About Starbloom: the name and version, what it does, its licence and home page, credits for
// what it ships from others (the tour's font), and Qt's own about box.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kLicence = "GPL-3.0-or-later";
    static constexpr const char* kLicenceUrl = "https://www.gnu.org/licenses/gpl-3.0.html";

    AboutBox(
        QWidget& parent, const QString& appName, const QString& version, const QString& homePage);

    // The rich text shown beside the icon.
    QLabel* textLabel() const { return m_text; }
    QPushButton* aboutQtButton() const { return m_aboutQt; }

private:
    QLabel* m_text;
    QPushButton* m_aboutQt;
};
