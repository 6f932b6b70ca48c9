#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class MovieDialog;
}
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The movie dialog (`makemovieWindow`): frame rate, length, fade-in and its duration, the
// memory label, Load, Save, Create and Close. It runs application-modally in its own event
// loop; the controller reacts to its signals and reads its controls.
class MovieDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kLengthItemCount = 55; // "3.0" ... "30.0"
    static constexpr int kDurationItemCount = 39; // "1.0" ... "20.0"

    explicit MovieDialog(QWidget* parent = nullptr);
    ~MovieDialog() override;

    QGroupBox* movieChoicesBox() const;
    QLabel* frameRateLabel() const;
    QLabel* lengthLabel() const;
    QLabel* fadeinDurationLabel() const;
    QLabel* memoryLabel() const;
    QComboBox* frameRatePopup() const;
    QComboBox* lengthPopup() const;
    QComboBox* fadeinDurationPopup() const;
    QCheckBox* fadeinCheckbox() const;
    QCheckBox* withSoundCheckbox() const;
    QPushButton* movieLoadButton() const;
    QPushButton* movieSaveButton() const;
    QPushButton* movieCreateButton() const;
    QPushButton* movieCloseButton() const;

    // The launch items of the length and fade-in duration popups, every 0.5 s.
    void addPopupItems();

    // The number at the start of a popup's selected title ("10.0", "24 fps"); 0 when none.
    static double leadingNumber(const QComboBox& popup);
    // Frames per second of the frame rate popup's index: 24, 25, and 30 for any other.
    static int frameRateForIndex(int index);

    int frameRate() const;
    double lengthSeconds() const;
    bool isFadeinOn() const;
    bool isWithSound() const;
    double fadeinSeconds() const;

    // Shows the dialog and returns when stopModal() ends its loop.
    void runModal();
    void stopModal();

signals:
    void frameRateSelected();
    void lengthSelected();
    void fadeinDurationSelected();
    void fadeinToggled();
    void loadChoicesClicked();
    void saveChoicesClicked();
    void createClicked();
    void closeClicked();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::MovieDialog> m_ui;
};
