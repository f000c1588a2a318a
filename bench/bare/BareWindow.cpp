// The reference of bViewerStart: a bare Qt window of one colour, shown
// until the process is stopped. A program of its own, linked to Qt Widgets
// only, so that its start is that of a Qt program and nothing more.
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    QPalette palette = window.palette();
    // The colour bViewerStart looks for; nothing else on the display shows it.
    palette.setColor(QPalette::Window, QColor(0xC0, 0x18, 0xA8));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setGeometry(0, 0, 640, 480);
    window.show();
    return app.exec();
}
