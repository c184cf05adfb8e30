#include "forms/Icon.h"

#include "core/Exception.h"
#include "core/Texts.h"
#include "core/Utf16.h"

namespace zorvel::forms {
namespace {

HICON ToHandle(uint64_t value) { return reinterpret_cast<HICON>(static_cast<uintptr_t>(value)); }
uint64_t FromHandle(HICON handle) { return reinterpret_cast<uintptr_t>(handle); }

}  // namespace

TIcon::~TIcon() { Clear(); }

void TIcon::Clear() {
    if (handle_) DestroyIcon(handle_);
    if (picture_) DestroyIcon(picture_);
    handle_ = nullptr;
    picture_ = nullptr;
}

void TIcon::LoadFromResourceName(const wchar_t* name) {
    // Without LR_SHARED the icon is ours to destroy, and it comes at exactly the asked size
    // instead of the resource's first image scaled by the shell.
    HICON loaded = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    if (!loaded) throw Exception(Text(TextId::ResourceNotFound, {Narrow(name)}));
    Clear();
    picture_ = loaded;
}

uint64_t TIcon::Handle() {
    if (!handle_ && picture_) handle_ = CopyIcon(picture_);
    return FromHandle(handle_);
}

void TIcon::SetHandle(uint64_t handle) {
    Clear();
    handle_ = ToHandle(handle);
}

uint64_t TIcon::ReleaseHandle() {
    const uint64_t given = Handle();
    handle_ = nullptr;
    return given;
}

void TIcon::Assign(const TIcon* source) {
    if (source == this) return;
    HICON copy = nullptr;
    if (source) {
        if (HICON from = source->picture_ ? source->picture_ : source->handle_) copy = CopyIcon(from);
    }
    Clear();
    picture_ = copy;
}

}  // namespace zorvel::forms
