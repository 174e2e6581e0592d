// Build-time generator: writes the five notification-area pictures into the program's folder, and the
// built-in pictures of the main window into a folder from which they are compiled into the program.
// Usage: zorvane_assets PROGRAM_FOLDER PICTURE_FOLDER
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: zorvane_assets PROGRAM_FOLDER PICTURE_FOLDER\n");
        return 2;
    }
    const QDir program(QString::fromLocal8Bit(argv[1]));
    const QDir pictures(QString::fromLocal8Bit(argv[2]));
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
    return ok ? 0 : 1;
}
