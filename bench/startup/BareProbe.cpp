// The yardstick: a bare Qt Widgets program that shows one empty window of the main window's size.
#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(400, 210);
    FirstPaint probe;
    window.installEventFilter(&probe);
    window.show();
    return application.exec();
}
