#pragma once
// Failures of the runtime itself. They are reported in a message box and end
// the process with exit code -1; nothing of the program runs after them.
#include <cstddef>
#include <string>

namespace rt {

// Every failure with its message, once; %zu stands for the number of bytes.
#define RT_FAILURES(X)                                                                   \
  X(TemplateData, L"载入窗口模板数据段出错!") /* the window templates cannot be read */   \
  X(StartWindow, L"载入启动窗口失败")         /* the start window cannot be built */      \
  X(Memory, L"分配 %zu 字节内存失败!")        /* memory for a text or bytes */           \
  X(UnitAccess, L"访问窗口单元出错!")         /* a window not loaded, a unit missing */  \
  X(Snapshot, L"截取屏幕画面失败!")           /* the screen's picture cannot be taken */

#define RT_FAILURE_ENUMERATOR(name, message) name,
enum class Failure { RT_FAILURES(RT_FAILURE_ENUMERATOR) };
#undef RT_FAILURE_ENUMERATOR

constexpr int kFailureExitCode = -1;

// "运行时出错!\r\n\r\n错误信息：<message>\r\n"
std::wstring FailureText(Failure failure, std::size_t bytes = 0);

[[noreturn]] void FailRuntime(Failure failure, std::size_t bytes = 0);

}  // namespace rt
