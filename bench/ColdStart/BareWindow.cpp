// The floor of the cold-start benchmark: a bare Qt program with one window of
// the application's size, started the same way as the application.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 568);
    window.show();
    return app.exec();
}
