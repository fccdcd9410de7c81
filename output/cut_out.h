#pragma once

// Cuts the selection rectangle out of 画板's kept image onto 画板_副, which
// then holds exactly the picture to save or copy. Shared by both.
void CutOutSelection();
