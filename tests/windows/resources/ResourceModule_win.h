#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

namespace zorvel::test {

// The executable whose resources are checked: the one named by ZORVEL_RESOURCE_MODULE (so the
// same checks can run against the program itself), else this test program, which links them.
HMODULE ModuleUnderTest();
std::wstring ModuleUnderTestPath();

// The raw bytes of one resource, empty when it is missing.
std::span<const uint8_t> ResourceBytes(const wchar_t* type, const wchar_t* name);

}  // namespace zorvel::test
