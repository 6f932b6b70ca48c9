/*
 * Checks the lookup functions between a picture format and its extension, code, index and
 * compression flag, in both directions and just past both ends of the table.
 */
#include "media/PictureFormat.h"

#include <gtest/gtest.h>

TEST(PictureFormat, FollowsThePopupTable)
{
    struct Row {
        PictureFormat format;
        const char* extension;
        int code;
        bool usesCompression;
    };
    const Row rows[] = {
        { PictureFormat::Bmp, "bmp", 1, false },
        { PictureFormat::Gif, "gif", 2, false },
        { PictureFormat::Jpeg, "jpg", 3, true },
        { PictureFormat::Jpeg2000, "jp2", 4, true },
        { PictureFormat::Png, "png", 5, false },
        { PictureFormat::Tiff, "tif", 6, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extension);
        EXPECT_EQ(pictureExtension(row.format), QString::fromLatin1(row.extension));
        EXPECT_EQ(pictureFormatCode(row.format), row.code);
        // Codes count from one and indexes from zero: JPEG has code 3 and index 2.
        EXPECT_EQ(pictureFormatIndex(row.format), row.code - 1);
        // A lookup without a result also fails here, because an empty value never equals a format.
        EXPECT_EQ(pictureFormatFromCode(row.code), row.format);
        EXPECT_EQ(pictureFormatFromIndex(row.code - 1), row.format);
        EXPECT_EQ(pictureFormatUsesCompression(row.format), row.usesCompression);
    }
}

TEST(PictureFormat, NumbersOutsideTheTableHaveNoFormat)
{
    // The valid codes are 1 to 6, so 0 and 7 are the nearest misses; for indexes these are -1 and
    // the count itself.
    EXPECT_FALSE(pictureFormatFromCode(0));
    EXPECT_FALSE(pictureFormatFromCode(7));
    EXPECT_FALSE(pictureFormatFromIndex(-1));
    EXPECT_FALSE(pictureFormatFromIndex(kPictureFormatCount));
}
