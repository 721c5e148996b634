// The records the two copies exchange over the window socket: one request, one 32-bit answer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win16/types.h"

namespace win16::user {

enum class RemoteOp : BYTE {
  FindWindow = 1,
  IsWindow,
  IsWindowEnabled,
  IsWindowVisible,
  IsIconic,
  ShowWindow,
  BringWindowToTop,
};

// A class name or caption of more bytes than this is never sent (no window of ours has one).
constexpr size_t kMostRemoteText = 255;
constexpr size_t kRemoteHeaderSize = 10;
constexpr size_t kRemoteAnswerSize = 4;

struct RemoteRequest {
  RemoteOp op = RemoteOp::IsWindow;
  WORD hwnd = 0;    // the serving copy's own handle
  int16_t arg = 0;  // ShowWindow's command
  bool hasClass = false;
  bool hasCaption = false;
  std::string className;
  std::string caption;
};

// Empty when a text is too long to send.
std::vector<BYTE> EncodeRemoteRequest(const RemoteRequest& request);
// One request from the front of `data`: the bytes it took, 0 while it is incomplete, -1 when the
// bytes are no request (the peer is then dropped).
long DecodeRemoteRequest(const BYTE* data, size_t size, RemoteRequest& out);

void EncodeRemoteAnswer(int32_t value, BYTE out[kRemoteAnswerSize]);
int32_t DecodeRemoteAnswer(const BYTE in[kRemoteAnswerSize]);

}  // namespace win16::user
