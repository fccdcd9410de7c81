#include "runtime/failure.h"

#include <windows.h>

#include <cwchar>
#include <iterator>

namespace rt {
namespace {

// One text per failure, in the order of Failure; %zu stands for the number of bytes.
constexpr const wchar_t* kMessages[] = {
    /* TemplateData */ L"载入窗口模板数据段出错!",
    /* StartWindow */ L"载入启动窗口失败",
    /* Memory */ L"分配 %zu 字节内存失败!",
    /* UnitAccess */ L"访问窗口单元出错!",
};
static_assert(std::size(kMessages) == static_cast<std::size_t>(Failure::Count),
              "one text per failure");

constexpr const wchar_t* kTitle = L"错误";
constexpr const wchar_t* kLead = L"运行时出错!\r\n\r\n错误信息：";

// Formats into a fixed buffer: the memory failure must not need memory.
void Format(wchar_t (&out)[256], Failure failure, std::size_t bytes) {
  const wchar_t* message = kMessages[static_cast<int>(failure)];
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
  MessageBoxW(nullptr, text, kTitle, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(static_cast<UINT>(kFailureExitCode));
}

}  // namespace rt
