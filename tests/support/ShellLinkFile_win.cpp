#include "tests/support/ShellLinkFile_win.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>

#include "core/Exception.h"
#include "core/Utf16.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::testing {
namespace {

void Check(HRESULT result, const char* what) {
    if (FAILED(result)) {
        char text[96];
        std::snprintf(text, sizeof text, "%s failed: 0x%08lX", what, static_cast<unsigned long>(result));
        throw Exception(text);
    }
}

// COM for one call; the thread may have it already.
class ComScope {
public:
    ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (initialised_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialised_;
};

template <typename T>
class Released {
public:
    Released() = default;
    ~Released() {
        if (p_) p_->Release();
    }
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
    void** Out() { return reinterpret_cast<void**>(&p_); }
    T** Typed() { return &p_; }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }

private:
    T* p_ = nullptr;
};

}  // namespace

std::string MakeShellLink(const ShellLinkFields& fields, const std::string& linkPath) {
    const ComScope com;
    Released<IShellLinkW> link;
    Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.Out()),
          "CoCreateInstance(ShellLink)");
    Check(link->SetPath(Widen(fields.target).c_str()), "IShellLink::SetPath");
    if (!fields.arguments.empty()) Check(link->SetArguments(Widen(fields.arguments).c_str()), "IShellLink::SetArguments");
    if (!fields.workingDir.empty())
        Check(link->SetWorkingDirectory(Widen(fields.workingDir).c_str()), "IShellLink::SetWorkingDirectory");
    // The link's bytes are made in memory and then written, never read back from the drive: a
    // running program that watches the drive may take the shortcut the moment it appears.
    Released<IPersistStream> persist;
    Check(link->QueryInterface(IID_IPersistStream, persist.Out()), "QueryInterface(IPersistStream)");
    Released<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Typed()), "CreateStreamOnHGlobal");
    Check(persist->Save(stream.Get(), TRUE), "IPersistStream::Save");
    HGLOBAL memory = nullptr;
    Check(GetHGlobalFromStream(stream.Get(), &memory), "GetHGlobalFromStream");
    ULARGE_INTEGER size{};
    Check(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &size), "IStream::Seek");
    const void* data = GlobalLock(memory);
    if (!data || size.QuadPart == 0) throw Exception("cannot make the shortcut " + linkPath);
    const std::string bytes(static_cast<const char*>(data), static_cast<size_t>(size.QuadPart));
    GlobalUnlock(memory);
    WriteFileBytes(Widen(linkPath), bytes);
    return bytes;
}

}  // namespace zorvel::testing
