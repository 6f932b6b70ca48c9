#include "picture/PictureWriterQueue.h"
#include "media/PictureFormat.h"
#include "picture/PictureName.h"

#include <QAtomicInt>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

// Two programs saving into one folder at the same moments chose the same free names; every
// picture still arrives, under the next free number.
TEST(PictureWriterQueueTest, TwoWritersOnOneFolderLoseNoPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);

    std::array<PictureWriterQueue, 2> writers;
    QAtomicInt failures = 0;
    for (PictureWriterQueue& writer : writers) {
        writer.setFailureHandler([&failures](const QString&, const QString&) { ++failures; });
    }
    constexpr int kPictures = 20;
    for (int i = 1; i <= kPictures; ++i) {
        // Both look for a free name before either has written: they find the same one.
        const QString path = PictureName::picturePath(
            folder.path(), QStringLiteral("Picture"), i, QStringLiteral("png"));
        for (PictureWriterQueue& writer : writers) {
            const PictureWriterQueue* self = &writer;
            writer.write(image, path, PictureFormat::Png, 1.0F, [self, &folder] {
                return PictureName::freePath(folder.path(), QStringLiteral("Picture"),
                    QStringLiteral("png"), true, [self](const QString& p) {
                        return PictureName::isTaken(p) || self->isReserved(p);
                    });
            });
        }
    }
    for (PictureWriterQueue& writer : writers) {
        writer.waitForDone();
    }
    EXPECT_EQ(failures.loadRelaxed(), 0);
    const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 2 * kPictures) << files.join(' ').toStdString();
    for (int i = 1; i <= 2 * kPictures; ++i) {
        EXPECT_TRUE(
            files.contains(QStringLiteral("Picture_%1.png").arg(PictureName::numberText(i))))
            << i;
    }
}

} // namespace
