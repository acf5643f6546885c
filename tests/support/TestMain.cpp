// The main of every test executable: one offscreen QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Local times in the tests are Shanghai's, whatever zone the caller's shell is in.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    // Every coordinate is a device pixel.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
