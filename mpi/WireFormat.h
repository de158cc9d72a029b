// The bytes of the job's messages: unsigned numbers as variable-length integers (seven bits a
// byte, low bits first, as protocol buffers write them, so the small figures that most
// directories hold take a byte or two), texts as their length and their bytes. Every rank of
// a job runs the same program, so no version or byte order is written. A reader that runs past
// its end keeps failing (Ok() false) and returns zeros, so a damaged message cannot make a
// rank read out of bounds; the job treats one as a fault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mox::mpi {

class WireWriter {
 public:
  explicit WireWriter(std::string& out) : out_(out) {}
  void Number(std::uint64_t value) {
    while (value >= 0x80) {
      out_.push_back(static_cast<char>(value | 0x80));
      value >>= 7;
    }
    out_.push_back(static_cast<char>(value));
  }
  void Byte(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void Text(std::string_view text) {
    Number(text.size());
    out_.append(text);
  }

 private:
  std::string& out_;
};

class WireReader {
 public:
  explicit WireReader(std::string_view in) : in_(in) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return at_ == in_.size(); }
  size_t Position() const { return at_; }

  std::uint64_t Number() {
    std::uint64_t value = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
      if (at_ == in_.size()) return Fail();
      const auto byte = static_cast<std::uint8_t>(in_[at_++]);
      value |= std::uint64_t{byte & 0x7Fu} << shift;
      if (byte < 0x80) return value;
    }
    return Fail();
  }
  std::uint8_t Byte() {
    if (at_ == in_.size()) return static_cast<std::uint8_t>(Fail());
    return static_cast<std::uint8_t>(in_[at_++]);
  }
  std::string_view Text() {
    const std::uint64_t length = Number();
    if (length > in_.size() - at_) {
      Fail();
      return {};
    }
    const std::string_view text = in_.substr(at_, length);
    at_ += length;
    return text;
  }

 private:
  std::uint64_t Fail() {
    ok_ = false;
    at_ = in_.size();
    return 0;
  }

  std::string_view in_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace mox::mpi
