/*
 * Computes a dialog's frame from the main window's and ties the two native windows together.
 */
#include "state/DialogPlacement.h"

#include <QWidget>
#include <QWindow>

namespace DialogPlacement {

Frame frameOver(const Frame& main, double width, double height, double topOffset)
{
    // Frame's y points up: a main window at top 100 and 800 high, a dialog 200 high and an offset
    // of 50 give 650.
    return Frame { main.left + (main.width - width) * 0.5,
        main.top + main.height - height - topOffset, width, height };
}

void placeOver(QWidget& dialog, const QWidget& mainWindow, double topOffset)
{
    dialog.adjustSize();
    const QSize size = dialog.size();
    Frame::apply(dialog, frameOver(Frame::of(mainWindow), size.width(), size.height(), topOffset));
    // winId() forces the native window into being; until then windowHandle() is null and cannot
    // take a transient parent.
    if (dialog.windowHandle() == nullptr) {
        dialog.winId();
    }
    if (QWindow* main = mainWindow.windowHandle(); main != nullptr) {
        dialog.windowHandle()->setTransientParent(main);
    }
}

} // namespace DialogPlacement
