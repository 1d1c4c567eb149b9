// The web edition's entry point as a native program: one request object a
// line on standard input, its answer a line on standard output, each line
// answered alone as the page's calls are. The tests hold the WebAssembly
// build against it.
#include "calculator/json/requestjson.h"

#include <iostream>
#include <string>

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::cout << tallyvane::AnswerJson(line) << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
