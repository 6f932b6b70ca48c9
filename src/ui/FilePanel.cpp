/*
 * Configures Qt's file dialog on construction, and adds a message label to its layout the first
 * time a message is set. Later messages reuse that label.
 */
#include "ui/FilePanel.h"

#include <QGridLayout>
#include <QLabel>

FilePanel::FilePanel(
    QWidget* parent, QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode)
    : QFileDialog(parent)
{
    // setMessage() relies on this option, as it needs the grid layout of Qt's own dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(acceptMode);
    setFileMode(fileMode);
    setWindowModality(Qt::ApplicationModal);
}

void FilePanel::setMessage(const QString& message)
{
    if (m_message == nullptr) {
        // Qt's own dialog lays itself out in a grid; the message goes into a row of its own
        // under everything else.
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (grid == nullptr) {
            // Without a grid the text is dropped, and message() stays empty.
            return;
        }
        m_message = new QLabel(this);
        m_message->setObjectName(QStringLiteral("panelMessage"));
        m_message->setWordWrap(true);
        // Rows count from 0, so rowCount() is the first free row; the label spans all columns.
        grid->addWidget(m_message, grid->rowCount(), 0, 1, grid->columnCount());
    }
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

QString FilePanel::message() const
{
    return m_message != nullptr ? m_message->text() : QString();
}

bool FilePanel::runModal()
{
    return exec() == QDialog::Accepted && !selectedFiles().isEmpty();
}
