// A replaced file keeps what the old one had beyond its bytes: its permission bits exactly,
// its access control list (and no other), its extended attributes; what it may not keep is
// said, and the file is written all the same.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "files/FileReplacement.h"

namespace mox::files {
namespace {

using namespace test;

constexpr const char* kAccess = "system.posix_acl_access";
constexpr const char* kDefault = "system.posix_acl_default";

// An access control list as the kernel keeps it in its extended attribute: a version, then
// (tag, permission, id) entries in the order of their tags.
struct AclEntry {
  std::uint16_t tag;
  std::uint16_t permission;
  std::uint32_t id;
};
constexpr std::uint16_t kUserObject = 0x01, kGroupObject = 0x04, kGroup = 0x08, kMask = 0x10,
                        kOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFFu;

std::string AclBytes(const std::vector<AclEntry>& entries) {
  std::string bytes(4, '\0');
  bytes[0] = 2;  // version 2, little-endian
  for (const AclEntry& entry : entries)
    bytes.append(reinterpret_cast<const char*>(&entry), sizeof entry);
  return bytes;
}

// A list in which the group of kSecondUser may also write: the file shows mode 0660, its
// owning group may only read.
const std::string kGroupMayWrite = AclBytes({{kUserObject, 6, kNoId},
                                             {kGroupObject, 4, kNoId},
                                             {kGroup, 6, static_cast<std::uint32_t>(kSecondUser)},
                                             {kMask, 6, kNoId},
                                             {kOther, 0, kNoId}});

// The value of an extended attribute, or "none".
std::string Attribute(const std::string& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
  if (size < 0) return "none";
  value.resize(static_cast<std::size_t>(size));
  return value;
}

bool SetAttribute(const std::string& path, const char* name, const std::string& value) {
  return setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

ReplaceResult Replace(const std::string& name) {
  return ReplaceFile(name, 0644, [](const WriteSink& write) { return write("new text"); });
}

TEST(ReplaceFile, KeepsTheModeTheAccessControlListAndTheExtendedAttributes) {
  Folder probe;
  probe.Write("t", "");
  if (!SetAttribute(probe.Path("t"), kAccess, kGroupMayWrite))
    GTEST_SKIP() << "this file system keeps no access control list: " << std::strerror(errno);
  HereAndWithoutProc([] {
    Folder folder;
    const std::string target = folder.Path("t");
    folder.Write("t", "old text", 0640);
    ASSERT_TRUE(SetAttribute(target, kAccess, kGroupMayWrite));
    ASSERT_TRUE(SetAttribute(target, "user.note", "kept"));
    const struct stat before = folder.Stat("t");
    ASSERT_EQ(before.st_mode & 07777, 0660u);

    const ReplaceResult result = Replace(target);
    EXPECT_TRUE(result.Written()) << std::strerror(result.error);
    EXPECT_EQ(NotKeptText(target, result), "");
    EXPECT_EQ(folder.Read("t"), "new text");
    EXPECT_NE(folder.Stat("t").st_ino, before.st_ino);
    EXPECT_EQ(folder.Stat("t").st_mode & 07777, 0660u);
    EXPECT_EQ(Attribute(target, kAccess), kGroupMayWrite);
    EXPECT_EQ(Attribute(target, "user.note"), "kept");

    // A file without a list keeps none, even in a folder whose default would give it one.
    folder.Write("plain", "old text", 0644);
    ASSERT_TRUE(SetAttribute(folder.Path(""), kDefault, kGroupMayWrite));
    EXPECT_TRUE(Replace(folder.Path("plain")).Written());
    EXPECT_EQ(Attribute(folder.Path("plain"), kAccess), "none");
    EXPECT_EQ(folder.Stat("plain").st_mode & 07777, 0644u);
  });
}

// A user who may not set an attribute the old file had (file capabilities, which only a
// privileged process may give) is told so, and the file is written all the same.
TEST(ReplaceFile, SaysWhatItCouldNotKeep) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file capabilities needs root";
  Folder folder;
  ASSERT_EQ(chmod(folder.Path("").c_str(), 0777), 0);
  const std::string target = folder.Path("t");
  folder.Write("t", "old text", 0755);
  ASSERT_EQ(chown(target.c_str(), kSecondUser, kSecondUser), 0);
  // Revision 2 of the capability attribute: binding low ports, permitted.
  const std::uint32_t capabilities[5] = {0x02000000u, 1u << 10, 0, 0, 0};
  if (!SetAttribute(target, "security.capability",
                    std::string(reinterpret_cast<const char*>(capabilities), sizeof capabilities)))
    GTEST_SKIP() << "file capabilities cannot be given here: " << std::strerror(errno);

  EXPECT_EQ(TextAs(kSecondUser, [&] { return NotKeptText("t", Replace(target)); }),
            "'t' is written, but it could not keep the extended attribute security.capability "
            "(Operation not permitted)");
  EXPECT_EQ(folder.Read("t"), "new text");
  EXPECT_EQ(folder.Stat("t").st_uid, kSecondUser);
  EXPECT_EQ(folder.Stat("t").st_mode & 07777, 0755u);
}

}  // namespace
}  // namespace mox::files
