#pragma once

#include <string_view>

namespace zorvel::cure {

// Whether a file of this name is of a type people keep as their own work (office documents, PDFs,
// texts, pictures, music, films, archives), by its extension without regard to case. A worm's
// files are programs, libraries, scripts and encrypted blobs of made-up extensions: none of these.
bool IsDocument(std::string_view fileName);

}  // namespace zorvel::cure
