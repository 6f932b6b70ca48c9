/*
 * Builds a fixed-size dialog in its constructor: icon on the left, rich text on the right, a
 * button row below. The text is one HTML string made of the name, the version and entries from the
 * string table, and plain text is escaped before any markup is put around it. Links are opened
 * outside the program by the label itself.
 */
#include "app/AboutBox.h"

#include "ui/Strings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 64;
constexpr int kTextWidth = 380;

// Expects HTML that is ready to show: callers escape plain text first, so that a link's markup
// passes through unchanged.
QString paragraph(const QString& html)
{
    return QStringLiteral("<p>%1</p>").arg(html);
}

QString link(const QString& url, const QString& text)
{
    // Both places are filled in one arg() call, so a percent sequence inside the url is not taken
    // for a place marker.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

AboutBox::AboutBox(
    QWidget& parent, const QString& appName, const QString& version, const QString& homePage)
    : QDialog(&parent)
    , m_text(new QLabel(this))
    , m_aboutQt(new QPushButton(this))
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(Strings::format("makeMenuAppAbout", appName));

    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/starbloom.svg")).pixmap(kIconSize, kIconSize));
    icon->setAlignment(Qt::AlignTop);

    QString html
        = QStringLiteral("<h3>%1 %2</h3>").arg(appName.toHtmlEscaped(), version.toHtmlEscaped());
    html += paragraph(Strings::format("aboutDescription", appName).toHtmlEscaped());
    html += paragraph(Strings::text("aboutLicence").toHtmlEscaped() + QLatin1Char(' ')
        + link(QString::fromLatin1(kLicenceUrl), QString::fromLatin1(kLicence)));
    html += paragraph(Strings::text("aboutHomePage").toHtmlEscaped() + QLatin1Char(' ')
        + link(homePage, homePage));
    html += paragraph(Strings::text("aboutCredits").toHtmlEscaped());
    m_text->setObjectName(QStringLiteral("aboutText"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setText(html);
    m_text->setWordWrap(true);
    m_text->setFixedWidth(kTextWidth);
    m_text->setOpenExternalLinks(true);
    m_text->setTextInteractionFlags(Qt::TextBrowserInteraction);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_aboutQt->setObjectName(QStringLiteral("aboutQtButton"));
    m_aboutQt->setText(Strings::text("aboutQt"));
    // Buttons in a dialog are auto-default, so without this Return could open Qt's box.
    m_aboutQt->setAutoDefault(false);
    buttons->addButton(m_aboutQt, QDialogButtonBox::ActionRole);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_aboutQt, &QPushButton::clicked, this, [this] { QMessageBox::aboutQt(this); });

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addWidget(m_text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
