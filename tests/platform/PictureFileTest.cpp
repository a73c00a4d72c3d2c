// The pictures and icons of the program folder are read as every input
// file is: a FIFO at a picture's name is not waited on.
#include "PictureFile.h"
#include "PlantedFifo.h"
#include "TempFolder.h"

#include <QImage>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace harlo {
namespace {

TEST(PictureFile, APictureIsReadAndAnythingElseGivesNone)
{
    testing::TempFolder folder;
    const fs::path png = folder.path() / "harlo_logo.png";
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(png.string())));
    EXPECT_EQ(readPicture(png).size(), QSize(12, 8));
    EXPECT_EQ(readIcon(png).availableSizes(), QList<QSize>{QSize(12, 8)});

    const fs::path fifo = folder.path() / "harlol.ico";
    ASSERT_TRUE(testing::plantFifo(fifo));
    testing::FifoWatch watch(fifo);
    EXPECT_TRUE(readPicture(fifo).isNull());
    EXPECT_TRUE(readIcon(fifo).isNull());
    EXPECT_FALSE(watch.readerWaited()) << "a picture was waited on";
    EXPECT_TRUE(readPicture(folder.path() / "absent.bmp").isNull());
    EXPECT_TRUE(readIcon(folder.path()).isNull()) << "a folder";
}

} // namespace
} // namespace harlo
