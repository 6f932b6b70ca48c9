#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class PreferencesWindow;
}
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The preferences window (`preferencesWindow`): twelve general checkboxes on the first tab;
// the open folder and the preferred export folder on the second; the note, Close and Save
// below. It runs application-modally in its own event loop and acts on
// nothing itself: its controller loads and stores the values.
class PreferencesWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr int kCheckboxCount = 12;

    explicit PreferencesWindow(QWidget* parent = nullptr);
    ~PreferencesWindow() override;

    QTabWidget* tabs() const;
    // General checkbox number 1 to 12 (GeneralOption); nullptr outside that range.
    QCheckBox* generalCheckbox(int number) const;
    // Options row SoftHighlights: light beyond full intensity rolls off softly.
    QCheckBox* softHighlightsCheckbox() const;
    // Options row SoundVolume, percent.
    QSpinBox* soundVolumeField() const;
    QLineEdit* openFolderField() const;
    QComboBox* openFolderPopup() const;
    QPushButton* openFolderDefaultButton() const;
    QLineEdit* defaultExportFolderField() const;
    QComboBox* exportFolderPopup() const;
    QPushButton* exportFolderDefaultButton() const;
    QLabel* restartNoteLabel() const;
    QPushButton* preferencesCloseButton() const;
    QPushButton* preferencesSaveButton() const;

    // Shows the window and returns when stopModal() ends its loop.
    void runModal();
    void stopModal();

signals:
    // The user chose an item of a folder popup (its index).
    void systempop1pSelected(int index);
    void systempop2pSelected(int index);
    void default1pClicked();
    void default2pClicked();
    void close1pClicked();
    void save1pClicked();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::PreferencesWindow> m_ui;
};
