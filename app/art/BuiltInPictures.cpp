// The built-in pictures by name.
#include "art/BuiltInPictures.h"

#include "art/Artwork.h"

#include <QResource>
#include <cstdint>
#include <cstring>

namespace {

struct Entry {
    const char* File;
    QImage (*Draw)();
};

Entry EntryOf(BuiltInPicture Picture) {
    switch (Picture) {
    case BuiltInPicture::SeekGroove:
        return {"seek-groove.argb", Artwork::SeekGroove};
    case BuiltInPicture::SeekKnob:
        return {"seek-knob.argb", Artwork::SeekKnob};
    case BuiltInPicture::StatusBackground:
        return {"status.argb", Artwork::StatusBackground};
    case BuiltInPicture::ReelFrames:
        return {"reels.argb", Artwork::ReelFrames};
    case BuiltInPicture::LedDigits:
        return {"digits.argb", Artwork::LedDigits};
    case BuiltInPicture::ButtonGlyphs:
        return {"glyphs.argb", Artwork::ButtonGlyphs};
    case BuiltInPicture::Skin:
        break;
    }
    return {"skin.argb", Artwork::Skin};
}

// A raw picture: width and height (32 bits each, in the machine's order, which the build shares with the
// program), then the rows of 32-bit premultiplied ARGB pixels.
constexpr QImage::Format RawFormat = QImage::Format_ARGB32_Premultiplied;
constexpr qsizetype RawHeaderSize = 2 * sizeof(std::uint32_t);

QImage Decode(const QByteArray& Raw) {
    std::uint32_t size[2] = {};
    if (Raw.size() < RawHeaderSize) {
        return {};
    }
    std::memcpy(size, Raw.constData(), sizeof size);
    const auto bytesPerLine = static_cast<qsizetype>(size[0]) * 4;
    if (size[0] == 0 || size[0] > 4096 || size[1] == 0 || size[1] > 4096 ||
        Raw.size() != RawHeaderSize + bytesPerLine * static_cast<qsizetype>(size[1])) {
        return {};
    }
    const auto* pixels = reinterpret_cast<const uchar*>(Raw.constData() + RawHeaderSize);
    // The pictures are compiled into the program and stored uncompressed, so their bytes live as long as it
    // does and serve in place; a picture drawn on copies them first.
    return QImage(pixels, static_cast<int>(size[0]), static_cast<int>(size[1]), bytesPerLine, RawFormat);
}

} // namespace

QByteArray EncodeBuiltInPicture(const QImage& Picture) {
    const QImage pixels = Picture.convertToFormat(RawFormat);
    const std::uint32_t size[2] = {static_cast<std::uint32_t>(pixels.width()),
                                   static_cast<std::uint32_t>(pixels.height())};
    QByteArray raw(reinterpret_cast<const char*>(size), sizeof size);
    for (int y = 0; y < pixels.height(); ++y) {
        raw.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4);
    }
    return raw;
}

const char* BuiltInPictureFile(BuiltInPicture Picture) {
    return EntryOf(Picture).File;
}

QImage DrawBuiltInPicture(BuiltInPicture Picture) {
    return EntryOf(Picture).Draw();
}

QImage LoadBuiltInPicture(BuiltInPicture Picture) {
    const QResource resource(QStringLiteral(":/art/") + QString::fromLatin1(EntryOf(Picture).File));
    const QImage image = resource.isValid() ? Decode(resource.uncompressedData()) : QImage();
    return image.isNull() ? EntryOf(Picture).Draw() : image;
}
