#pragma once

#include <string_view>

namespace tallyvane {

// The kinds of control whose text the layout has to make room for.
enum class ControlKind { Frame, Label, Option, Button, List, Box };

// A control with a text as its window's form gives it: its size in the
// form's pixels and its caption, or a box's initial text.
struct FormControl {
    std::string_view form;
    ControlKind kind;
    std::string_view name;
    int width = 0;
    int height = 0;
    std::string_view text;
    bool readOnly = false;
};

} // namespace tallyvane
