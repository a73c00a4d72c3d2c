// A name shown as text, where each byte that is not UTF-8 shows as U+FFFD,
// finds the file it stands for.
#include "ShownFileName.h"
#include "TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace harlo {
namespace {

class ShownFileNames : public ::testing::Test {
protected:
    ShownFileNames()
    {
        for (const char* name : {"d\xff/run.harlo_data", "a\xfe/b\xfd/c.harlo_data", "twin\xf1/x", "twin\xf2/x",
                                 "caf\xc3\xa9/plain.txt", "made\xef\xbf\xbd/x"}) {
            fs::create_directories((root() / name).parent_path());
            std::ofstream(root() / name) << "stored";
        }
    }
    const fs::path& root() const { return folder_.path(); }
    // The name below the root as a file dialog shows it.
    QString shown(const char* name) const { return QString::fromStdString(root().string() + "/" + name); }

private:
    testing::TempFolder folder_;
};

TEST_F(ShownFileNames, EachPartShownAsAnotherNameIsTheOneEntryThatShowsSo)
{
    const struct {
        const char* shown;
        const char* file; // below the root
    } cases[] = {
        {"d\uFFFD/run.harlo_data", "d\xff/run.harlo_data"},
        {"a\uFFFD/b\uFFFD/c.harlo_data", "a\xfe/b\xfd/c.harlo_data"},
        // A name that is there as it is spelt is that name, U+FFFD or not.
        {"caf\u00e9/plain.txt", "caf\xc3\xa9/plain.txt"},
        {"made\uFFFD/x", "made\xef\xbf\xbd/x"},
        // Two entries show alike, or none: the name stays as it is spelt.
        {"twin\uFFFD/x", "twin\xef\xbf\xbd/x"},
        {"gone\uFFFD/x", "gone\xef\xbf\xbd/x"},
        {"d\uFFFD/absent.harlo_data", "d\xff/absent.harlo_data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(fileShownAs(shown(c.shown)), root() / c.file);
    }
    EXPECT_EQ(fileShownAs(QString()), fs::path());
}

TEST_F(ShownFileNames, ARelativeNameIsFoundFromTheCurrentFolder)
{
    const fs::path current = fs::current_path();
    fs::current_path(root());
    const fs::path found = fileShownAs(QStringLiteral("d\uFFFD/run.harlo_data"));
    fs::current_path(current);
    EXPECT_EQ(found, fs::path("d\xff/run.harlo_data"));
}

} // namespace
} // namespace harlo
