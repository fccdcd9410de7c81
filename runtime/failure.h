#pragma once
// Failures of the runtime itself. They are reported in a message box and end
// the process with exit code -1; nothing of the program runs after them.
#include <cstddef>
#include <string>

namespace rt {

enum class Failure {
  TemplateData,  // the window templates cannot be read
  StartWindow,   // the start window cannot be built
  Memory,        // memory for a text, a byte sequence or a record cannot be had
  UnitAccess,    // a window that is not loaded, or a unit missing or of another kind
  Count          // not a failure: how many there are, for the table of their texts
};

constexpr int kFailureExitCode = -1;

// "运行时出错!\r\n\r\n错误信息：<message>\r\n"
std::wstring FailureText(Failure failure, std::size_t bytes = 0);

[[noreturn]] void FailRuntime(Failure failure, std::size_t bytes = 0);

}  // namespace rt
