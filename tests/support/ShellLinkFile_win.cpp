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
    Released<IPersistFile> file;
    Check(link->QueryInterface(IID_IPersistFile, file.Out()), "QueryInterface(IPersistFile)");
    const std::wstring path = Widen(linkPath);
    Check(file->Save(path.c_str(), TRUE), "IPersistFile::Save");
    const std::string bytes = ReadFileBytes(path);
    if (bytes.empty()) throw Exception("cannot read the shortcut " + linkPath);
    return bytes;
}

}  // namespace zorvel::testing
