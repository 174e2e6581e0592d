// Build-time generator: writes the five notification-area pictures into the program's folder, the
// built-in pictures of the main window into a folder from which they are compiled into the program, and the
// program's icon (the idle tray picture) in the icon theme's sizes, ICON_FOLDER/hicolor/NxN/apps/zorvane.png,
// for an install.
// Usage: zorvane_assets PROGRAM_FOLDER PICTURE_FOLDER ICON_FOLDER SIZE...
#include "art/Artwork.h"
#include "art/BuiltInPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>

namespace {

bool Write(const QImage& image, const QString& path, const char* format) {
    QImageWriter writer(path, format);
    if (writer.write(image)) {
        return true;
    }
    std::fprintf(stderr, "zorvane_assets: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

bool WriteRaw(const QByteArray& raw, const QString& path) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(raw) == raw.size() && file.commit()) {
        return true;
    }
    std::fprintf(stderr, "zorvane_assets: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(file.errorString()));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: zorvane_assets PROGRAM_FOLDER PICTURE_FOLDER ICON_FOLDER SIZE...\n");
        return 2;
    }
    const QDir program(QString::fromLocal8Bit(argv[1]));
    const QDir pictures(QString::fromLocal8Bit(argv[2]));
    const QDir icons(QString::fromLocal8Bit(argv[3]));
    bool ok = true;
    for (Artwork::TrayPicture picture : Artwork::TrayPictures) {
        ok = Write(Artwork::TrayImage(picture),
                   program.filePath(QString::fromLatin1(Artwork::TrayFileName(picture))), "ico") &&
             ok;
    }
    for (BuiltInPicture picture : BuiltInPictureList) {
        ok = WriteRaw(EncodeBuiltInPicture(DrawBuiltInPicture(picture)),
                      pictures.filePath(QString::fromLatin1(BuiltInPictureFile(picture)))) &&
             ok;
    }
    for (int i = 4; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        ok = icons.mkpath(folder) &&
             Write(Artwork::TrayImage(Artwork::TrayPicture::Idle, size),
                   icons.filePath(folder + QStringLiteral("/zorvane.png")), "png") &&
             ok;
    }
    return ok ? 0 : 1;
}
