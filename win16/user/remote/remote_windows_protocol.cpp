// Encoding and decoding the window socket's records, little-endian and bounded.
#include "win16/user/remote/remote_windows_protocol.h"

namespace win16::user {

namespace {

constexpr BYTE kMagic = 'W';
// The flags tell a string that is absent from one that is present but empty, which a length of
// zero alone could not do.
constexpr BYTE kHasClass = 0x01;
constexpr BYTE kHasCaption = 0x02;

void PutWord(std::vector<BYTE>& out, WORD v) {
  out.push_back(static_cast<BYTE>(v & 0xFF));
  out.push_back(static_cast<BYTE>(v >> 8));
}

WORD GetWord(const BYTE* p) {
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

}  // namespace

std::vector<BYTE> EncodeRemoteRequest(const RemoteRequest& r) {
  // Each length is sent in one byte, so kMostRemoteText must not exceed 255. Text that is too long
  // gives an empty result, which the client treats as a failed request.
  if (r.className.size() > kMostRemoteText || r.caption.size() > kMostRemoteText)
    return {};
  std::vector<BYTE> out;
  out.push_back(kMagic);
  out.push_back(static_cast<BYTE>(r.op));
  PutWord(out, r.hwnd);
  PutWord(out, static_cast<WORD>(r.arg));
  out.push_back(static_cast<BYTE>((r.hasClass ? kHasClass : 0) | (r.hasCaption ? kHasCaption : 0)));
  out.push_back(static_cast<BYTE>(r.hasClass ? r.className.size() : 0));
  out.push_back(static_cast<BYTE>(r.hasCaption ? r.caption.size() : 0));
  // A zero byte ends the ten fixed bytes; the decoder rejects any other value there.
  out.push_back(0);
  if (r.hasClass)
    out.insert(out.end(), r.className.begin(), r.className.end());
  if (r.hasCaption)
    out.insert(out.end(), r.caption.begin(), r.caption.end());
  return out;
}

// Returns the number of bytes used, 0 when more input is needed, or -1 when the record is
// malformed. `out` is written only once the whole record is there.
long DecodeRemoteRequest(const BYTE* data, size_t size, RemoteRequest& out) {
  if (size < kRemoteHeaderSize)
    return 0;
  BYTE op = data[1];
  BYTE flags = data[6];
  // The range test relies on FindWindow being the lowest operation and BringWindowToTop the
  // highest, so a new one outside them needs this line changed.
  if (data[0] != kMagic || op < static_cast<BYTE>(RemoteOp::FindWindow) ||
      op > static_cast<BYTE>(RemoteOp::BringWindowToTop) || (flags & ~(kHasClass | kHasCaption)) ||
      data[9] != 0)
    return -1;
  size_t classLen = data[7];
  size_t captionLen = data[8];
  if ((!(flags & kHasClass) && classLen) || (!(flags & kHasCaption) && captionLen))
    return -1;
  size_t total = kRemoteHeaderSize + classLen + captionLen;
  if (size < total)
    return 0;
  out = RemoteRequest{};
  out.op = static_cast<RemoteOp>(op);
  out.hwnd = GetWord(data + 2);
  out.arg = static_cast<int16_t>(GetWord(data + 4));
  out.hasClass = (flags & kHasClass) != 0;
  out.hasCaption = (flags & kHasCaption) != 0;
  const char* text = reinterpret_cast<const char*>(data + kRemoteHeaderSize);
  // The texts follow each other without terminators, so the lengths alone separate them.
  out.className.assign(text, classLen);
  out.caption.assign(text + classLen, captionLen);
  return static_cast<long>(total);
}

void EncodeRemoteAnswer(int32_t value, BYTE out[kRemoteAnswerSize]) {
  auto u = static_cast<uint32_t>(value);
  // The lowest byte goes first: 0x0102 starts with 02, then 01. The unsigned copy keeps the shifts
  // well defined for negative values.
  for (size_t i = 0; i < kRemoteAnswerSize; ++i) out[i] = static_cast<BYTE>(u >> (8 * i));
}

int32_t DecodeRemoteAnswer(const BYTE in[kRemoteAnswerSize]) {
  uint32_t u = 0;
  // Each byte is widened before the shift, so a high top byte does not run into the sign bit of an
  // int.
  for (size_t i = 0; i < kRemoteAnswerSize; ++i) u |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace win16::user
