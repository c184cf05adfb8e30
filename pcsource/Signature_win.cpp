#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "core/LongPath_win.h"
#include "core/Texts.h"
#include "core/Utf16.h"
#include "pcsource/PcFiles_win.h"

namespace zorvel::pcsource {
namespace {

std::string SignerName(HANDLE state) {
    CRYPT_PROVIDER_DATA* const provider = WTHelperProvDataFromStateData(state);
    CRYPT_PROVIDER_SGNR* const signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* const certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (!certificate || !certificate->pCert) return {};
    const DWORD length = CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (length <= 1) return {};
    std::wstring name(length, L'\0');
    CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length);
    name.resize(length - 1);
    return Narrow(name);
}

}  // namespace

// The generic Authenticode check, as the shell makes it, without a window and without asking the
// network whether a certificate was revoked: a file the user waits on is judged from what the PC
// already holds.
std::optional<std::string> Win32PcFiles::TrustedPublisher(const std::string& path) {
    const std::wstring wide = ExtendedPath(path);
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = wide.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL | WTD_REVOCATION_CHECK_NONE;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    std::optional<std::string> publisher;
    if (status == ERROR_SUCCESS) {
        publisher = SignerName(data.hWVTStateData);
        if (publisher->empty()) publisher = Text(TextId::PublisherWithoutName);
    }
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return publisher;
}

}  // namespace zorvel::pcsource
