#include "tests/windows/resources/ResourceModule_win.h"

#include <cstdlib>

namespace zorvel::test {
namespace {

std::wstring RequestedPath() {
    const wchar_t* path = _wgetenv(L"ZORVEL_RESOURCE_MODULE");
    if (!path || !*path) return {};
    std::wstring result = path;
    // ctest hands over the path as the Linux build tree spells it; under Wine that root is Z:.
    if (result.front() == L'/') result = L"Z:" + result;
    return result;
}

}  // namespace

std::wstring ModuleUnderTestPath() {
    static const std::wstring path = [] {
        std::wstring requested = RequestedPath();
        if (!requested.empty()) return requested;
        wchar_t own[MAX_PATH];
        DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
        return std::wstring(own, length);
    }();
    return path;
}

HMODULE ModuleUnderTest() {
    static const HMODULE module = RequestedPath().empty()
        ? GetModuleHandleW(nullptr)
        : LoadLibraryExW(ModuleUnderTestPath().c_str(), nullptr,
                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    return module;
}

std::span<const uint8_t> ResourceBytes(const wchar_t* type, const wchar_t* name) {
    HMODULE module = ModuleUnderTest();
    HRSRC info = module ? FindResourceW(module, name, type) : nullptr;
    HGLOBAL loaded = info ? LoadResource(module, info) : nullptr;
    if (!loaded) return {};
    return {static_cast<const uint8_t*>(LockResource(loaded)), SizeofResource(module, info)};
}

}  // namespace zorvel::test
