// The main window's built-in pictures. They are drawn at build time and compiled into the program as raw
// pixels, so that start-up reads them in place (decoding even a small PNG costs a millisecond or more);
// drawing them again is the fallback.
#pragma once

#include <QImage>

enum class BuiltInPicture {
    Skin,
    SeekGroove,
    SeekKnob,
    StatusBackground,
    ReelFrames,
    LedDigits,
    ButtonGlyphs
};
constexpr BuiltInPicture BuiltInPictureList[] = {
    BuiltInPicture::Skin,        BuiltInPicture::SeekGroove,
    BuiltInPicture::SeekKnob,    BuiltInPicture::StatusBackground,
    BuiltInPicture::ReelFrames,  BuiltInPicture::LedDigits,
    BuiltInPicture::ButtonGlyphs};

// The picture's file name, as written by the generator and kept in the program's resources.
const char* BuiltInPictureFile(BuiltInPicture Picture);
// The generator's side: the picture as the program reads it back.
QByteArray EncodeBuiltInPicture(const QImage& Picture);
QImage DrawBuiltInPicture(BuiltInPicture Picture);
// The compiled-in picture, or the drawn one when the program was built without it.
QImage LoadBuiltInPicture(BuiltInPicture Picture);
