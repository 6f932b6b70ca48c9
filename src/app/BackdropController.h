#pragma once

#include "media/Backdrop.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

class AppState;
class MenuController;
class OpenCommand;
class QAction;
class QMenu;
class StageView;
class WindowMessages;

// The stage's backdrop: a picture the Open command or a drop (on the guide's drop box or on
// the stage) accepted, decoded on a worker thread and laid under the sparks. A copy, at most
// kMaxStoredSide pixels on its longer side, is kept in the data folder as kFileName so that
// it comes back at the next launch; the fit and dimmer are Options rows. A file that cannot
// be used is told in the window and changes nothing.
//
// The File menu's "Backdrop" submenu (Clear Backdrop, the three fits, the dimmer) is usable
// exactly while the Open command is: a modal window, panel or recording that holds the menu
// holds it too.
class BackdropController : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kFileName = "Backdrop.png";
    static constexpr int kMaxStoredSide = 2560;
    static constexpr std::array<int, 5> kDimmerSteps { 0, 20, 40, 60, 80 };

    BackdropController(AppState& state, StageView* stage, MenuController& menus, OpenCommand& open,
        WindowMessages& messages);
    ~BackdropController() override;

    // At launch, after the Options table was read: the kept copy and the choices. A missing
    // or damaged copy reads as no backdrop.
    void restore();

    // Decodes the file on a worker thread; a later call supersedes an earlier one still
    // running.
    void open(const QString& path);
    void clear();
    void setFit(BackdropFit fit);
    void setDimmer(int percent);

    const QImage& picture() const { return m_picture; }
    BackdropFit fit() const { return m_fit; }
    int dimmer() const { return m_dimmer; }
    bool isLoading() const { return m_pending > 0; }
    QString storedPath() const;

    QMenu* menu() const { return m_menu; }

signals:
    // A file was decoded (or failed to be) and the stage shows the outcome.
    void loaded();

private:
    struct Result;
    void finished(std::uint64_t generation, const QString& path, const Result& result);
    void apply();
    void updateItems();
    void buildMenu(MenuController& menus);

    AppState& m_state;
    StageView* m_stage;
    WindowMessages& m_messages;
    QAction* m_openItem = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_clearItem = nullptr;
    std::array<QAction*, 3> m_fitItems {};
    std::array<QAction*, kDimmerSteps.size()> m_dimmerItems {};
    QImage m_picture;
    BackdropFit m_fit = BackdropFit::Fill;
    int m_dimmer = 0;
    std::uint64_t m_generation = 0;
    int m_pending = 0;
};
