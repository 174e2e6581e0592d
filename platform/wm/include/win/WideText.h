// UTF-8 <-> UTF-16 for texts that cross into the media runtime. Bytes that are not UTF-8 (a file name may
// hold any) travel as the lone surrogates U+DC80..U+DCFF and come back as the same bytes, so a round trip
// never changes a text.
#pragma once

#include <string>
#include <string_view>

namespace win {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The longest start of text of at most maxUnits UTF-16 units that does not split a surrogate pair.
std::u16string_view CutUtf16(std::u16string_view text, std::size_t maxUnits);

} // namespace win
