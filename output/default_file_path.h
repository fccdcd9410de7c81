#pragma once
#include <string>

// The desktop folder, the local date and time now in Chinese notation, ".jpg".
std::wstring MakeDefaultFilePath();
