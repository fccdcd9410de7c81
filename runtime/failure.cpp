#include "runtime/failure.h"

#include <windows.h>

#include <cwchar>

namespace rt {
namespace {

struct FailureMessage {
  Failure failure;
  const wchar_t* text;  // %zu stands for the number of bytes
};

constexpr FailureMessage kMessages[] = {
    {Failure::TemplateData, L"载入窗口模板数据段出错!"},
    {Failure::StartWindow, L"载入启动窗口失败"},
    {Failure::Memory, L"分配 %zu 字节内存失败!"},
};

constexpr const wchar_t* kTitle = L"错误";
constexpr const wchar_t* kLead = L"运行时出错!\r\n\r\n错误信息：";

// Formats into a fixed buffer: the memory failure must not need memory.
void Format(wchar_t (&out)[256], Failure failure, std::size_t bytes) {
  const wchar_t* message = L"";
  for (const FailureMessage& m : kMessages) {
    if (m.failure == failure) message = m.text;
  }
  wchar_t detail[128];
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
  // A quit request left by a window torn down on the way here would close
  // the box at once; the box must wait for the user.
  MSG quit;
  PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  MessageBoxW(nullptr, text, kTitle, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(static_cast<UINT>(kFailureExitCode));
}

}  // namespace rt
