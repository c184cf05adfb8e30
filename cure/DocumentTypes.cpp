#include "cure/DocumentTypes.h"

#include <string>

#include "core/AsciiCase.h"
#include "drive/DrivePath.h"

namespace zorvel::cure {
namespace {

constexpr std::string_view kDocumentExtensions[] = {
    "doc",  "docx", "docm", "dot",  "dotx", "xls",  "xlsx", "xlsm", "xlsb", "csv",  "ppt",  "pptx", "pps",
    "ppsx", "odt",  "ods",  "odp",  "odg",  "rtf",  "txt",  "pdf",  "djvu", "epub", "fb2",  "md",   "htm",
    "html", "xml",  "json", "jpg",  "jpeg", "png",  "gif",  "bmp",  "tif",  "tiff", "webp", "heic", "svg",
    "psd",  "cdr",  "dwg",  "mp3",  "wav",  "flac", "ogg",  "m4a",  "wma",  "aac",  "mp4",  "avi",  "mkv",
    "mov",  "wmv",  "flv",  "3gp",  "webm", "mpg",  "mpeg", "zip",  "rar",  "7z",   "tar",  "gz",   "iso",
};

}  // namespace

bool IsDocument(std::string_view fileName) {
    const std::string_view name = drive::TrimTrailingPeriodsAndSpaces(drive::LastName(fileName));
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string extension = AsciiLower(name.substr(dot + 1));
    for (const std::string_view known : kDocumentExtensions)
        if (extension == known) return true;
    return false;
}

}  // namespace zorvel::cure
