// The executable search on POSIX systems. A search that finds nothing lists whole trees, so the
// walk stays close to the system: folders are opened relative to their parent, the entry type
// comes from the listing, and only links and entries of unknown type cost a stat.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <span>
#include <unordered_set>
#include <vector>

#include "platform/interruption.hpp"
#include "platform/launcher.hpp"

namespace orvane {
namespace {

struct FolderId {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FolderId&, const FolderId&) = default;
};

struct FolderIdHash {
  std::size_t operator()(const FolderId& id) const noexcept {
    return std::hash<ino_t>{}(id.inode) ^ (std::hash<dev_t>{}(id.device) * 0x9E3779B97F4A7C15ULL);
  }
};

// The entries of one open folder, with the type the listing gives for each.
class FolderEntries {
 public:
  // Takes the descriptor; `buffer` is lent for the reading and must outlive this object.
  FolderEntries(int descriptor, std::span<char> buffer);
  ~FolderEntries();
  FolderEntries(const FolderEntries&) = delete;
  FolderEntries& operator=(const FolderEntries&) = delete;

  int descriptor() const { return descriptor_; }
  // False at the end, and when the listing breaks off: both end the folder without a match.
  bool next(const char*& name, unsigned char& type);

 private:
  int descriptor_;
#if defined(__linux__)
  // Read straight from the kernel in large batches: fdopendir would stat and fcntl every folder
  // once more and allocate a buffer for each.
  std::span<char> buffer_;
  std::size_t filled_ = 0;
  std::size_t offset_ = 0;
#else
  DIR* listing_ = nullptr;
#endif
};

#if defined(__linux__)
FolderEntries::FolderEntries(int descriptor, std::span<char> buffer) : descriptor_(descriptor), buffer_(buffer) {}

FolderEntries::~FolderEntries() { ::close(descriptor_); }

bool FolderEntries::next(const char*& name, unsigned char& type) {
  if (offset_ >= filled_) {
    const ssize_t read = ::getdents64(descriptor_, buffer_.data(), buffer_.size());
    if (read <= 0) return false;
    filled_ = static_cast<std::size_t>(read);
    offset_ = 0;
  }
  const auto* entry = reinterpret_cast<const dirent64*>(buffer_.data() + offset_);
  offset_ += entry->d_reclen;
  name = entry->d_name;
  type = entry->d_type;
  return true;
}
#else
FolderEntries::FolderEntries(int descriptor, std::span<char>) : descriptor_(descriptor) {
  listing_ = ::fdopendir(descriptor);
}

FolderEntries::~FolderEntries() {
  if (listing_ != nullptr) {
    ::closedir(listing_);
  } else {
    ::close(descriptor_);
  }
}

bool FolderEntries::next(const char*& name, unsigned char& type) {
  if (listing_ == nullptr) return false;
  const dirent* entry = ::readdir(listing_);
  if (entry == nullptr) return false;
  name = entry->d_name;
  type = entry->d_type;
  return true;
}
#endif

constexpr std::size_t LISTING_BUFFER_SIZE = 32 * 1024;

bool is_dot_or_dot_dot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

class Search {
 public:
  Search(std::string path, std::string_view name, std::string_view extension, int depth_limit)
      : path_(std::move(path)), name_(name, extension), depth_limit_(depth_limit) {}

  // Takes the open folder `descriptor`, whose path is `path_`. On a match `path_` holds it.
  bool in_folder(int descriptor, const struct stat& folder, int depth);

  const std::string& path() const { return path_; }

 private:
  void append_to_path(const char* entry_name) {
    if (path_.empty() || path_.back() != '/') path_ += '/';
    path_ += entry_name;
  }

  std::string path_;
  ExecutableName name_;
  int depth_limit_;
  std::unordered_set<FolderId, FolderIdHash> entered_;
  std::vector<std::vector<char>> buffers_;
};

bool Search::in_folder(int descriptor, const struct stat& folder, int depth) {
  // Whole trees take seconds: Ctrl+C ends the walk at the next folder.
  if (interruption_requested()) {
    ::close(descriptor);
    return false;
  }
  if (!entered_.insert(FolderId{folder.st_dev, folder.st_ino}).second) {
    ::close(descriptor);
    return false;
  }
  // One buffer per depth, reused by every folder listed at that depth.
  if (buffers_.size() <= static_cast<std::size_t>(depth)) buffers_.emplace_back(LISTING_BUFFER_SIZE);
  FolderEntries entries(descriptor, std::span<char>(buffers_[static_cast<std::size_t>(depth)]));
  const int folder_descriptor = entries.descriptor();
  const std::size_t path_length = path_.size();

  const char* entry_name = nullptr;
  unsigned char type = DT_UNKNOWN;
  while (entries.next(entry_name, type)) {
    if (is_dot_or_dot_dot(entry_name)) continue;

    struct stat target {};
    bool target_known = false;
    if (type == DT_LNK || type == DT_UNKNOWN) {
      // Links are followed; a dangling one is neither a folder nor a program.
      if (::fstatat(folder_descriptor, entry_name, &target, 0) != 0) continue;
      target_known = true;
      type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
    }

    if (type == DT_DIR) {
      if (depth >= depth_limit_) continue;
      // A link back to a folder already entered is known from its stat: no need to open it.
      if (target_known && entered_.contains(FolderId{target.st_dev, target.st_ino})) continue;
      const int child = ::openat(folder_descriptor, entry_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (child < 0) continue;
      if (!target_known && ::fstat(child, &target) != 0) {
        ::close(child);
        continue;
      }
      append_to_path(entry_name);
      if (in_folder(child, target, depth + 1)) return true;
      path_.resize(path_length);
    } else if (type == DT_REG && name_.matches(entry_name) &&
               ::faccessat(folder_descriptor, entry_name, X_OK, AT_EACCESS) == 0) {
      append_to_path(entry_name);
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> find_executable(const std::filesystem::path& folder, std::string_view name,
                                           std::string_view extension, int depth_limit) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) {
    ::close(descriptor);
    return std::nullopt;
  }
  Search search(folder.native(), name, extension, depth_limit);
  if (!search.in_folder(descriptor, info, 0)) return std::nullopt;
  return search.path();
}

}  // namespace orvane
