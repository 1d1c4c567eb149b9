# What the formulas' arithmetic can rely on in this build, found by
# compiling and running small probes with the build's own flags.
#
# Contraction: a compiler that fuses a product and a sum into one
# multiply-add rounds once where the formulas round twice, and changes
# figures. The formulas pass every such product through Rounded(), so a
# build that contracts is fine as long as Rounded() holds: the first probe
# checks exactly that, and configuring stops only where it fails. The
# second says whether the build fuses (or, on x87, keeps products wider)
# at all; TALLYVANE_EXPECT_CONTRACTION requires it, so that the build meant
# to prove the immunity cannot quietly stop contracting.
#
# Wider evaluation: where doubles are evaluated in a wider format
# (FLT_EVAL_METHOD != 0, the x87 unit), the double-double fast paths do not
# hold and powers come from exact arithmetic alone; said here, as that
# build is much slower.
include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)

option(TALLYVANE_EXPECT_CONTRACTION "Stop unless this build fuses multiply-adds" OFF)

function(tallyvane_power_checks)
    set(CMAKE_REQUIRED_INCLUDES ${PROJECT_SOURCE_DIR})
    set(CMAKE_REQUIRED_QUIET ON)
    # As optimised as the build: contraction happens in the optimiser.
    get_directory_property(options COMPILE_OPTIONS)
    list(JOIN options " " options)
    set(CMAKE_REQUIRED_FLAGS "-O2 ${options}")
    # Probed again whenever the flags or Rounded() change.
    file(MD5 ${PROJECT_SOURCE_DIR}/calculator/power/rounded.h rounded_hash)
    string(MD5 key "${CMAKE_CXX_COMPILER} ${CMAKE_CXX_FLAGS} ${CMAKE_REQUIRED_FLAGS} ${rounded_hash}")

    check_cxx_source_compiles([=[
#include <cfloat>
static_assert(FLT_EVAL_METHOD == 0);
int main() {}
]=] TALLYVANE_DOUBLES_EVALUATED_AS_DOUBLES_${key})
    if(TALLYVANE_DOUBLES_EVALUATED_AS_DOUBLES_${key})
        message(STATUS "Powers: double-double fast paths, every operation rounds to double")
    else()
        message(STATUS "Powers: exact arithmetic only, as doubles are evaluated wider here "
                       "(FLT_EVAL_METHOD is not 0)")
    endif()

    if(CMAKE_CROSSCOMPILING)
        message(STATUS "Contraction: not probed when cross-compiling")
        return()
    endif()
    # 1 + 2^-30 times 1 - 2^-30 is 1 - 2^-60, which rounds to 1; a fused
    # multiply-add (or an 80-bit register) keeps the -2^-60.
    set(probe [=[
#include "calculator/power/rounded.h"
volatile double a = 1.0 + 0x1p-30, b = 1.0 - 0x1p-30, c = -1.0;
int main() { return EXPRESSION == 0.0 ? 0 : 1; }
]=])
    string(REPLACE "EXPRESSION" "(tallyvane::Rounded(a * b) + c)" rounded "${probe}")
    check_cxx_source_runs("${rounded}" TALLYVANE_ROUNDED_HOLDS_${key})
    if(NOT TALLYVANE_ROUNDED_HOLDS_${key})
        message(FATAL_ERROR "This compiler fuses or widens products even through Rounded(), "
            "so the figures would change. Build with -ffp-contract=off.")
    endif()
    string(REPLACE "EXPRESSION" "(a * b + c)" plain "${probe}")
    check_cxx_source_runs("${plain}" TALLYVANE_PRODUCTS_ROUNDED_${key})
    if(TALLYVANE_PRODUCTS_ROUNDED_${key})
        message(STATUS "Contraction: none")
    else()
        message(STATUS "Contraction: products meet sums unrounded here; the formulas round them")
    endif()
    if(TALLYVANE_EXPECT_CONTRACTION AND TALLYVANE_PRODUCTS_ROUNDED_${key})
        message(FATAL_ERROR "TALLYVANE_EXPECT_CONTRACTION is set, but this build does not contract")
    endif()
endfunction()
tallyvane_power_checks()
