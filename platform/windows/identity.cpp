// Which file a path or handle stands for: its volume serial number and
// file index.
#include <windows.h>

#include "platform/host.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

std::optional<host::FileIdentity> identityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
  const std::uint64_t index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  return host::FileIdentity{information.dwVolumeSerialNumber, index};
}

}  // namespace

std::optional<host::FileIdentity> host::identityOfPath(std::string_view hostPath) {
  // No access asked: only the file's information is read, links followed;
  // backup semantics let a directory be opened too.
  const HANDLE file =
      CreateFileW(windows::wideFromUtf8(hostPath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = identityOfHandle(file);
  CloseHandle(file);
  return identity;
}

std::optional<host::FileIdentity> host::identityOfFile(FileHandle handle) {
  return identityOfHandle(reinterpret_cast<HANDLE>(handle));
}

std::optional<host::FileIdentity> host::standardOutputFileIdentity() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE || GetFileType(output) != FILE_TYPE_DISK) return std::nullopt;
  return identityOfHandle(output);
}

}  // namespace platform
