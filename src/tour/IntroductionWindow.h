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

    DisplayView* introView7() const;
    DisplayView* countView7() const;
    QTextBrowser* introductionTextview7() const;
    QAbstractButton* backButton7() const;
    QAbstractButton* forwardButton7() const;
    QCheckBox* noshowButton7() const;

signals:
    // The window is about to close.
    void introductionWillClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::IntroductionWindow> m_ui;
};
