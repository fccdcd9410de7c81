#include "runtime/failure.h"

#include <windows.h>

#include <cwchar>

namespace rt {
namespace {

#define RT_FAILURE_MESSAGE(name, message) message,
// Expanded from the same list as Failure, so an enumerator's value is its message's index.
constexpr const wchar_t* kMessages[] = {RT_FAILURES(RT_FAILURE_MESSAGE)};
#undef RT_FAILURE_MESSAGE

constexpr const wchar_t* kTitle = L"错误";
constexpr const wchar_t* kLead = L"运行时出错!\r\n\r\n错误信息：";

// Formats into a fixed buffer: the memory failure must not need memory.
void Format(wchar_t (&out)[256], Failure failure, std::size_t bytes) {
  const wchar_t* message = kMessages[static_cast<int>(failure)];
  wchar_t detail[128];
  // Messages without %zu ignore the extra argument.
  std::swprintf(detail, 128, message, bytes);
  std::swprintf(out, 256, L"%ls%ls\r\n", kLead, detail);
}

}  // namespace

std::wstring FailureText(Failure failure, std::size_t bytes) {
  wchar_t text[256];
  Format(text, failure, bytes);
  return text;
}

void FailRuntime(Failure failure, std::size_t bytes) {
  wchar_t text[256];
  Format(text, failure, bytes);
  // Above every window, the always-on-top capture window included, and in
  // front with the keys: the program's own windows are disabled meanwhile.
  MessageBoxW(nullptr, text, kTitle,
              MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST | MB_SETFOREGROUND);
  ExitProcess(static_cast<UINT>(kFailureExitCode));
}

}  // namespace rt
