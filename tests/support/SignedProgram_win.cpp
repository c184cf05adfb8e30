#include "tests/support/SignedProgram_win.h"

#include <windows.h>
#include <wincrypt.h>

#include <optional>
#include <stdexcept>

#include "core/Utf16.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/UnixCommand_win.h"

namespace zorvel::testing {
namespace {

std::string SessionFolder() {
    wchar_t value[4096] = {};
    const DWORD length = GetEnvironmentVariableW(L"ZORVEL_TEST_SESSION", value, 4096);
    if (length == 0 || length >= 4096) throw std::runtime_error("ZORVEL_TEST_SESSION is not set");
    return Narrow(value);
}

void TrustRoot(const std::string& der) {
    const HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    if (!store) throw std::runtime_error("the machine's trusted roots cannot be opened");
    const BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                                        static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING,
                                                        nullptr);
    CertCloseStore(store, 0);
    if (!added) throw std::runtime_error("the test root was not added: " + std::to_string(GetLastError()));
}

}  // namespace

const SignedProgram& SignedTestProgram(const std::string& unixProgram) {
    static std::optional<SignedProgram> made;
    if (made) return *made;
    const std::string folder = SessionFolder() + "/signing-" + std::to_string(GetCurrentProcessId());
    const std::string publisher = "Zorvel Test Publisher";
    RunUnixCommand(
        "set -e; rm -rf '" + folder + "'; mkdir -p '" + folder + "'; cd '" + folder + "'; "
        "printf 'basicConstraints=CA:FALSE\\nkeyUsage=digitalSignature\\nextendedKeyUsage=codeSigning\\n' > signer.ext; "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout root.key -out root.pem -days 3650 -subj '/CN=Zorvel Test Root' "
        "-addext 'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign,cRLSign' 2>/dev/null; "
        "openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj '/CN=" + publisher + "' 2>/dev/null; "
        "openssl x509 -req -in signer.csr -CA root.pem -CAkey root.key -CAcreateserial -out signer.pem -days 3650 "
        "-extfile signer.ext 2>/dev/null; "
        "openssl x509 -in root.pem -outform DER -out root.der; "
        "osslsigncode sign -certs signer.pem -key signer.key -n 'Zorvel test' -in '" + unixProgram +
        "' -out signed.exe >/dev/null");
    TrustRoot(ReadFileBytes(WinePathOfUnixPath(folder + "/root.der")));
    made = SignedProgram{Narrow(WinePathOfUnixPath(folder + "/signed.exe")), publisher};
    return *made;
}

}  // namespace zorvel::testing
