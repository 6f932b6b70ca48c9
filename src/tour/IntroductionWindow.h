#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class IntroductionWindow;
}
class DisplayView;
class QAbstractButton;
class QCheckBox;
class QTextBrowser;

// The quick tour's window (`introductionWindow`): the page picture, the page text, the round
// page counter, Back and Forward and the don't-show checkbox. Fixed size; its behaviour is the
// tour controller's.
class IntroductionWindow : public QWidget {
    Q_OBJECT

public:
    explicit IntroductionWindow(QWidget* parent = nullptr);
    ~IntroductionWindow() override;

    DisplayView* pictureView() const;
    DisplayView* pageCounterView() const;
    QTextBrowser* pageTextView() const;
    QAbstractButton* backButton() const;
    QAbstractButton* forwardButton() const;
    QCheckBox* dontShowAgainCheckbox() const;

signals:
    // The window is about to close.
    void introductionWillClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::IntroductionWindow> m_ui;
};
