#pragma once

#include <string>

#include "cure/LinkBytes.h"

namespace zorvel::cure {

// The drive path a shortcut's ID list leads to ("E:\dir\file.vbs"): the list's items (without
// the list's own size field) must be My Computer, a drive, then file-system entries, each named.
// Anything else gives an empty path: a list that leads elsewhere (a control-panel item, a
// network place), an item this reader does not know or that is malformed, more than 256 items,
// or a path longer than kMaxLinkPathBytes. A part of a path is never given for the whole.
std::string ShellItemPath(LinkBytes list);

}  // namespace zorvel::cure
