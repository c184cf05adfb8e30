#include "forms/ResourcePicture.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <map>
#include <string>

#include "core/Exception.h"
#include "core/Texts.h"
#include "core/Utf16.h"
#include "forms/Paint.h"

namespace zorvel::forms {
namespace {

using Microsoft::WRL::ComPtr;

WORD ResourceLanguage(Language language) {
    switch (language) {
    case Language::English:
        return MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    case Language::Russian:
        break;
    }
    return MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);
}

// Only the exact language or the neutral entry: the loader's own fallbacks could hand a picture
// of the other language to a window, which the user would read as a mistake.
HRSRC FindPicture(HMODULE module, const wchar_t* name, Language language) {
    if (HRSRC found = FindResourceExW(module, kPictureResourceType, name, ResourceLanguage(language))) return found;
    return FindResourceExW(module, kPictureResourceType, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

// The system's imaging component, with COM on this thread for as long as this lives unless the
// thread has it already (in whatever model: the component works in either).
class PictureDecoder {
public:
    PictureDecoder()
        : uninitialize_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory_))))
            factory_.Reset();
    }
    ~PictureDecoder() {
        factory_.Reset();
        if (uninitialize_) CoUninitialize();
    }
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // A 24-bit top-down DIB section, or null when the bytes are no picture.
    HBITMAP Decode(const void* bytes, DWORD size) const;

private:
    bool uninitialize_;
    ComPtr<IWICImagingFactory> factory_;
};

HBITMAP PictureDecoder::Decode(const void* bytes, DWORD size) const {
    if (!factory_) return nullptr;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    // The stream only reads: the resource's memory stays as it is.
    if (FAILED(factory_->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), size)) ||
        FAILED(factory_->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory_->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return nullptr;
    }
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) return nullptr;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, as the decoder gives the rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!picture) return nullptr;
    const UINT stride = (width * 3 + 3) & ~3u;  // a DIB's rows are whole DWORDs
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) {
        DeleteObject(picture);
        return nullptr;
    }
    return picture;
}

HBITMAP DecodeWith(const PictureDecoder& decoder, HMODULE module, const wchar_t* name, Language language) {
    HRSRC found = FindPicture(module, name, language);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) throw Exception(Text(TextId::ResourceNotFound, {Narrow(name)}));
    HBITMAP picture = decoder.Decode(bytes, SizeofResource(module, found));
    if (!picture) throw Exception(Text(TextId::PictureNotValid, {Narrow(name)}));
    return picture;
}

}  // namespace

HBITMAP DecodeResourcePicture(HMODULE module, const wchar_t* name, Language language) {
    const PictureDecoder decoder;
    return DecodeWith(decoder, module, name, language);
}

// Kept for the life of the process, as the brushes are: the system frees them with it. So is the
// imaging component (and with it COM on the window thread, in the model the shell's dialogs want):
// made anew for each picture, it would be loaded anew each time, which costs more than decoding.
HBITMAP ProgramPicture(const wchar_t* name) {
    static std::map<std::wstring, HBITMAP> decoded;
    if (auto it = decoded.find(name); it != decoded.end()) return it->second;
    static const PictureDecoder& decoder = *new PictureDecoder;
    HBITMAP picture = DecodeWith(decoder, ProgramInstance(), name, ProgramLanguage());
    decoded.emplace(name, picture);
    return picture;
}

}  // namespace zorvel::forms
