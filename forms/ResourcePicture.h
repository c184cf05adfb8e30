#pragma once

#include <windows.h>

#include "core/Language.h"

namespace zorvel::forms {

// Pictures are resources of this type, PNG files as they are. One with words stands once in each
// language under the same name; one without words stands once, language neutral.
inline constexpr wchar_t kPictureResourceType[] = L"PNG";

// The picture `name` of `module` in `language` (or the neutral one), decoded by the system's
// imaging component into a 24-bit top-down DIB section that the caller deletes. Throws Exception
// when the module holds no such picture or its bytes are no picture.
HBITMAP DecodeResourcePicture(HMODULE module, const wchar_t* name, Language language);

// The program's picture `name` in the program's language: decoded the first time it is asked for,
// then shared by every window that shows it, and never deleted. Throws as above.
HBITMAP ProgramPicture(const wchar_t* name);

}  // namespace zorvel::forms
