// Dropping a pending file, the same on every system: only closing and removing it differ.
#include <utility>

#include "platform/files.hpp"

namespace orvane {

PendingFile::PendingFile(PendingFile&& other) noexcept
    : handle(std::exchange(other.handle, -1)),
      path(std::exchange(other.path, {})),
      destination(std::move(other.destination)),
      committed(other.committed) {}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    close_and_remove(*this);
    handle = std::exchange(other.handle, -1);
    path = std::exchange(other.path, {});
    destination = std::move(other.destination);
    committed = other.committed;
  }
  return *this;
}

PendingFile::~PendingFile() { close_and_remove(*this); }

}  // namespace orvane
