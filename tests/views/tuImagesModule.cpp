#include <gtest/gtest.h>

#include "views/uImagesModule.h"

#include <QIcon>

namespace tuImagesModule_ {

bool Blank(const QImage& AImage)
{
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (qAlpha(AImage.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace tuImagesModule_

using tuImagesModule_::Blank;

TEST(uImagesModule, ThePicturesThePlanUsesAreDrawnAndTheOthersAreEmpty)
{
    EXPECT_EQ(ImagesModule(), nullptr);
    EXPECT_TRUE(SmallImageIcon(59).isNull());
    {
        TImagesModule module;
        EXPECT_EQ(ImagesModule(), &module);
        const std::vector<QImage>& small = *module.ImageListSmall();
        ASSERT_GE(small.size(), 149u);
        for (const QImage& image : small)
            EXPECT_EQ(image.size(), QSize(16, 16));
        // The more-entries mark and the symbols of the items, the status
        // bar, the file list, and the
        // objects: class 59, teacher 60, room 66, resource 145, student 146,
        // group 148.
        const int32_t used[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 14, 22, 59, 60, 66, 145, 146, 148};
        for (int32_t index : used) {
            SCOPED_TRACE(index);
            EXPECT_FALSE(Blank(small[size_t(index)]));
        }
        for (int32_t index : {8, 10, 58, 61, 147})
            EXPECT_TRUE(Blank(small[size_t(index)])) << index;
        // Each used picture is its own.
        for (int32_t a : used)
            for (int32_t b : used)
                if (a < b) {
                    EXPECT_NE(small[size_t(a)], small[size_t(b)]) << a << " " << b;
                }
        EXPECT_FALSE(SmallImageIcon(66).isNull());
        EXPECT_TRUE(SmallImageIcon(149).isNull());
        EXPECT_TRUE(SmallImageIcon(-1).isNull());

        // The size buttons take their ordinal, 2 to 7.
        const std::vector<QImage>& buttons = *module.ImagePlanButtons();
        ASSERT_EQ(buttons.size(), 8u);
        for (int i = 2; i <= 7; ++i) {
            EXPECT_FALSE(Blank(buttons[size_t(i)])) << i;
            EXPECT_EQ(buttons[size_t(i)].size(), buttons[2].size());
        }
    }
    EXPECT_EQ(ImagesModule(), nullptr);
}
