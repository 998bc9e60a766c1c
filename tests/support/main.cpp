#include <QApplication>
#include <gmock/gmock.h>

// Every test executable runs inside a QApplication on the offscreen platform unless the test
// environment names another one (the end-to-end tests talk to their own Xvfb directly).
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
