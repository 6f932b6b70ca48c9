#pragma once

#include "state/ImageExportStatus.h"

#include <QObject>
#include <QString>

#include <memory>

class AppState;
class ExportDialog;
class MenuStatus;
class PictureWriterQueue;
class QAction;
class QLineEdit;
class QWidget;
class SegmentedControl;
class StageSizeModel;
class WindowMessages;

// The main window's commands and controls that the picture export drives or reads.
struct PictureCommands {
    // Opens the picture export dialog.
    QAction& exportSettings;
    // The picture command of the menu and of the toolbar.
    QAction& savePicture;
    QAction& toolbarSavePicture;
    // The movie command, enabled by the same rule.
    QAction& saveMovie;
    // Segment 0 runs the animation.
    const SegmentedControl& animationSwitch;
    // The export folder as the toolbar shows it.
    const QLineEdit& exportFolderField;
};

// Picture export: the picture command (base name, free numbered file name, stage snapshot,
// encoding and writing off the GUI thread), the picture export dialog with its stored choices
// (Data4.data), and the rule that enables the picture and movie commands.
class PictureController : public QObject, public ImageExportStatus {
    Q_OBJECT

public:
    // The dialog's top edge lies this far below the main window's top edge.
    static constexpr double kDialogTopOffset = 30;
    // Save stays disabled this long after a store.
    static constexpr int kSaveReenableMs = 1500;

    // Builds the dialog and connects the picture items of the menu and the toolbar. `window`
    // is the main window, which the dialog is placed over.
    PictureController(AppState& state, QWidget& window, WindowMessages& messages, MenuStatus& menus,
        const StageSizeModel& stageSize, const PictureCommands& commands);
    ~PictureController() override;

    ExportDialog* exportWindow() const { return m_dialog.get(); }
    // The shared state's export flag.
    bool isExportOpen() const;
    PictureWriterQueue& writer() const { return *m_writer; }

    // Launch: the popup items, then the stored choices.
    void addPopupItems();

    // Opens the dialog application-modally; returns when it is closed. Nothing when open.
    void showExportFrame();
    // The stored choices into the controls; defaults when the file is missing or damaged.
    void loadPictureChoices();
    void saveChoicesClicked();
    void cancelClicked();
    // An edit of the base-name field.
    void baseNameChanged(const QString& text);

    // The picture and movie commands are enabled only while an export folder exists, the
    // animation runs and the base name is valid.
    void validateImageExport() override;
    bool exportConditionsHold() const;
    // The export folder file names a folder (or file) that exists.
    bool exportFolderExists() const;

    // Writes the stage into a new numbered picture file in the export folder. The snapshot is
    // taken now; encoding and writing follow on the writer thread.
    void savePicture();
    // Blocks until the pictures of earlier commands are written.
    void waitForPictures();

private:
    // A picture the user asked for was not written: logged, and told in the main window.
    void notSaved(const QString& reason);
    void showNotSaved(const QString& reason);

    AppState& m_state;
    QWidget& m_window;
    WindowMessages& m_messages;
    MenuStatus& m_menus;
    const StageSizeModel& m_stageSize;
    PictureCommands m_commands;
    std::unique_ptr<ExportDialog> m_dialog;
    std::unique_ptr<PictureWriterQueue> m_writer;
};
