#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tallyvane {

// Why a field could not be used, as scripts are told it.
enum class CalculationErrorCode { NotANumber, OutOfRange, UnknownVocation };

// Raised by the conversions when a field cannot be used: text that is not a
// number, a value outside the 32-bit range, an overflowing sum. Calculate
// catches it in one place and turns it into the general error message, with
// the code and, where the failing field is known, its name.
class CalculationError : public std::runtime_error {
public:
    explicit CalculationError(const std::string& what,
                              CalculationErrorCode code = CalculationErrorCode::OutOfRange,
                              std::string_view field = {})
        : std::runtime_error(what), m_code(code), m_field(field) {}

    CalculationErrorCode code() const { return m_code; }
    // A request field's name ("expEnd"), empty when it is not known.
    std::string_view field() const { return m_field; }

private:
    CalculationErrorCode m_code;
    std::string_view m_field;
};

} // namespace tallyvane
