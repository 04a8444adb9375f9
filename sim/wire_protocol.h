// The simulator's transport, as both ends speak it over a Unix stream socket.
//
// Every message, in both directions, is a frame: a 32-bit little-endian payload length, then the
// payload. A request's payload starts with its opcode byte; an answer's payload starts with a status
// byte. One connection is one opened handle: it starts unbound, may enumerate any number of times,
// and is bound to one endpoint of one device by Open; Write, Read and IoControl then act on that
// endpoint. Closing the connection closes the handle.
//
// Texts are a 16-bit little-endian length and that many bytes (no terminator).
//
//   Enumerate  -> {u8 op}
//              <- {u8 status, u32 count, count x {text hardwareId, text devicePath, text deviceId}}
//                 deviceId is the function's own device-ID text (may be empty); control code 0 answers
//                 it, or the model's when empty, as an IEEE 1284 device ID (a two-byte big-endian
//                 length that counts itself, then the text).
//   Open       -> {u8 op, text devicePath, u8 endpoint}
//              <- {u8 status}
//                 devicePath is the interface path without any pipe suffix; endpoint is kControl or
//                 an endpoint address (kBulkOut, kBulkIn). While connections of one process (the
//                 peer of the socket) have a device's interface open, another process's open of it
//                 answers kBusy; it is free once the last of them closed.
//   Write      -> {u8 op, u32 n, n bytes}      one transfer
//              <- {u8 status, u32 accepted}
//   Read       -> {u8 op, u32 max, u32 waitMs}
//              <- {u8 status, u32 n, n bytes}  n <= max; fewer is a short transfer
//                 With nothing pending the read waits for data up to waitMs real milliseconds
//                 (kNoBound: however long), then answers {kTimedOut, u32 0}. The server ends the read
//                 itself so that its answer never outlives the request: a late answer would be taken
//                 for the answer to the host's next read.
//   IoControl  -> {u8 op, u32 code, u32 outMax, u32 n, n bytes of input}
//              <- {u8 status, u32 n, n bytes of output}  n <= outMax
//   Control    -> {u8 op, text request}
//              <- {u8 status, text reply}
//                 A request to the simulator itself, on any connection, bound or not
//                 (sim/trouble_control.h): kOk with what it did, or kBadRequest / kNoDevice with why it
//                 did nothing.
//
// A request that gets no answer (an injected "no reply") is simply never answered; the client's
// own bound ends it, and as the answer may still come, the client closes the connection.
#pragma once

#include <cstdint>

namespace qx::sim::wire {

inline constexpr uint32_t kMaxFrame = 64u * 1024u * 1024u;
// A Read's waitMs for a read that waits for data however long it takes.
inline constexpr uint32_t kNoBound = 0xFFFFFFFFu;

enum Op : uint8_t {
  kEnumerate = 1,
  kOpen = 2,
  kWrite = 3,
  kRead = 4,
  kIoControl = 5,
  kControlRequest = 6,
};

enum Status : uint8_t {
  kOk = 0,
  kNoDevice = 1,      // no such device (or it was removed)
  kNoEndpoint = 2,    // the device has no such endpoint
  kOpenRefused = 3,   // injected failed open
  kFailed = 4,        // the transfer failed (injected, or the device refused it)
  kBadRequest = 5,    // malformed frame, or an operation on an unbound connection
  kTimedOut = 6,      // a read's bound passed with nothing to read
  kBusy = 7,          // another process holds the device open
};

enum Endpoint : uint8_t {
  kControl = 0x00,
  kBulkOut = 0x01,
  kBulkIn = 0x82,
};

}  // namespace qx::sim::wire
