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

    QGroupBox* box4() const;
    QLabel* label4a() const;
    QLabel* label4b() const;
    QLabel* label4c() const;
    QLabel* label4d() const;
    QComboBox* popupButton4a() const;
    QComboBox* popupButton4b() const;
    QComboBox* popupButton4c() const;
    QCheckBox* fadeinButton4() const;
    QCheckBox* withSoundCheckbox() const;
    QPushButton* loadButton4() const;
    QPushButton* saveButton4() const;
    QPushButton* createButton4() const;
    QPushButton* closeButton4() const;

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
    void popup4aSelected();
    void popup4bSelected();
    void popup4cSelected();
    void fadein4Selected();
    void load4Clicked();
    void save4Clicked();
    void create4Clicked();
    void close4Clicked();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::MovieDialog> m_ui;
};
