#pragma once
// Files written aside and moved into place whole. Every file the program
// writes for the user or for another program (order files, EDI invoices,
// workbooks, PDF, cabinets, VAT filings, exports, settings) goes through
// here, so that
// - a failed write leaves an older file of that name as it was: the new
//   content goes into a temporary file in the target's own folder, which a
//   rename within that folder puts in place (that works on a shared
//   network folder too, where a file cannot be moved across folders);
// - nothing planted in a shared folder is followed: the temporary file is
//   created new (O_CREAT|O_EXCL|O_NOFOLLOW) under a name made of 128 random
//   bits, so a link or a file at any name, guessed or not, is never written
//   through nor overwritten, and the rename replaces a link at the target's
//   name rather than writing into what it points to.
//
//   AsideFile out(target);
//   out.write(bytes);
//   if (!out.place()) message("... " + out.error());

#include <filesystem>
#include <string>
#include <string_view>

namespace obr {

class AsideFile {
 public:
  enum class Access {
    Shared,     // the rights of any file the program makes (0666 less the umask)
    OwnerOnly,  // 0600 whatever the umask: files that hold secrets
  };

  // Creates the temporary file beside `target`. When that fails, ok() is
  // false and error() says why; every later step then fails too.
  explicit AsideFile(std::filesystem::path target, Access access = Access::Shared);
  // Removes the temporary file unless it was placed.
  ~AsideFile();
  AsideFile(AsideFile&& other) noexcept;
  AsideFile& operator=(AsideFile&& other) noexcept;
  AsideFile(const AsideFile&) = delete;
  AsideFile& operator=(const AsideFile&) = delete;

  // No step has failed so far.
  bool ok() const { return error_.empty(); }
  // The system's reason of the first failure; empty while ok().
  const std::string& error() const { return error_; }
  // The errno of the first failure; 0 while ok().
  int errorNumber() const { return errno_; }

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temporary_; }
  // The open file's descriptor, for a library that writes into one; -1
  // once finished or when the creation failed.
  int fd() const { return fd_; }
  // A name by which a library that insists on opening its output by name
  // writes into this very file (the process's own view of the descriptor),
  // never into whatever might meanwhile lie at the temporary name.
  std::string descriptorPath() const;

  // Appends the bytes. False (and the reason kept) when the write fails.
  bool write(std::string_view bytes);
  // Appends the content of another file.
  bool copyFrom(const std::filesystem::path& source);
  // Makes the content durable and closes the file.
  bool finish();
  // Finishes and renames the file over the target, replacing a file or a
  // link of that name. The temporary file is gone either way.
  bool place();
  // Finishes and gives the file the target's name only when nothing has that
  // name yet (a hard link, which never replaces anything); existed() tells
  // when something had it. The temporary file is gone either way.
  bool placeNew();
  bool existed() const { return existed_; }
  // Closes and removes the temporary file.
  void discard();

 private:
  bool fail(int err);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool existed_ = false;
  std::string error_;
  int errno_ = 0;
};

// A fresh name beside `target` that nobody can guess: "." + the target's
// name + "." + 32 hexadecimal digits of random + ".tmp". For a writer whose
// file is made by a layer that itself creates it new (O_CREAT|O_EXCL), as
// the table engine does.
std::filesystem::path asideName(const std::filesystem::path& target);

// The whole content written aside and placed over `target`: empty, or the
// system's reason of the failure (the target is then as it was).
std::string writeAside(const std::filesystem::path& target, std::string_view bytes,
                       AsideFile::Access access = AsideFile::Access::Shared);
// The content of the file `source` written aside and placed over `target`,
// the same way.
std::string copyAside(const std::filesystem::path& source, const std::filesystem::path& target,
                      AsideFile::Access access = AsideFile::Access::Shared);

}  // namespace obr
