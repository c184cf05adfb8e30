#pragma once

#include <windows.h>

#include <cstdint>


namespace zorvel::forms {

// An icon picture. It keeps its picture data (a private master copy) apart from the handle it
// hands out, so a handle given up through ReleaseHandle is made again from the data when next asked.
class TIcon {
public:
    TIcon() = default;
    virtual ~TIcon();
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;

    // The module's icon resource `name` (e.g. L"MAINICON") at the size the notification area
    // shows (SM_CXSMICON x SM_CYSMICON). Throws zorvel::Exception when the module has no such icon.
    void LoadFromResourceName(const wchar_t* name);
    bool Empty() const { return picture_ == nullptr && handle_ == nullptr; }

    // The HICON, as a number; 0 when empty. The icon owns it until ReleaseHandle.
    uint64_t Handle();
    void SetHandle(uint64_t handle);
    uint64_t ReleaseHandle();
    // Copies the picture of `source`; none empties the icon.
    void Assign(const TIcon* source);

private:
    void Clear();

    HICON picture_ = nullptr;  // the picture data; none when the picture came as a bare handle
    HICON handle_ = nullptr;
};

}  // namespace zorvel::forms
