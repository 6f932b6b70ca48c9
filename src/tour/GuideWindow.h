#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class GuideWindow;
}
class DropView;
class QTextBrowser;

// The emitter guide (`guideWindow`): a plain window whose text, a guide to the sliders and
// the particles, comes from its interface file and is never changed; a drop box for picture
// files sits in its header.
class GuideWindow : public QWidget {
    Q_OBJECT

public:
    explicit GuideWindow(QWidget* parent = nullptr);
    ~GuideWindow() override;

    QTextBrowser* guideText() const;
    DropView* dropView() const;

signals:
    void guideDidMove();
    // There is no live-resize end on X11: this follows the last resize of a burst.
    void guideDidEndLiveResize();
    void guideWillClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::GuideWindow> m_ui;
    QTimer m_resizeSettled;
};
