#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class ExportDialog;
}
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The picture export dialog (`exportWindow`): format and compression popups, the base-name
// field, Save (store the choices) and the close button. It runs application-modally in its own
// event loop; the controls are live, the picture command reads them whenever it runs.
class ExportDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kFormatItemCount = 6;
    static constexpr int kCompressionItemCount = 20;
    // Selected at launch: "PNG (.png)".
    static constexpr int kDefaultFormat = 4;

    explicit ExportDialog(QWidget* parent = nullptr);
    ~ExportDialog() override;

    QComboBox* formatPopup() const;
    QComboBox* compressionPopup() const;
    QLineEdit* baseNameField() const;
    QPushButton* pictureSaveButton() const;
    QPushButton* pictureCancelButton() const;
    QGroupBox* pictureChoicesBox() const;
    QLabel* formatLabel() const;
    QLabel* compressionLabel() const;
    QLabel* baseNameLabel() const;

    // The launch items: six formats with PNG selected, twenty compressions "100%" ... "5%".
    void addPopupItems();

    // The compression popup is enabled for JPEG and JPEG 2000 only.
    void formatSelected(int index);
    static bool formatUsesCompression(int index);

    // Black text and an enabled close button for a valid name; red and disabled otherwise.
    void showNameValidity(bool valid);
    // The same, and the field's tooltip says why an invalid name is invalid (shown at once
    // when `tellNow`, as while the user types).
    void showNameProblem(const QString& problem, bool tellNow);
    bool isNameShownValid() const { return m_nameValid; }
    static QColor validTextColor();
    static QColor invalidTextColor();

    // Shows the dialog and returns when stopModal() ends its loop.
    void runModal();
    void stopModal();

signals:
    void saveChoicesClicked();
    void cancelClicked();
    // The user changed the base name (not a change made by code).
    void baseNameEdited(const QString& text);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addToolTips();
    void styleControls();

    std::unique_ptr<Ui::ExportDialog> m_ui;
    bool m_nameValid = true;
};
