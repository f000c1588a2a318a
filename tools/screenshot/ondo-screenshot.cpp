// Saves a picture of the whole screen of the running X display as PNG: the
// way tests and developers look at the real program under Xvfb.
//   ondo-screenshot OUT.png [DELAY_MS]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ondo-screenshot OUT.png [DELAY_MS]\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    if (argc > 2)
        QThread::msleep(static_cast<unsigned long>(std::strtoul(argv[2], nullptr, 10)));
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "ondo-screenshot: no screen\n");
        return 1;
    }
    const QPixmap picture = screen->grabWindow(0);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "ondo-screenshot: could not save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
