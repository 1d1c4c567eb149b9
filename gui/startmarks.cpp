/*
 * Passes each step's name to the recorder set last; with none set, marks do nothing.
 */
#include "startmarks.h"

namespace tallyvane {
namespace {

StartMarkRecorder recorder = nullptr;

} // namespace

void SetStartMarkRecorder(StartMarkRecorder newRecorder) {
    recorder = newRecorder;
}

void MarkStartStep(const char* step) {
    if (recorder) {
        recorder(step);
    }
}

} // namespace tallyvane
