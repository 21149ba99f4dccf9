// The signature check of Win32SystemInfo: WinVerifyTrust on the file's own Authenticode
// signature, then on the system's catalogs for a file signed through one (most of Windows'
// own files). Revocation is not looked up on the network: a listing of a few hundred files
// must not wait on certificate servers.
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_system_info.h"
#include "platform/win32/windows_api.h"

// After windows.h, and each after the one it builds on.
#include <wincrypt.h>
// clang-format off
#include <wintrust.h>
#include <softpub.h>
#include <mscat.h>
// clang-format on

#include <vector>

namespace sentrel::win32 {
namespace {

// Gives the display name of the first signer's first certificate, or empty when the provider data,
// signer or certificate is missing or the name cannot be converted without loss.
std::string SignerOf(HANDLE state) {
  CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(state);
  if (!provider) return {};
  CRYPT_PROVIDER_SGNR* signer = ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
  if (!signer) return {};
  CRYPT_PROVIDER_CERT* certificate = ::WTHelperGetProvCertFromChain(signer, 0);
  if (!certificate || !certificate->pCert) return {};
  wchar_t name[512] = {};
  const DWORD length = ::CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name,
                                            static_cast<DWORD>(std::size(name)));
  // The length counts the terminating NUL, so 1 means an empty name.
  if (length <= 1) return {};
  return AnsiFromWide(std::wstring(name, length - 1)).value_or(std::string());
}

struct Verdict {
  LONG status = TRUST_E_NOSIGNATURE;
  std::string signer;
};

// One WinVerifyTrust round: verify, read the signer, release the state.
Verdict Verify(WINTRUST_DATA& data) {
  // Sets the policy fields that every round shares, so callers fill only the union choice and its
  // member.
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL | WTD_REVOCATION_CHECK_NONE;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  Verdict verdict;
  verdict.status = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  // Read before the close below releases the state. It is also read for failing statuses, so an
  // untrusted file still names its signer.
  if (data.hWVTStateData) verdict.signer = SignerOf(data.hWVTStateData);
  // The second call frees the state that the verify step allocated.
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return verdict;
}

// Statuses meaning no readable embedded signature; only these send the check on to the catalogs.
bool NoSignature(LONG status) {
  return status == TRUST_E_NOSIGNATURE || status == TRUST_E_SUBJECT_FORM_UNKNOWN || status == TRUST_E_PROVIDER_UNKNOWN;
}

// Success is trusted with its signer; no signature is unsigned and never catalog-marked; a
// Win32-facility status or a read error gives the default FileSignature; anything else is
// untrusted.
FileSignature Judge(const Verdict& verdict, bool catalog) {
  if (verdict.status == ERROR_SUCCESS) return {SignatureState::kTrusted, verdict.signer, catalog};
  if (NoSignature(verdict.status)) return {SignatureState::kUnsigned, {}, false};
  // The file could not be opened or read: nothing is known of its signature.
  if (HRESULT_FACILITY(verdict.status) == FACILITY_WIN32 || verdict.status == ERROR_ACCESS_DENIED ||
      verdict.status == ERROR_SHARING_VIOLATION || verdict.status == CRYPT_E_FILE_ERROR)
    return {};
  return {SignatureState::kUntrusted, verdict.signer, catalog};
}

class CatalogAdmin {
 public:
  CatalogAdmin() {
    if (!::CryptCATAdminAcquireContext(&admin_, nullptr, 0)) admin_ = nullptr;
  }
  ~CatalogAdmin() {
    if (admin_) ::CryptCATAdminReleaseContext(admin_, 0);
  }
  CatalogAdmin(const CatalogAdmin&) = delete;
  CatalogAdmin& operator=(const CatalogAdmin&) = delete;
  HCATADMIN Get() const { return admin_; }

 private:
  HCATADMIN admin_ = nullptr;
};

// Hashes the file, finds a catalog that lists the hash, and verifies the file as a member of it.
// The first hash call only asks for the size.
FileSignature CheckCatalog(const std::wstring& path) {
  CatalogAdmin admin;
  if (!admin.Get()) return {};
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  // A hash that no catalog lists leaves the file unsigned, while a missing context or an unopened
  // file gives the default.
  FileSignature result{SignatureState::kUnsigned, {}, false};
  DWORD size = 0;
  ::CryptCATAdminCalcHashFromFileHandle(file, &size, nullptr, 0);
  std::vector<BYTE> hash(size);
  if (size > 0 && size <= 64 && ::CryptCATAdminCalcHashFromFileHandle(file, &size, hash.data(), 0)) {
    HCATINFO info = ::CryptCATAdminEnumCatalogFromHash(admin.Get(), hash.data(), size, 0, nullptr);
    if (info) {
      CATALOG_INFO catalogInfo = {};
      catalogInfo.cbStruct = sizeof catalogInfo;
      if (::CryptCATCatalogInfoFromContext(info, &catalogInfo, 0)) {
        // The member tag is the hash in uppercase hex, high nibble first, so the bytes 0x0A 0xF3
        // give "0AF3".
        static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
        std::wstring tag;
        for (BYTE byte : hash) {
          tag.push_back(kHex[byte >> 4]);
          tag.push_back(kHex[byte & 15]);
        }
        WINTRUST_CATALOG_INFO catalog = {};
        catalog.cbStruct = sizeof catalog;
        catalog.pcwszCatalogFilePath = catalogInfo.wszCatalogFile;
        catalog.pcwszMemberFilePath = path.c_str();
        catalog.pcwszMemberTag = tag.c_str();
        catalog.pbCalculatedFileHash = hash.data();
        catalog.cbCalculatedFileHash = size;
        catalog.hMemberFile = file;
        WINTRUST_DATA data = {};
        data.dwUnionChoice = WTD_CHOICE_CATALOG;
        data.pCatalog = &catalog;
        result = Judge(Verify(data), true);
      }
      ::CryptCATAdminReleaseCatalogContext(admin.Get(), info, 0);
    }
  }
  ::CloseHandle(file);
  return result;
}

}  // namespace

// The embedded signature is checked first. Only a no-signature status falls through to the
// catalogs, so a broken embedded signature is judged without a catalog lookup.
FileSignature Win32SystemInfo::CheckFileSignature(const std::string& path) {
  const std::wstring wide = WideFromAnsi(path);
  if (wide.empty()) return {};
  WINTRUST_FILE_INFO fileInfo = {};
  fileInfo.cbStruct = sizeof fileInfo;
  fileInfo.pcwszFilePath = wide.c_str();
  WINTRUST_DATA data = {};
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &fileInfo;
  const Verdict embedded = Verify(data);
  if (!NoSignature(embedded.status)) return Judge(embedded, false);
  return CheckCatalog(wide);
}

}  // namespace sentrel::win32
