#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QTextStream(stdout) << "Vorlotap is being built: nothing to run yet.\n";
    return 0;
}
