// Runs one executable search, for timing the search against other tools from the shell:
//   find_executable_bench FOLDER NAME [EXTENSION]
// Prints the path found; the exit status is 0 when something was found, 1 otherwise.
#include <cstdio>

#include "platform/launcher.hpp"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fputs("usage: find_executable_bench FOLDER NAME [EXTENSION]\n", stderr);
    return 2;
  }
  const auto found = orvane::find_executable(argv[1], argv[2], argc == 4 ? argv[3] : "");
  if (!found) return 1;
  std::printf("%s\n", found->c_str());
  return 0;
}
