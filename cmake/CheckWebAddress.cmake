# Stops the configuration unless the variable holds an absolute http or https
# address: a host, an optional port and an optional path, with nothing in it
# that could end the string literal it is written into.
function(tallyvane_check_web_address variable)
    set(address "${${variable}}")
    if(NOT address MATCHES "^https?://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?(/[A-Za-z0-9._~!$&'()*+,;=:@%/?-]*)?$")
        message(FATAL_ERROR
            "${variable} must be an absolute http or https address, such as "
            "https://example.org/, but is \"${address}\".")
    endif()
endfunction()
