// The built-in pictures by name.
#include "BuiltInPictures.h"

#include "Artwork.h"

namespace {

// Ties each picture to its file name and drawing function in a single switch, so that naming,
// drawing and loading agree, and loading draws the picture only when its resource file yields no
// image.
struct Entry {
    const char* File;
    QImage (*Draw)();
};

Entry EntryOf(BuiltInPicture Picture) {
    switch (Picture) {
    case BuiltInPicture::SeekGroove:
        return {"seek-groove.png", Artwork::SeekGroove};
    case BuiltInPicture::SeekKnob:
        return {"seek-knob.png", Artwork::SeekKnob};
    case BuiltInPicture::StatusBackground:
        return {"status.png", Artwork::StatusBackground};
    case BuiltInPicture::ReelFrames:
        return {"reels.png", Artwork::ReelFrames};
    case BuiltInPicture::LedDigits:
        return {"digits.png", Artwork::LedDigits};
    case BuiltInPicture::ButtonGlyphs:
        return {"glyphs.png", Artwork::ButtonGlyphs};
    case BuiltInPicture::Skin:
        // Skin leaves the switch and shares the final return, which also answers a value outside
        // the enumeration.
        break;
    }
    return {"skin.png", Artwork::Skin};
}

} // namespace

const char* BuiltInPictureFile(BuiltInPicture Picture) {
    return EntryOf(Picture).File;
}

QImage DrawBuiltInPicture(BuiltInPicture Picture) {
    return EntryOf(Picture).Draw();
}

QImage LoadBuiltInPicture(BuiltInPicture Picture) {
    QImage image(QStringLiteral(":/art/") + QString::fromLatin1(EntryOf(Picture).File));
    return image.isNull() ? EntryOf(Picture).Draw() : image;
}
