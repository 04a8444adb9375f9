/*
 * Listens on a local socket path with one accepting thread and gives each accepted stream its own
 * session thread, which runs a Connection over the shared registry and the stopping flag. Sessions
 * sit in a list under sessionsMutex_. A finished session marks itself ended, and the accepter
 * joins and drops ended sessions before each limit check.
 */
#include "sim/transport_server.h"

#include <chrono>

#include "sim/connection.h"
#include "sim/notices.h"

namespace qx::sim {

TransportServer::~TransportServer() { Stop(); }

bool TransportServer::Start(const std::string& path) {
  if (running()) return false;
  listener_ = plat::LocalListener::Listen(path);
  if (!listener_) return false;
  stopping_ = false;
  accepter_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void TransportServer::Stop() {
  if (!running()) return;
  stopping_ = true;
  listener_->Shutdown();
  // The accepter is joined before the sessions are taken, so no session can be added after the
  // swap and then be left unjoined.
  accepter_.join();
  std::list<Session> sessions;
  {
    std::lock_guard<std::mutex> lock(sessionsMutex_);
    sessions.swap(sessions_);
  }
  for (Session& s : sessions) s.stream->Shutdown();
  for (Session& s : sessions) s.thread.join();
  listener_.reset();  // removes the socket file
}

size_t TransportServer::connectionCount() const {
  std::lock_guard<std::mutex> lock(sessionsMutex_);
  size_t n = 0;
  for (const Session& s : sessions_) n += s.ended ? 0 : 1;
  return n;
}

void TransportServer::AcceptLoop() {
  while (!stopping_) {
    std::unique_ptr<plat::LocalStream> stream = listener_->Accept();
    if (!stream) {
      if (stopping_) break;
      // A failing accept (out of descriptors, say) is not retried at full speed.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    std::lock_guard<std::mutex> lock(sessionsMutex_);
    ReapEnded();
    if (sessions_.size() >= maxConnections_) {
      Notice("refused a connection: " + std::to_string(sessions_.size()) + " connections are open already");
      stream->Shutdown();
      continue;
    }
    Session& s = sessions_.emplace_back();
    s.stream = std::move(stream);
    // The list keeps s at one address, and it is erased only after ended is set and its thread has
    // been joined.
    s.thread = std::thread([this, &s] {
      Connection(*s.stream, registry_, stopping_).Serve();
      s.stream->Shutdown();  // the host sees the end now, not when the session is reaped
      s.ended = true;
    });
  }
}

void TransportServer::ReapEnded() {
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (it->ended) {
      it->thread.join();
      it = sessions_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace qx::sim
