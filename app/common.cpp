// Shared tables and conversions of the program.
#include "common.h"

#include <limits>

const std::array<const char*, 8> FileTypeNames = {"WAV", "MP3", "WMA", "CDA", "OGG", "APE", "WMV", "ASF"};

const std::array<const char*, 126> GenreNames = {"Blues",
                                                 "Classic Rock",
                                                 "Country",
                                                 "Dance",
                                                 "Disco",
                                                 "Funk",
                                                 "Grunge",
                                                 "Hip-Hop",
                                                 "Jazz",
                                                 "Metal",
                                                 "New Age",
                                                 "Oldies",
                                                 "Other",
                                                 "Pop",
                                                 "R&B",
                                                 "Rap",
                                                 "Reggae",
                                                 "Rock",
                                                 "Techno",
                                                 "Industrial",
                                                 "Alternative",
                                                 "Ska",
                                                 "Death Metal",
                                                 "Pranks",
                                                 "Soundtrack",
                                                 "Euro-Techno",
                                                 "Ambient",
                                                 "Trip-Hop",
                                                 "Vocal",
                                                 "Jazz+Funk",
                                                 "Fusion",
                                                 "Trance",
                                                 "Classical",
                                                 "Instrumental",
                                                 "Acid",
                                                 "House",
                                                 "Game",
                                                 "Sound Clip",
                                                 "Gospel",
                                                 "Noise",
                                                 "AlternRock",
                                                 "Bass",
                                                 "Soul",
                                                 "Punk",
                                                 "Space",
                                                 "Meditative",
                                                 "Instrumental Pop",
                                                 "Instrumental Rock",
                                                 "Ethnic",
                                                 "Gothic",
                                                 "Darkwave",
                                                 "Techno-Industrial",
                                                 "Electronic",
                                                 "Pop-Folk",
                                                 "Eurodance",
                                                 "Dream",
                                                 "Southern Rock",
                                                 "Comedy",
                                                 "Cult",
                                                 "Gangsta",
                                                 "Top 40",
                                                 "Christian Rap",
                                                 "Pop/Funk",
                                                 "Jungle",
                                                 "Native American",
                                                 "Cabaret",
                                                 "New Wave",
                                                 "Psychadelic",
                                                 "Rave",
                                                 "Showtunes",
                                                 "Trailer",
                                                 "Lo-Fi",
                                                 "Tribal",
                                                 "Acid Punk",
                                                 "Acid Jazz",
                                                 "Polka",
                                                 "Retro",
                                                 "Musical",
                                                 "Rock & Roll",
                                                 "Hard Rock",
                                                 "Folk",
                                                 "Folk-Rock",
                                                 "National Folk",
                                                 "Swing",
                                                 "Fast Fusion",
                                                 "Bebob",
                                                 "Latin",
                                                 "Revival",
                                                 "Celtic",
                                                 "Bluegrass",
                                                 "Avantgarde",
                                                 "Gothic Rock",
                                                 "Progressive Rock",
                                                 "Psychedelic Rock",
                                                 "Symphonic Rock",
                                                 "Slow Rock",
                                                 "Big Band",
                                                 "Chorus",
                                                 "Easy Listening",
                                                 "Acoustic",
                                                 "Humour",
                                                 "Speech",
                                                 "Chanson",
                                                 "Opera",
                                                 "Chamber Music",
                                                 "Sonata",
                                                 "Symphony",
                                                 "Booty Bass",
                                                 "Primus",
                                                 "Porn Groove",
                                                 "Satire",
                                                 "Slow Jam",
                                                 "Club",
                                                 "Tango",
                                                 "Samba",
                                                 "Folklore",
                                                 "Ballad",
                                                 "Power Ballad",
                                                 "Rhythmic Soul",
                                                 "Freestyle",
                                                 "Duet",
                                                 "Punk Rock",
                                                 "Drum Solo",
                                                 "A capella",
                                                 "Euro-House",
                                                 "Dance Hall"};

QString NotAnIntegerMessage(const QString& Text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(Text);
}

std::int32_t DigitsToInt(const QString& Text) {
    if (Text.isEmpty()) {
        return -1;
    }
    std::int64_t value = 0;
    bool tooLarge = false;
    for (QChar c : Text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return -1;
        }
        if (!tooLarge) {
            value = value * 10 + (c.unicode() - '0');
            tooLarge = value > std::numeric_limits<std::int32_t>::max();
        }
    }
    if (tooLarge) {
        throw EConvertError(NotAnIntegerMessage(Text).toStdString());
    }
    return static_cast<std::int32_t>(value);
}
