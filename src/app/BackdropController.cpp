/*
 * Keeps one picture behind the stage, with a fit and a dimmer, and offers the choices in a submenu
 * of the File menu. A picture comes in through the open command, also when it is dropped on the
 * stage. A worker thread decodes, shrinks and encodes it; then finished() shows it and writes the
 * copy that restore() reads at the next launch. A generation number decides which of several
 * overlapping reads counts. Each change ends in apply(), which updates the stage and the menu
 * together.
 */
#include "app/BackdropController.h"

#include "app/MenuController.h"
#include "files/AtomicFile.h"
#include "prefs/OpenCommand.h"
#include "stage/StageView.h"
#include "state/AppState.h"
#include "state/WindowMessages.h"
#include "store/SettingsStore.h"
#include "ui/DropView.h"
#include "ui/Strings.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMenu>
#include <QMimeData>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <memory>

// Filled by the worker thread and read after that thread has finished, so the two never use it at
// the same time and it needs no lock.
struct BackdropController::Result {
    DecodedBackdrop::Outcome outcome = DecodedBackdrop::Outcome::Unreadable;
    QImage picture; // the kept copy, bounded
    QSize size; // of a picture too large
    QByteArray encoded; // the copy as PNG, empty when encoding failed
};

namespace {

// In the same order as fitKeys in buildMenu(): the index ties a menu item to its fit, so both
// lists have to change together.
constexpr std::array<BackdropFit, 3> kFits { BackdropFit::Fill, BackdropFit::Fit,
    BackdropFit::Centre };

// The picture at most `side` pixels on its longer side.
QImage bounded(const QImage& picture, int side)
{
    if (picture.width() <= side && picture.height() <= side) {
        return picture;
    }
    // With a side of 1000, a picture of 3000 x 1500 becomes 1000 x 500. The format changes only
    // here; a picture that already fits is returned as it is.
    return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

QByteArray pngOf(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A failed write may leave part of a file in the buffer, so failure gives an empty array,
    // which finished() tests for.
    return writer.write(picture) ? bytes : QByteArray();
}

// Drops on the stage go where drops on the guide's drop box go.
class StageDrops : public QObject {
public:
    // The stage becomes the parent and deletes this object, which is why the controller keeps no
    // pointer to it.
    StageDrops(QWidget& stage, OpenCommand& open)
        : QObject(&stage)
        , m_open(open)
    {
        stage.setAcceptDrops(true);
        stage.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
            }
            // The event stops here even when it carries no urls and was not accepted, so the
            // stage's own handlers do not see it.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The drop box's rules: no folders, more than 2 x 2 pixels.
            for (const QUrl& url : drop->mimeData()->urls()) {
                const QString path = DropView::convertPath(url);
                if (DropView::isPathDirectory(path, false)) {
                    continue;
                }
                const QSizeF size = DropView::getImageSize(path);
                // Both sides have to pass: 3 x 3 is taken, 2 x 600 is not.
                if (size.width() > 2.0 && size.height() > 2.0) {
                    m_open.acceptPicture(path, false);
                }
            }
            drop->acceptProposedAction();
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    OpenCommand& m_open;
};

} // namespace

// The stage may be null. Then no drops are taken and apply() skips the display, while the menu and
// the stored choices still work.
BackdropController::BackdropController(AppState& state, StageView* stage, MenuController& menus,
    OpenCommand& open, WindowMessages& messages)
    : m_state(state)
    , m_stage(stage)
    , m_messages(messages)
{
    connect(&open, &OpenCommand::imageAccepted, this, &BackdropController::open);
    if (m_stage != nullptr) {
        new StageDrops(*m_stage, open);
    }
    buildMenu(menus);
}

BackdropController::~BackdropController() = default;

QString BackdropController::storedPath() const
{
    return QDir(m_state.store().dataFolder()).filePath(QString::fromLatin1(kFileName));
}

void BackdropController::buildMenu(MenuController& menus)
{
    m_openItem = menus.item("fileOpen");
    QMenu* file = menus.menu("fileMenu");
    if (file == nullptr) {
        return;
    }
    m_menu = new QMenu(Strings::text("makeMenuFileBackdrop"), file);
    m_menu->setObjectName(QStringLiteral("fileBackdrop"));
    m_clearItem = m_menu->addAction(Strings::text("makeMenuBackdropClear"));
    m_clearItem->setObjectName(QStringLiteral("backdropClear"));
    connect(m_clearItem, &QAction::triggered, this, &BackdropController::clear);
    m_menu->addSeparator();
    auto* fits = new QActionGroup(m_menu);
    const std::array<const char*, 3> fitKeys { "makeMenuBackdropFill", "makeMenuBackdropFit",
        "makeMenuBackdropCentre" };
    for (std::size_t i = 0; i < fitKeys.size(); ++i) {
        const BackdropFit fit = kFits[i];
        QAction* item = m_menu->addAction(Strings::text(fitKeys[i]));
        item->setObjectName(QStringLiteral("backdrop_") + backdropFitName(fit));
        item->setCheckable(true);
        fits->addAction(item);
        // triggered fires for the user's choice but not for setChecked(), so the check marks set
        // in updateItems() do not store or apply anything again.
        connect(item, &QAction::triggered, this, [this, fit] { setFit(fit); });
        m_fitItems[i] = item;
    }
    m_menu->addSeparator();
    QMenu* dimmer = m_menu->addMenu(Strings::text("makeMenuBackdropDimmer"));
    dimmer->setObjectName(QStringLiteral("backdropDimmer"));
    auto* steps = new QActionGroup(dimmer);
    for (std::size_t i = 0; i < kDimmerSteps.size(); ++i) {
        const int percent = kDimmerSteps[i];
        QAction* item = dimmer->addAction(Strings::text("makeMenuBackdropDimmerStep").arg(percent));
        item->setObjectName(QStringLiteral("backdropDimmer%1").arg(percent));
        item->setCheckable(true);
        steps->addAction(item);
        connect(item, &QAction::triggered, this, [this, percent] { setDimmer(percent); });
        m_dimmerItems[i] = item;
    }
    // Right below Open.
    const QList<QAction*> items = file->actions();
    // If Open is at index 1 of five items, the submenu goes in before index 2. If Open is last or
    // not found, before is null and insertMenu() appends at the end.
    const qsizetype at = m_openItem != nullptr ? items.indexOf(m_openItem) : -1;
    QAction* before = at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr;
    file->insertMenu(before, m_menu);
    if (m_openItem != nullptr) {
        // Open's enabled state is the menu snapshot's: held while a modal window is up.
        connect(m_openItem, &QAction::changed, this, &BackdropController::updateItems);
    }
    updateItems();
}

void BackdropController::updateItems()
{
    // Without a File menu buildMenu() returned early, and the item pointers used below were not
    // set.
    if (m_menu == nullptr) {
        return;
    }
    const bool usable = m_openItem == nullptr || m_openItem->isEnabled();
    m_menu->menuAction()->setEnabled(usable);
    m_clearItem->setEnabled(usable && !m_picture.isNull());
    for (std::size_t i = 0; i < m_fitItems.size(); ++i) {
        m_fitItems[i]->setEnabled(usable);
        m_fitItems[i]->setChecked(kFits[i] == m_fit);
    }
    for (std::size_t i = 0; i < m_dimmerItems.size(); ++i) {
        m_dimmerItems[i]->setEnabled(usable);
        // The match is exact, so a value between two steps leaves them all unchecked.
        m_dimmerItems[i]->setChecked(kDimmerSteps[i] == m_dimmer);
    }
}

// Reads on the calling thread, unlike open(), so the picture is in place when this returns. An
// unknown fit name becomes Fill, and a missing or unreadable copy means no backdrop, without a
// message.
void BackdropController::restore()
{
    m_fit = backdropFitFromName(m_state.choice(Option::BackdropFit)).value_or(BackdropFit::Fill);
    m_dimmer = static_cast<int>(m_state.integer(Option::BackdropDimmer));
    m_picture = QImage();
    const QString path = storedPath();
    if (QFileInfo(path).isFile()) {
        const DecodedBackdrop kept = BackdropReader::read(path);
        if (kept.outcome == DecodedBackdrop::Outcome::Read) {
            // Never larger than the program keeps it, whatever is found there.
            m_picture = bounded(kept.image, kMaxStoredSide);
        }
    }
    apply();
}

void BackdropController::open(const QString& path)
{
    // If file A gets 1 and file B gets 2, a late result for A no longer matches m_generation and
    // is dropped.
    const std::uint64_t generation = ++m_generation;
    ++m_pending;
    auto result = std::make_shared<Result>();
    // The worker uses its own copy of the path and a shared result, and no member of the
    // controller, so it does not depend on the controller still being there.
    QThread* worker = QThread::create([path, result] {
        DecodedBackdrop decoded = BackdropReader::read(path);
        result->outcome = decoded.outcome;
        result->size = decoded.size;
        if (decoded.outcome == DecodedBackdrop::Outcome::Read) {
            result->picture = bounded(decoded.image, kMaxStoredSide);
            result->encoded = pngOf(result->picture);
        }
    });
    // With the controller as context this runs on its thread, and not at all once it is destroyed.
    connect(worker, &QThread::finished, this, [this, generation, path, result] {
        // Superseded reads are counted off too. This comes before finished(), so a slot on
        // loaded() no longer sees this read as pending.
        --m_pending;
        finished(generation, path, *result);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

// A file that fails leaves the present backdrop as it was. loaded() is emitted after success and
// failure alike, but not for a superseded read.
void BackdropController::finished(
    std::uint64_t generation, const QString& path, const Result& result)
{
    if (generation != m_generation) {
        return; // superseded by a later file or a clear
    }
    const QString name = QFileInfo(path).fileName();
    if (result.outcome == DecodedBackdrop::Outcome::TooLarge) {
        m_messages.showMessage(Strings::text("backdropTooLarge")
                                   .arg(name)
                                   .arg(result.size.width())
                                   .arg(result.size.height())
                                   .arg(BackdropReader::kMaxPixels / 1000000));
        emit loaded();
        return;
    }
    if (result.outcome != DecodedBackdrop::Outcome::Read || result.picture.isNull()) {
        m_messages.showMessage(Strings::text("backdropUnreadable").arg(name));
        emit loaded();
        return;
    }
    // Shown before it is written: if writing fails, the picture still serves for this run and the
    // message says that it was not kept.
    m_picture = result.picture;
    apply();
    const AtomicFile::Outcome written = result.encoded.isEmpty()
        ? AtomicFile::Outcome { false, 0, QStringLiteral("the picture could not be encoded") }
        : AtomicFile::write(storedPath(), result.encoded);
    if (!written.ok) {
        m_messages.showMessage(Strings::text("backdropNotKept").arg(written.message));
    }
    emit loaded();
}

void BackdropController::clear()
{
    ++m_generation; // a file still being read is not shown
    m_picture = QImage();
    apply();
    const QString path = storedPath();
    // The test for a file keeps a copy that was never made from being reported as a failed
    // removal.
    if (QFileInfo(path).isFile() && !QFile::remove(path)) {
        m_messages.showMessage(Strings::text("backdropNotCleared").arg(path));
    }
}

void BackdropController::setFit(BackdropFit fit)
{
    m_fit = fit;
    m_state.storeText(Option::BackdropFit, backdropFitName(fit));
    apply();
}

void BackdropController::setDimmer(int percent)
{
    // Clamped before it is stored, so 130 is kept and shown as 100.
    m_dimmer = std::clamp(percent, 0, 100);
    m_state.storeInteger(Option::BackdropDimmer, m_dimmer);
    apply();
}

// A null picture is handed on as well; this is how clear() takes the backdrop off the stage.
void BackdropController::apply()
{
    if (m_stage != nullptr) {
        m_stage->setBackdrop(m_picture, m_fit, m_dimmer);
    }
    updateItems();
}
