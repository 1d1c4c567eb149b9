#pragma once

namespace tallyvane {

// The steps from the program's start to the start-up window's first
// picture, each marked where it ends, so that the start-up benchmark can
// tell which step a regression came from. The program itself sets no
// recorder: a mark then costs one test of a pointer.
using StartMarkRecorder = void (*)(const char* step);
void SetStartMarkRecorder(StartMarkRecorder recorder);
void MarkStartStep(const char* step);

} // namespace tallyvane
