#include "forms/Font.h"

#include <map>
#include <tuple>

#include "core/Utf16.h"

namespace zorvel::forms {
namespace {

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FaceInstalled(const std::wstring& face, uint8_t charSet) {
    LOGFONTW query{};
    query.lfCharSet = charSet;
    wcsncpy(query.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// Every text the windows show is Russian. The windows were designed where the default
// character set is the Cyrillic one, so that is the set asked for: elsewhere "default" would
// pick a bitmap face's Western variant, which has no Cyrillic letters to draw.
uint8_t TextCharSet(uint8_t charSet) { return charSet == DEFAULT_CHARSET ? RUSSIAN_CHARSET : charSet; }

}  // namespace

std::wstring AvailableFace(const std::string& name) {
    static std::map<std::string, std::wstring> chosen;
    if (auto it = chosen.find(name); it != chosen.end()) return it->second;
    // Wine and newer Windows may lack the old bitmap face, or have it without Cyrillic; the
    // system's font mapper alone would pick a face of any look, so name a similar sans-serif one.
    std::wstring face = Widen(name);
    if (!FaceInstalled(face, RUSSIAN_CHARSET)) {
        for (const wchar_t* candidate :
             {L"Tahoma", L"Microsoft Sans Serif", L"Arial", L"Liberation Sans", L"DejaVu Sans Condensed",
              L"DejaVu Sans"}) {
            if (FaceInstalled(candidate, RUSSIAN_CHARSET)) {
                face = candidate;
                break;
            }
        }
    }
    chosen.emplace(name, face);
    return face;
}

HFONT FontHandle(const TFont& font) {
    static std::map<std::tuple<std::string, int, int>, HFONT> made;
    const auto key = std::make_tuple(font.name, font.height, static_cast<int>(font.charSet));
    if (auto it = made.find(key); it != made.end()) return it->second;
    const std::wstring face = AvailableFace(font.name);
    // A negative height asks for the character height, without the internal leading.
    HFONT handle = CreateFontW(-font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, TextCharSet(font.charSet),
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_SWISS, face.c_str());
    made.emplace(key, handle);
    return handle;
}

}  // namespace zorvel::forms
