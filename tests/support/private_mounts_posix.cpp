#include "support/private_mounts.hpp"
#include "support/run_program.hpp"

namespace orvane::testing {

bool private_mounts_work() {
  static const bool work = run_program({"/usr/bin/unshare", "--map-root-user", "--mount", "/bin/true"}, {}).status == 0;
  return work;
}

std::vector<std::string> with_system_file(std::string_view system_file, const std::filesystem::path& stand_in,
                                          const std::vector<std::string>& command) {
  // The paths travel as arguments of the fixed script, never inside its text.
  std::vector<std::string> wrapped{"/usr/bin/unshare",
                                   "--map-root-user",
                                   "--mount",
                                   "/bin/sh",
                                   "-c",
                                   "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"",
                                   "sh",
                                   stand_in.string(),
                                   std::string(system_file)};
  wrapped.insert(wrapped.end(), command.begin(), command.end());
  return wrapped;
}

}  // namespace orvane::testing
