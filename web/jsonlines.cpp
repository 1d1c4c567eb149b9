// The web edition's calculation as a native program: one request object a
// line on standard input, its outcome a line on standard output. The tests
// hold the WebAssembly build against it.
#include "webcalculation.h"

#include <iostream>
#include <string>

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::cout << tallyvane::CalculateJson(line) << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
