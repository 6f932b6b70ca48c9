#include <QColorDialog>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The program writes "colour"; Qt's own dialogs say so too (the test program is configured as
// the real one is).
TEST(QtDialogSpelling, TheColourDialogSpellsAsTheProgramDoes)
{
    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        texts.append(button->text());
    }
    EXPECT_TRUE(texts.contains("&Basic colours")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("&Add to Custom Colours")) << texts.join(" | ").toStdString();
    const QRegularExpression american(
        QStringLiteral("\\bcolors?\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& text : texts) {
        EXPECT_FALSE(american.match(text).hasMatch()) << text.toStdString();
    }
    EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "Color Mode"), "Colour Mode");
    EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "Grayscale"), "Greyscale");
    EXPECT_EQ(
        QCoreApplication::translate("QPageSetupWidget", "Millimeters (mm)"), "Millimetres (mm)");
    // What the program does not respell stays as Qt has it.
    EXPECT_EQ(QCoreApplication::translate("QColorDialog", "&HTML:"), "&HTML:");
}
