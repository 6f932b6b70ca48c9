#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Answers the next file panel from inside its modal loop: call before the command that opens
// it. `answer` gets the panel once it is shown and should accept or reject it; a panel that
// is still open afterwards is rejected, so a test never hangs.
inline void answerNextPanel(std::function<void(QFileDialog&)> answer)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, tries] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* panel = qobject_cast<QFileDialog*>(widget);
            if (panel != nullptr && panel->isVisible()) {
                timer->stop();
                timer->deleteLater();
                answer(*panel);
                QTimer::singleShot(0, panel, [panel] {
                    if (panel->isVisible()) {
                        ADD_FAILURE() << "the panel did not take the answer";
                        panel->reject();
                    }
                });
                return;
            }
        }
        if (++*tries > 300) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no panel was shown";
        }
    });
    timer->start(10);
}

// Chooses `path` in the panel and confirms.
inline void choose(QFileDialog& panel, const QString& path)
{
    // selectFile leaves the name field alone while it has the focus.
    if (QWidget* focus = panel.focusWidget(); focus != nullptr) {
        focus->clearFocus();
    }
    panel.selectFile(path);
    // QFileDialog hides accept(); through QDialog it still runs the file dialog's own.
    static_cast<QDialog&>(panel).accept();
}
