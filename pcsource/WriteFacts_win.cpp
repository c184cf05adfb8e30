#include <windows.h>
#include <aclapi.h>

#include <memory>
#include <vector>

#include "core/LongPath_win.h"
#include "pcsource/PcFiles_win.h"

namespace zorvel::pcsource {
namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};

// The rights the current user's own token grants on an object described by `descriptor`; an
// identification token, since the check asks what the user may do, not what this process holds.
std::optional<ACCESS_MASK> GrantedToUser(PSECURITY_DESCRIPTOR descriptor, HANDLE token) {
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    ACCESS_MASK granted = 0;
    BOOL allowed = FALSE;
    if (!AccessCheck(descriptor, token, MAXIMUM_ALLOWED, &mapping, &privileges, &privilegesSize, &granted, &allowed))
        return std::nullopt;
    return allowed ? granted : 0;
}

struct Security {
    std::unique_ptr<void, LocalFreer> descriptor;
    PSID owner = nullptr;
};

std::optional<Security> SecurityOf(const std::wstring& path) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                              OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                                  DACL_SECURITY_INFORMATION,
                                              &owner, nullptr, nullptr, nullptr, &descriptor);
    if (error != ERROR_SUCCESS || !descriptor) return std::nullopt;
    return Security{std::unique_ptr<void, LocalFreer>(descriptor), owner};
}

}  // namespace

std::optional<PcFiles::WriteFacts> Win32PcFiles::WriteFactsOf(const std::string& path) {
    HANDLE processToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &processToken)) return std::nullopt;
    const Handle ownToken(processToken);
    HANDLE identification = nullptr;
    if (!DuplicateToken(processToken, SecurityIdentification, &identification)) return std::nullopt;
    const Handle token(identification);
    DWORD userBytes = 0;
    GetTokenInformation(processToken, TokenUser, nullptr, 0, &userBytes);
    std::vector<BYTE> user(userBytes);
    if (userBytes == 0 || !GetTokenInformation(processToken, TokenUser, user.data(), userBytes, &userBytes))
        return std::nullopt;
    const PSID userSid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;

    const std::wstring file = ExtendedPath(path);
    const std::optional<Security> fileSecurity = SecurityOf(file);
    if (!fileSecurity) return std::nullopt;
    WriteFacts facts;
    facts.owner = !fileSecurity->owner                  ? WriteFacts::Owner::None
                  : EqualSid(fileSecurity->owner, userSid) ? WriteFacts::Owner::ThisUser
                                                           : WriteFacts::Owner::Other;
    const std::optional<ACCESS_MASK> onFile = GrantedToUser(fileSecurity->descriptor.get(), token.get());
    if (!onFile) return std::nullopt;
    facts.userMayChange = (*onFile & (FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | DELETE)) != 0;

    const size_t slash = file.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash + 1 >= file.size()) return facts;
    std::wstring folder = file.substr(0, slash);
    if (folder.ends_with(L':')) folder += L'\\';  // a drive's root is named with its backslash
    const std::optional<Security> folderSecurity = SecurityOf(folder);
    if (!folderSecurity) return std::nullopt;
    const std::optional<ACCESS_MASK> onFolder = GrantedToUser(folderSecurity->descriptor.get(), token.get());
    if (!onFolder) return std::nullopt;
    facts.userMayReplace = (*onFolder & FILE_DELETE_CHILD) != 0;
    return facts;
}

}  // namespace zorvel::pcsource
