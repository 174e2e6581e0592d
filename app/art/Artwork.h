// The program's own pictures, drawn with QPainter: the skin of the main window and the pieces on it, the
// image lists' strips and the notification-area pictures. Pure functions of nothing; GUI thread or a
// generator at build time.
#pragma once

#include <QFont>
#include <QImage>

namespace Artwork {

constexpr int SkinWidth = 400;
constexpr int SkinHeight = 210;

QImage Skin();
QImage SeekGroove();       // 370 x 18
QImage SeekKnob();         // 30 x 15
QImage StatusBackground(); // 360 x 18

// Strips of pictures side by side: 12 reel frames of 60 x 60, 10 LED digits of 15 x 30, 18 glyphs of 20 x 20.
QImage ReelFrames();
QImage LedDigits();
QImage ButtonGlyphs();

enum class TrayPicture { Idle, Recording, RecordingPaused, Playing, PlayingPaused };
constexpr TrayPicture TrayPictures[] = {TrayPicture::Idle, TrayPicture::Recording,
                                        TrayPicture::RecordingPaused, TrayPicture::Playing,
                                        TrayPicture::PlayingPaused};
// The file in the program's folder that holds the picture: "ti.ico", "ti_rec.ico" and so on.
const char* TrayFileName(TrayPicture Picture);
QImage TrayImage(TrayPicture Picture, int Size = 32); // Size x Size

// Arial of the given point size, falling back to the system's sans-serif.
QFont ArialFont(qreal PointSize, bool Bold = false);

} // namespace Artwork
